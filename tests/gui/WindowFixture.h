#pragma once

#include "qt/MainWindow.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"
#include "support/GameFolderLocation.h"

#include <QLocale>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

// The window over a small game folder of three mods and one engine, drawn offscreen.
class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() {
        game.write("baseq3/pak0.pk3");
        game.write("osp/osp.pk3");
        game.write("defrag/zz-defrag.pk3");
        game.write("defrag/description.txt", "DeFRaG");
        game.writeExecutable("quake3.exe", "MZ");
        rebuild();
    }

    // A new form and window over the game folder as it is now.
    void rebuild() {
        windowPtr.reset();
        formPtr = std::make_unique<TMForm>(locationOf(game), dialogs, starter,
                                           QLocale(QLocale::English, QLocale::UnitedStates));
        windowPtr = std::make_unique<MainWindow>(*formPtr, dialogs);
    }

    // Makes the controls of pages not shown yet, as the player's first look at a page would.
    template <class W> W* find(const char* name) {
        W* widget = window().findChild<W*>(QString::fromLatin1(name));
        if (!widget) {
            window().createAllPages();
            widget = window().findChild<W*>(QString::fromLatin1(name));
        }
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    GameFolder game;
    FakeDialogs dialogs;
    // The window's tests start real programs, as the player's clicks would.
    SystemProcessStarter starter;
    std::unique_ptr<TMForm> formPtr;
    std::unique_ptr<MainWindow> windowPtr;
    TMForm& form() { return *formPtr; }
    QTabWidget& pages() { return *find<QTabWidget>("Pages"); }
    MainWindow& window() { return *windowPtr; }
};
