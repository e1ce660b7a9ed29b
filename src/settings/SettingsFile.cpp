/*
 * Turns the remembered choices, profiles, command-line history and last maps into key and value
 * pairs for their ini sections, and reads them back. The builders in the unnamed namespace serve
 * both the direct writers and Changes, so a value is stored as the same text whichever way it is
 * written. Whether a list is laid over a section or replaces it is decided by the caller, and some
 * lists rely on that. Reading takes one snapshot of the file and picks everything from it, so the
 * parts belong together.
 */
#include "settings/SettingsFile.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString configuration = QStringLiteral("Configuration");
const QString exeKey = QStringLiteral("Exe");
const QString modKey = QStringLiteral("Mod");
const QString configsKey = QStringLiteral("Configs");
const QString profileKey = QStringLiteral("Profile");
const QString rulesKey = QStringLiteral("Rules");
const QString baseGameKey = QStringLiteral("BaseGame");
const QString commandLine = QStringLiteral("CommandLine");
const QString profiles = QStringLiteral("Profiles");
const QString countKey = QStringLiteral("Count");
// The same text as profileKey, but used in the Profiles section and with a number after it, so the
// two keys do not collide.
const QString recordPrefix = QStringLiteral("Profile");
const QString lastMaps = QStringLiteral("LastMaps");

QString numbered(const char* prefix, qsizetype index) {
    return QLatin1String(prefix) + QString::number(index);
}

QString historyKey(int index) {
    return QStringLiteral("String") + QString::number(index);
}

QString recordKey(qsizetype index) {
    return recordPrefix + QString::number(index);
}

// Two profiles give Count=2, Profile0 and Profile1. An empty list gives Count=0 alone, so laying
// it over a section hides the old records behind the count without removing them.
IniFile::KeyValues profileValues(const QList<Profile>& stored) {
    IniFile::KeyValues values{{countKey, QString::number(stored.size())}};
    for (qsizetype i = 0; i < stored.size(); ++i)
        values.append({recordKey(i), stored.at(i).record()});
    return values;
}

// A key left out of the list is not handed to the writer, which is how a stored value survives.
// Mod and Configs are left out together, since a new config list must not end up beside an older
// mod.
IniFile::KeyValues choiceValues(const SettingsFile::Choices& choices, bool withExecutable,
                                bool withMod) {
    IniFile::KeyValues values;
    if (withExecutable)
        values.append({exeKey, choices.executable});
    if (withMod)
        values.append({{modKey, choices.modFolder}, {configsKey, choices.configs}});
    values.append({{profileKey, choices.profile},
                   {rulesKey, choices.rulesChecked ? QStringLiteral("1") : QStringLiteral("0")}});
    // A base game that is set but empty is written as an empty value, which read turns back into
    // no base game.
    if (choices.baseGame)
        values.append({baseGameKey, *choices.baseGame});
    return values;
}

// Gives a pair for each of the historyLength keys, however many entries there are, so that a
// shorter history overwrites a longer one: three entries fill String0 to String2 and blank String3
// to String9. Entries past the tenth are dropped.
IniFile::KeyValues historyValues(const QStringList& entries) {
    IniFile::KeyValues values;
    for (int i = 0; i < SettingsFile::historyLength; ++i)
        values.append({historyKey(i), i < entries.size() ? entries.at(i) : QString()});
    return values;
}

// Bytes is left out for an entry without a gameName, so this list has to replace its section. Laid
// over an old one, a Bytes key left from an earlier map under the same number would be read as
// belonging to the new map.
IniFile::KeyValues lastMapValues(const QList<SettingsFile::LastMap>& maps) {
    IniFile::KeyValues values{{countKey, QString::number(maps.size())}};
    for (qsizetype i = 0; i < maps.size(); ++i) {
        values.append(
            {{numbered("Mod", i), maps.at(i).modFolder}, {numbered("Map", i), maps.at(i).map}});
        // Bytes that are no text, such as an old archive's code page 437, are kept as hex digits.
        if (!maps.at(i).gameName.isEmpty())
            values.append({numbered("Bytes", i), QString::fromLatin1(maps.at(i).gameName.toHex())});
    }
    return values;
}

