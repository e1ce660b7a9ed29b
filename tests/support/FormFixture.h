#pragma once

#include "app/TMForm.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"
#include "support/GameFolderLocation.h"
#include "support/RecordingStarter.h"

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

// A game folder, scripted dialogs, a starter that records, and the form built over them in the
// English number format. A test writes the game folder first, then builds the form.
class FormFixture : public testing::Test {
protected:
    // A new form over the game folder as it is now, replacing the last one; no FormCreate yet.
    TMForm& build();
    // The same for a program that runs elsewhere than the game folder.
    TMForm& build(const GameLocation& location);
    // The same, after FormCreate, as the window is first shown.
    TMForm& make();
    // The stored profiles of the form, as Tarvolin.ini holds them.
    QStringList profileRecords() const { return recordsOf(form->profiles.storedProfiles()); }
    static QStringList recordsOf(const QList<Profile>& profiles) {
        QStringList records;
        for (const Profile& profile : profiles)
            records.append(profile.record());
        return records;
    }
    // Selects the mod of this folder, as a click in the list does, without the click's handler.
    void selectMod(const QString& folder);
    // The click itself: selects the mod and runs the handler.
    void clickMod(const QString& folder);

    inline static const QLocale english{QLocale::English, QLocale::UnitedStates};
    GameFolder game;
    FakeDialogs dialogs;
    RecordingStarter starter;
    std::unique_ptr<TMForm> form;
};
