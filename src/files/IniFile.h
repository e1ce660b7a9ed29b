#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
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
        struct Section {
            QHash<QString, QString> values; // by case-folded key, the first of duplicates
        };
        QHash<QString, Section> sections; // by case-folded name, the first of duplicates
    };
    Snapshot read() const;

    // Removes the first matching section with all its lines up to the next section header. A
    // missing file or section leaves everything untouched.
    void eraseSection(const QString& section) const;

private:
    void update(const QString& section, const KeyValues& values, bool eraseFirst) const;

    QString filePath;
};
