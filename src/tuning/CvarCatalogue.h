#pragma once

#include "files/IniFile.h"
#include "tuning/Thousandths.h"
#include "tuning/ValueTextFormat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

// The catalogue of tunable cvars, cvarlist.ini beside the program: section "cvars" holds "count"
// and the slots cvar0, cvar1, ...; each named cvar has a section with "min", "max", "inc" and
// "description". Only read, and read anew on every call, so an edit while the program runs shows
// in the next reading.

extern const QString CvarCatalogueFileName;

struct CatalogueEntry {
    QString name;
    Thousandths minimum = 0;
    Thousandths maximum = 0;
    Thousandths step = 0;
};

// An entry left out for numbers the page cannot hold.
struct RefusedEntry {
    QString name;
    // Each number that could not be held, as "<key>=<text as written>": "max=3000000".
    QStringList numbers;

    friend bool operator==(const RefusedEntry&, const RefusedEntry&) = default;
};

// The page's words for the entries left out: what it holds, then one line per entry.
QString refusedEntriesReport(const QList<RefusedEntry>& refused, const ValueTextFormat& format);

// A number in the page's format for the validity test: a sign, digits with the decimal separator
// and an optional exponent, no group separators. Nothing for an empty or unreadable text.
std::optional<double> readCatalogueFloat(QStringView text, const ValueTextFormat& format);

// Whether bounds and step, each taken in thousandths truncated toward zero, make a usable entry:
// a positive step, and a range of at least one step.
bool isValidCvarRange(double minimum, double maximum, double step);

class CvarCatalogue {
public:
    explicit CvarCatalogue(const QString& path) : file(path) {}

    // A file at the path; a folder does not count.
    bool exists() const;

    // The same catalogue read once into memory, for a run of lookups that should each not read
    // the whole file again (the page's set-up, a reset of every row, a selection).
    CvarCatalogue held() const;

    // Hands each valid entry to addEntry in slot order, as soon as it is read. "count" is a decimal
    // integer, anything else counts as 0; every slot written below it is read, also after a slot
    // missing in between, and a count far beyond the slots written costs nothing. Entries with an
    // empty name, an unreadable or missing number, or a range smaller than a positive step are
    // skipped; each slot makes its own entry, also for a repeated name. An entry whose numbers pass
    // the float test but not all the conversion to Thousandths (beyond its range, or written with
    // an exponent) is left out too, and returned, so that the page can say which and why; the
    // entries after it are read as ever.
    QList<RefusedEntry>
    readEntries(const ValueTextFormat& format,
                const std::function<void(const CatalogueEntry&)>& addEntry) const;

    // The size of the file when it is past what a catalogue is read to (TextFile::defaultLimit);
    // such a file reads as empty.
    std::optional<qint64> sizePastTheLimit() const;

    // The description's lines: the two characters backslash and n break it, a trailing pair ends
    // it with an empty line, and a missing one is the single line "not found".
    QStringList description(const QString& cvar) const;

    // "min", "max" and "inc", 0 when missing. Each throws the conversion error separately, so a
    // caller can keep what it had assigned before a bad one.
    Thousandths minimum(const QString& cvar, const ValueTextFormat& format) const;
    Thousandths maximum(const QString& cvar, const ValueTextFormat& format) const;
    Thousandths step(const QString& cvar, const ValueTextFormat& format) const;

private:
    // The names in the slots below "count", in slot order.
    QStringList slotNames() const;
    Thousandths number(const QString& cvar, const QString& key,
                       const ValueTextFormat& format) const;

    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = {}) const;

    IniFile file;
    std::shared_ptr<const IniFile::Snapshot> snapshot;
};