// The whole section: an empty first record when there is none.
IniFile::KeyValues allProfileValues(const QList<Profile>& stored) {
    // For an empty list this holds only Count=0; the blank Profile0 added next lies outside that
    // count.
    IniFile::KeyValues values = profileValues(stored);
    if (stored.isEmpty())
        values.append({recordKey(0), QString()});
    return values;
}

} // namespace

bool SettingsFile::exists() const {
    return QFileInfo::exists(file.path());
}

SettingsFile::Stored SettingsFile::read() const {
    const IniFile::Snapshot stored = file.read();
    Stored result;
    result.choices = {
        stored.readString(configuration, exeKey), stored.readString(configuration, modKey),
        stored.readString(configuration, configsKey), stored.readString(configuration, profileKey),
        stored.readInteger(configuration, rulesKey, 1) != 0};
    if (QString baseGame = stored.readString(configuration, baseGameKey); !baseGame.isEmpty())
        result.choices.baseGame = std::move(baseGame);
    // Records are taken over whole: their fields can only be told apart later, against the listed
    // executables and mod folders.
    for (const QString& record :
         stored.numberedValues(profiles, recordPrefix, stored.readInteger(profiles, countKey, 0)))
        result.profiles.append(Profile::fromRecord(record));
    // A blank key closes up: with String0 and String2 filled and String1 empty, the result has two
    // entries, and the next writeHistory stores them as String0 and String1.
    for (int i = 0; i < historyLength; ++i)
        if (QString entry = stored.readString(commandLine, historyKey(i)); !entry.isEmpty())
            result.history.append(entry);
    // A count of -5 reads no maps and one of 5000 reads the first 1000, so the loop stays bounded
    // whatever number the file holds.
    const int mapCount = std::clamp(stored.readInteger(lastMaps, countKey, 0), 0, lastMapsLimit);
    for (int i = 0; i < mapCount; ++i) {
        // An empty Bytes value decodes to an empty gameName, the same state for which
        // lastMapValues writes no key.
        LastMap last{
            stored.readString(lastMaps, numbered("Mod", i)),
            stored.readString(lastMaps, numbered("Map", i)),
            QByteArray::fromHex(stored.readString(lastMaps, numbered("Bytes", i)).toLatin1())};
        if (!last.modFolder.isEmpty() && !last.map.isEmpty())
            result.lastMaps.append(std::move(last));
    }
    return result;
}

void SettingsFile::writeChoices(const Choices& choices, bool withExecutable, bool withMod) const {
    file.writeStrings(configuration, choiceValues(choices, withExecutable, withMod));
}

void SettingsFile::writeHistory(const QStringList& entries) const {
    file.writeStrings(commandLine, historyValues(entries));
}

// Unlike writeHistory with an empty list, which leaves ten blank keys, this removes the section;
// read returns an empty history after either.
void SettingsFile::eraseHistory() const {
    file.eraseSection(commandLine);
}

void SettingsFile::replaceLastMaps(const QList<LastMap>& maps) const {
    file.replaceSection(lastMaps, lastMapValues(maps));
}

// Only the Mod key is passed on, so Configs keeps its value until clearConfigs or a write with a
// mod changes it.
void SettingsFile::clearMod() const {
    file.writeString(configuration, modKey, {});
}

void SettingsFile::clearConfigs() const {
    file.writeString(configuration, configsKey, {});
}

void SettingsFile::replaceProfiles(const QList<Profile>& stored) const {
    file.replaceSection(profiles, allProfileValues(stored));
}

void SettingsFile::updateProfiles(const QList<Profile>& stored) const {
    file.writeStrings(profiles, profileValues(stored));
}

void SettingsFile::Changes::writeChoices(const Choices& choices, bool withExecutable,
                                         bool withMod) {
    changes.writeStrings(configuration, choiceValues(choices, withExecutable, withMod));
}

void SettingsFile::Changes::writeHistory(const QStringList& entries) {
    changes.writeStrings(commandLine, historyValues(entries));
}

void SettingsFile::Changes::replaceProfiles(const QList<Profile>& stored) {
    changes.replaceSection(profiles, allProfileValues(stored));
}

void SettingsFile::Changes::replaceLastMaps(const QList<LastMap>& maps) {
    changes.replaceSection(lastMaps, lastMapValues(maps));
}
