/*
 * Looks up tunable cvars and their bounds in an ini file, either straight from disk or from a
 * snapshot held in memory. Single lookups go through value(), which uses the snapshot when there
 * is one; held() makes a copy that has one, and slotNames() and readEntries() switch to such a
 * copy themselves. An entry has to pass two tests: one in floating point, whose failures are
 * dropped silently, then the conversion to Thousandths, whose failures are collected and returned
 * for refusedEntriesReport() to put into words.
 */
#include "tuning/CvarCatalogue.h"

#include "base/FileKind.h"
#include "files/TextFile.h"
#include "tuning/DecimalNumber.h"

#include <cmath>
#include <limits>

const QString CvarCatalogueFileName = QStringLiteral("cvarlist.ini");

namespace {

const QString cvarsSection = QStringLiteral("cvars");

// Strictly decimal: a count written as "12abc" or "0x10" is no count at all.
int readDecimalCount(QStringView text) {
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return 0;
    qint64 count = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        // Clamping after each digit keeps the next product far inside 64 bits, however long the
        // text is: 99999999999 ends as 2147483647.
        count =
            std::min<qint64>(count * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
    }
    // A sign is accepted, but a negative count stands for no slots: "+12" gives 12 and "-12" gives
    // 0.
    return negative ? 0 : int(count);
}

} // namespace

// Gives a double rather than Thousandths, so a number too large for the page still reaches the
// range test and can be reported instead of being skipped as unreadable.
std::optional<double> readCatalogueFloat(QStringView text, const ValueTextFormat& format) {
    const std::optional<DecimalNumber> number = DecimalNumber::read(text, format.decimalSeparator);
    if (!number)
        return std::nullopt;
    return number->toDouble();
}

bool isValidCvarRange(double minimum, double maximum, double step) {
    const double m = std::trunc(minimum * 1000);
    const double M = std::trunc(maximum * 1000);
    const double s = std::trunc(step * 1000);
    // A step of 0.0005 truncates to 0 and fails here. Bounds 0 and 1 with step 1 give 1000 - 0 >=
    // 1000 and just pass.
    return s > 0 && m <= M && M - m >= s;
}

bool CvarCatalogue::exists() const {
    const FileKind kind = fileKind(file.path());
    return kind != FileKind::Missing && kind != FileKind::Folder;
}

CvarCatalogue CvarCatalogue::held() const {
    CvarCatalogue copy(*this);
    // A snapshot already present is shared with the copy, so calling this on a held catalogue
    // reads nothing and keeps the same contents.
    if (!copy.snapshot)
        copy.snapshot = std::make_shared<const IniFile::Snapshot>(file.read());
    return copy;
}

// Without a snapshot each call goes to the file, so two calls may see different contents. Code
// that needs several values to agree starts from held().
QString CvarCatalogue::value(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    return snapshot ? snapshot->readString(section, key, defaultValue)
                    : file.readString(section, key, defaultValue);
}

QStringList CvarCatalogue::slotNames() const {
    // The count and the slots must come from one reading, or an edit in between could pair an old
    // count with new slots.
    const CvarCatalogue catalogue = held();
    return catalogue.snapshot->numberedValues(
        cvarsSection, QStringLiteral("cvar"),
        readDecimalCount(catalogue.value(cvarsSection, QStringLiteral("count"))));
}

QList<RefusedEntry>
CvarCatalogue::readEntries(const ValueTextFormat& format,
                           const std::function<void(const CatalogueEntry&)>& addEntry) const {
    // Read once: a catalogue of thousands of slots must not be read thousands of times.
    if (!snapshot)
        return held().readEntries(format, addEntry);
    // The order matters below: index 0 is the minimum, 1 the maximum and 2 the step, both in the
    // range test and in the finished entry.
    const QString keys[] = {QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("inc")};
    QList<RefusedEntry> refused;
    for (const QString& name : slotNames()) {
        if (name.isEmpty())
            continue;
        QString texts[3];
        std::optional<double> numbers[3];
        for (int k = 0; k < 3; ++k) {
            texts[k] = value(name, keys[k]);
            numbers[k] = readCatalogueFloat(texts[k], format);
        }
        // The checks for missing numbers come first, so that the range test never dereferences an
        // empty optional.
        if (!numbers[0] || !numbers[1] || !numbers[2] ||
            !isValidCvarRange(*numbers[0], *numbers[1], *numbers[2]))
            continue;
        std::optional<Thousandths> converted[3];
        RefusedEntry refusal{name, {}};
        // The loop goes on after a failure, so the refusal lists each number that does not fit,
        // such as "max=3000000" and "inc=1e1" together.
        for (int k = 0; k < 3; ++k) {
            converted[k] = readThousandths(texts[k], format);
            if (!converted[k])
                refusal.numbers.append(keys[k] + u'=' + texts[k]);
        }
        if (!refusal.numbers.isEmpty()) {
            refused.append(refusal);
            continue;
        }
        // Reached only when no conversion failed, so all three optionals hold a value.
        addEntry({name, *converted[0], *converted[1], *converted[2]});
    }
    return refused;
}

std::optional<qint64> CvarCatalogue::sizePastTheLimit() const {
    return TextFile::sizePast(file.path());
}

QString refusedEntriesReport(const QList<RefusedEntry>& refused, const ValueTextFormat& format) {
    // The limits are taken from the type and written in the page's own format, so the message
    // follows both.
    QStringList lines = {
        QStringLiteral("These cvars of %1 are left out: the page holds numbers from %2 to %3, "
                       "written in digits without an exponent.")
            .arg(CvarCatalogueFileName,
                 ThousandthsToText(std::numeric_limits<Thousandths>::min(), format),
                 ThousandthsToText(std::numeric_limits<Thousandths>::max(), format))};
    for (const RefusedEntry& entry : refused)
        lines.append(entry.name + QStringLiteral(": ") + entry.numbers.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

QStringList CvarCatalogue::description(const QString& cvar) const {
    return value(cvar, QStringLiteral("description"), QStringLiteral("not found"))
        .split(QStringLiteral("\\n"));
}

Thousandths CvarCatalogue::number(const QString& cvar, const QString& key,
                                  const ValueTextFormat& format) const {
    // The "0" is only the default for the lookup. Other text goes to the conversion as it stands,
    // and an error from there passes on to the caller.
    return TextToThousandths(value(cvar, key, QStringLiteral("0")), format);
}

Thousandths CvarCatalogue::minimum(const QString& cvar, const ValueTextFormat& format) const {
    return number(cvar, QStringLiteral("min"), format);
}

Thousandths CvarCatalogue::maximum(const QString& cvar, const ValueTextFormat& format) const {
    return number(cvar, QStringLiteral("max"), format);
}

Thousandths CvarCatalogue::step(const QString& cvar, const ValueTextFormat& format) const {
    return number(cvar, QStringLiteral("inc"), format);
}
