#pragma once

#include "settings/ProfileRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// One stored profile: a name for an executable, a mod folder and its checked configs. It keeps the
// record it is stored as, since a file or folder name may hold the "|" that ends a field: only
// the executables and mods listed at the time tell where each field ends.
class Profile {
public:
    // The player's choices under a name.
    Profile(const QString& name, const QString& executable, const QString& modFolder,
            const QStringList& configs)
        : text(ProfileRecord::build(name, executable, modFolder, configs)) {}
    // As Tarvolin.ini holds it.
    static Profile fromRecord(const QString& record) { return Profile(record); }

    // Whether a name may be given to a profile: see ProfileRecord::isValidName.
    static bool isValidName(const QString& name) { return ProfileRecord::isValidName(name); }

    QString name() const { return ProfileRecord::nameOf(text); }
    // What the profile selects among the listed executables and mod folders.
    ProfileRecord::Choice choose(const QStringList& executables,
                                 const QStringList& modFolders) const {
        return ProfileRecord::choose(text, executables, modFolders);
    }
    const QString& record() const { return text; }

    friend bool operator==(const Profile&, const Profile&) = default;

private:
    explicit Profile(QString record) : text(std::move(record)) {}

    QString text;
};
