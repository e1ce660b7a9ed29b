#pragma once

#include <QString>
#include <QStringList>

// A profile stored as one string: "|" then its name, executable, mod folder and each checked
// config, every field followed by "|", as in "|fast|quake3.x86|defrag|a.cfg|".
namespace ProfileRecord {

// The two entries that follow the profiles in the profile selector.
inline const QString custom = QStringLiteral("Custom");
inline const QString defaults = QStringLiteral("Default");

// Not empty, not one of the two fixed entries "Custom" and "Default" (exact comparison), and
// without the "|" that would end the name field.
bool isValidName(const QString& name);

// "|" followed by each field and "|": a record's fields, or the checked configs alone as the
// settings file keeps them ("|" when there are none).
QString barList(const QStringList& fields);

QString build(const QString& name, const QString& executable, const QString& modFolder,
              const QStringList& configs);

// The text between the first character and the next "|"; the whole rest when there is none.
QString nameOf(const QString& record);

// Whether "|" + field + "|" occurs in a bar list, so that a name inside another never counts.
bool holds(const QString& barList, const QString& field);

// What a record selects among the listed executables and mod folders.
struct Choice {
    int executable = -1; // a listed executable that is the whole executable field
    int mod = -1;        // the first listed mod folder that is the whole mod field after it
    // The config fields as a bar list ("|" when there are none); empty unless the mod was found.
    QString configs;
};

// Each field is compared with its own candidates only, so a profile named after a mod or an
// executable selects what its later fields say. The executable is the first listed one that is
// followed by a listed mod, else the first listed one that matches. The fields are matched from
// the front (candidate and "|" where the field starts) rather than split at bars, as a file or
// folder name may hold a "|".
Choice choose(const QString& record, const QStringList& executables, const QStringList& modFolders);

} // namespace ProfileRecord
