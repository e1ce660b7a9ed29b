#pragma once

#include "base/PathIn.h"
#include "files/IniFile.h"
#include "settings/Profile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Tarvolin.ini beside the program: what the window remembers between runs, under these names.
class SettingsFile {
public:
    static inline const QString fileName = QStringLiteral("Tarvolin.ini");
    static constexpr int historyLength = 10;

    struct Choices {
        QString executable;
        QString modFolder;
        QString configs; // "|" + each checked config + "|"
        QString profile; // the selected entry of the profile selector
        // Whether the standard rules go to the game; a file from before this was stored, or a
        // value that is no number, says yes, as the box starts checked.
        bool rulesChecked = true;
        // The base game the player chose over the game folder's own. Nothing when none is
        // stored (read) or when the key is to stay as it is (written): a Quake III player's file
        // never gets one.
        std::optional<QString> baseGame{};
    };

    // The map of the last Start of a mod, named in the bytes the game looks it up by.
    struct LastMap {
        QString modFolder;
        QString map;
        // Empty when they are the name's UTF-8, as for a loose map or an ASCII name.
        QByteArray gameName;

        friend bool operator==(const LastMap&, const LastMap&) = default;
    };
    // No more are read, whatever the file's count says.
    static constexpr int lastMapsLimit = 1000;

    explicit SettingsFile(const QString& programFolder) : file(pathIn(programFolder, fileName)) {}

    const QString& path() const { return file.path(); }
    bool exists() const;

    struct Stored {
        Choices choices;
        // The profile records stored under the numbers below the count, in number order. A
        // number missing in between drops out instead of becoming an empty record, and a damaged
        // count can neither hang the program nor fill its memory.
        QList<Profile> profiles;
        // The history entries that are not empty, newest first.
        QStringList history;
        // One for each mod last started with a map, in the file's order; an entry without its
        // mod or its map drops out.
        QList<LastMap> lastMaps;
    };
    // Everything, from one reading of the file.
    Stored read() const;

    // Only what the window lists is known: without an executable "Exe" keeps what the file holds,
    // and without a mod "Mod" and "Configs" do. The rules box is always written, the base game when
    // choices name one.
    void writeChoices(const Choices& choices, bool withExecutable, bool withMod) const;
    // The first historyLength entries, "" for the keys beyond the last entry.
    void writeHistory(const QStringList& entries) const;
    void eraseHistory() const;
    // Rewrites the whole section of last maps.
    void replaceLastMaps(const QList<LastMap>& maps) const;
    void clearMod() const;
    void clearConfigs() const;
    // Rewrites the whole section: the count, an empty first record when there is none, then
    // every record under its number.
    void replaceProfiles(const QList<Profile>& stored) const;
    // Writes the count and every record over what stands in the section; keys numbered beyond
    // the count stay as they are.
    void updateProfiles(const QList<Profile>& stored) const;

    // Changes made together, each as the call of the same name above makes it, from one reading
    // of the file and saved in one atomic replacement: a kill or a failed write leaves the file
    // as it was before all of them or after all of them. What Start stores goes so.
    class Changes {
    public:
        void writeChoices(const Choices& choices, bool withExecutable, bool withMod);
        void writeHistory(const QStringList& entries);
        void replaceProfiles(const QList<Profile>& stored);
        void replaceLastMaps(const QList<LastMap>& maps);
        // Throws Error("Unable to write to <path>") when the write fails.
        void save() const { changes.save(); }

    private:
        friend class SettingsFile;
        explicit Changes(IniFile::Changes changes) : changes(std::move(changes)) {}
        IniFile::Changes changes;
    };
    // Throws Error("Unable to write to <path>") when something that cannot be read as a file
    // stands at the path.
    Changes change() const { return Changes(file.change()); }

private:
    IniFile file;
};
