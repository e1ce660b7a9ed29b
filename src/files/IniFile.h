#pragma once

#include "files/IniLines.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

// An INI file read and written by the rules of the Windows private-profile functions
// (GetPrivateProfileString and friends): the settings file and the cvar catalogue. A file written
// by the program on Windows reads back the same here and the other way round.
//
// Hand-written because no INI library keeps those rules: QSettings escapes values, turns commas
// into lists and reorders keys, and the common parsers differ on quotes, comments, duplicate
// sections and letter case.
//
// Every call opens the file by path, reads or writes it and closes it; nothing is cached, so a
// change made by another program is seen by the next call.
class IniFile {
public:
    explicit IniFile(const QString& path) : filePath(path) {}

    const QString& path() const { return filePath; }

    // Section and key names match regardless of ASCII letter case; of duplicate sections or keys
    // the first one wins. The value loses the blanks around it and one pair of enclosing quotes
    // (' or ") and is read whole, however long. A missing or unreadable file, section or key gives
    // the default.
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // Decimal with an optional sign, or hexadecimal after "0x"; the leading number counts and the
    // rest is ignored ("12abc" is 12). No digits at all gives the default; numbers beyond the int
    // range saturate at INT_MIN / INT_MAX.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;

    // Replaces the value of an existing key in place, otherwise adds the key after the last key
    // of its section, otherwise adds the section at the end of the file. Every other line is kept.
    // Line breaks and NULs in the value are written as spaces. A value that reading would change
    // (blanks at its ends, enclosing quotes) is written in double quotes so it reads back as given.
    // The file is replaced atomically and stays as it was when the write fails, which throws
    // Error("Unable to write to <path>"). As on Windows, a key name holding "=" or starting with
    // ";" or "[" cannot be read back; the program's own names never do.
    void writeString(const QString& section, const QString& key, const QString& value) const;
    void writeInteger(const QString& section, const QString& key, int value) const;

    using KeyValues = QList<std::pair<QString, QString>>;
    // writeString for each pair in order, saved in one atomic replacement: the file holds all of
    // them or, when the write fails, none.
    void writeStrings(const QString& section, const KeyValues& values) const;
    // eraseSection followed by writeStrings, saved in one atomic replacement.
    void replaceSection(const QString& section, const KeyValues& values) const;

    // The whole file read once, for many lookups by the same rules as readString and
    // readInteger. Reflects the file as it was when read.
    class Snapshot {
    public:
        QString readString(const QString& section, const QString& key,
                           const QString& defaultValue = {}) const;
        int readInteger(const QString& section, const QString& key, int defaultValue) const;
        // The values of the keys named prefix followed by a number below limit, written in
        // decimal without sign or leading zero (the names a count's entries are read under), in
        // the order of their numbers. A number missing in between is skipped and the rest are
        // kept; only the keys present cost anything, so a count in the file that claims far more
        // entries than are there costs nothing.
        QStringList numberedValues(const QString& section, const QString& prefix, int limit) const;

    private:
        friend class IniFile;
        struct Data;
        // Shared by copies, and nothing when there was no file to read.
        std::shared_ptr<const Data> data;
    };
    Snapshot read() const;

    // Removes the first matching section with all its lines up to the next section header. A
    // missing file or section leaves everything untouched.
    void eraseSection(const QString& section) const;

    // Many changes made to the file's lines in memory, each by the rules of the call of the same
    // name above, and saved in one atomic replacement: a kill or a failed write leaves the file
    // as it was before all of them or after all of them, never after some. Writing n keys costs
    // time in proportion to the file and n, not to their product.
    class Changes {
    public:
        void writeStrings(const QString& section, const KeyValues& values);
        void replaceSection(const QString& section, const KeyValues& values);
        // Whether there was a section to remove.
        bool eraseSection(const QString& section);
        // Throws Error("Unable to write to <path>") when the write fails; the file then stays as
        // it was.
        void save() const;

    private:
        friend class IniFile;
        Changes(const QString& path, IniLines lines) : filePath(path), lines(std::move(lines)) {}

        QString filePath;
        IniLines lines;
    };
    // Reads the file once for changes. Throws Error("Unable to write to <path>") when what stands
    // at the path exists but cannot be read as a file, since saving would destroy it.
    Changes change() const;

private:
    QString filePath;
};
