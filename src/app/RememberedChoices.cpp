#include "app/RememberedChoices.h"

#include "settings/ProfileRecord.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <optional>

namespace {

// Selects the first entry for which the test holds, entry 0 when none does or nothing is stored.
template <typename Matches>
void selectStored(ItemList& list, const QString& stored, Matches matches) {
    if (list.count() == 0)
        return;
    int index = 0;
    if (!stored.isEmpty())
        for (int i = 0; i < list.count(); ++i)
            if (matches(i)) {
                index = i;
                break;
            }
    list.setItemIndex(index);
}

} // namespace

RememberedChoices::RememberedChoices(const QString& programFolder, const QLocale& locale,
                                     ModsPage& mods, MapChoice& maps, GameOptions& gameOptions,
                                     BaseGameChoice& baseGame, Profiles& profiles)
    : programFolder(programFolder), historyOrder(locale), mods(mods), maps(maps),
      gameOptions(gameOptions), baseGame(baseGame), profiles(profiles) {
    historyOrder.setCaseSensitivity(Qt::CaseSensitive);
}

void RememberedChoices::restore() {
    ListBox& modList = mods.ModList;
    DropDownList& executables = gameOptions.ExecutableBox;
    const SettingsFile file(programFolder);
    if (!file.exists()) {
        if (modList.count() > 0) {
            modList.setItemIndex(0);
            mods.ListModConfigs();
        }
        executables.setItemIndex(0);
        profiles.listProfiles({});
        return;
    }

    const SettingsFile::Stored stored = file.read();
    profiles.listProfiles(stored.profiles);

    const SettingsFile::Choices& choices = stored.choices;
    storedBaseGame = choices.baseGame.value_or(QString());
    baseGame.restore(storedBaseGame);
    if (onBaseGameRestored)
        onBaseGameRestored();
    selectStored(executables, choices.executable,
                 [&](int i) { return executables.item(i) == choices.executable; });
    selectStored(modList, choices.modFolder, [&](int i) {
        return i < mods.listedMods().size() && mods.listedMods().at(i).folder == choices.modFolder;
    });
    if (modList.count() > 0)
        mods.ListModConfigs();
    if (!choices.configs.isEmpty())
        for (int i = 0; i < mods.ConfigsListBox.count(); ++i)
            if (ProfileRecord::holds(choices.configs, mods.ConfigsListBox.item(i)))
                mods.ConfigsListBox.setChecked(i, true);

    profiles.showStoredProfile(choices.profile, GameSelection::of(mods, gameOptions));
    // The game keeps what the rules set in its own config (com_maxfps among them), so a box the
    // player unchecked must not come back checked behind his back.
    gameOptions.RulesBox.setChecked(choices.rulesChecked);

    gameOptions.CommandLine.items.addAll(stored.history);

    // The mod's map of its last start, chosen again without listing any map.
    lastMaps = stored.lastMaps;
    if (const std::optional<QString> mod = mods.selectedFolder())
        for (const SettingsFile::LastMap& last : std::as_const(lastMaps))
            if (last.modFolder == *mod) {
                maps.showRemembered(
                    {last.map, last.gameName.isEmpty() ? last.map.toUtf8() : last.gameName});
                break;
            }
}

void RememberedChoices::store() {
    // One replacement of the file for all of it: a Start killed part way must not leave the new
    // choices beside the old profiles.
    const SettingsFile file(programFolder);
    SettingsFile::Changes changes = file.change();
    SettingsFile::Choices choices;
    choices.executable = gameOptions.ExecutableBox.text();
    const bool withMod = mods.ModList.count() > 0;
    if (withMod) {
        choices.modFolder = mods.selectedModFolder();
        choices.configs = ProfileRecord::barList(mods.checkedConfigs());
    }
    choices.profile = profiles.ProfilesBox.text();
    choices.rulesChecked = gameOptions.RulesBox.isChecked();
    if (!baseGame.isDefault())
        choices.baseGame = baseGame.folder();
    else if (!storedBaseGame.isEmpty())
        choices.baseGame = QString();
    changes.writeChoices(choices, gameOptions.ExecutableBox.count() > 0, withMod);

    // A command line already in the history keeps its place; only the control's text is emptied.
    EditableCombo& commandLine = gameOptions.CommandLine;
    const QString text = commandLine.text();
    const QStringList& known = commandLine.items.items();
    const bool isKnown = std::any_of(known.cbegin(), known.cend(), [&](const QString& entry) {
        return historyOrder.compare(entry, text) == 0;
    });
    const bool isNew = !isKnown && !text.isEmpty();
    changes.writeHistory(isNew ? QStringList{text} + known : known);

    changes.replaceProfiles(profiles.storedProfiles());

    std::optional<QList<SettingsFile::LastMap>> changedMaps;
    if (const std::optional<QString> mod = mods.selectedFolder()) {
        QList<SettingsFile::LastMap> updated = lastMaps;
        updated.removeIf([&](const SettingsFile::LastMap& last) { return last.modFolder == *mod; });
        if (const std::optional<MapChoice::Remembered> map = maps.chosenMap())
            updated.prepend({*mod, map->name,
                             map->gameName == map->name.toUtf8() ? QByteArray() : map->gameName});
        // A player who never starts on a map finds no section of them in his file.
        if (updated != lastMaps) {
            changes.replaceLastMaps(updated);
            changedMaps = std::move(updated);
        }
    }
    changes.save();

    // The window shows what the file now holds, and nothing of it when the save failed.
    if (choices.baseGame)
        storedBaseGame = *choices.baseGame;
    if (isKnown)
        commandLine.setText({});
    else if (isNew)
        commandLine.items.insert(0, text);
    if (changedMaps)
        lastMaps = std::move(*changedMaps);
}
