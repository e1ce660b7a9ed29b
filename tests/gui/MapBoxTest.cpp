// The map drop-down after Get: where each entry comes from, shown as its tooltip, and finding a map
// by typing the start of its name.
#include "gui/WindowFixture.h"
#include "support/TgaPicture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolTip>
#include <memory>
#include <vector>

namespace {

// The rows after Get, in the drop-down's order.
enum Row { Placeholder, Ctf1, Run1, Dm1, Dm17Base, Dm17Mod, Tourney2, Rows };

class MapBoxTest : public MainWindowTest {
protected:
    MapBoxTest() {
        game.writeArchive("baseq3/pak0.pk3",
                          {"maps/q3dm1.bsp", "maps/q3dm17.bsp", "maps/q3tourney2.bsp"});
        game.write("baseq3/maps/ctf1.bsp");
        game.writeArchive("defrag/zz-defrag.pk3", {"maps/df/run1.bsp", "maps/Q3DM17.bsp"});
        rebuild();
        window().show();
        find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
        pages().setCurrentIndex(1);
        find<QPushButton>("GetButton")->click();
        maps = find<QComboBox>("MapBox");
    }

    ~MapBoxTest() override {
        if (maps->view()->isVisible())
            maps->hidePopup();
        QApplication::setKeyboardInputInterval(interval);
    }

    QString toolTipOf(int row) const {
        return maps->model()->index(row, 0).data(Qt::ToolTipRole).toString();
    }

    // Keys typed into the closed drop-down, as the focused control.
    void typeClosed(const QString& text, int delay = -1) {
        maps->setFocus();
        for (QChar c : text)
            QTest::keyClick(maps, c.toLatin1(), Qt::NoModifier, delay);
    }

    // Keys typed into the open list, which has the keyboard while it is open.
    void typeOpen(const QString& text) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : maps->view();
        for (QChar c : text)
            QTest::keyClick(target, c.toLatin1());
    }

    QComboBox* maps = nullptr;
    const int interval = QApplication::keyboardInputInterval();
};

TEST_F(MapBoxTest, EachMapsTooltipNamesItsArchiveOrFileAndWhichCopyTheGameLoads) {
    ASSERT_EQ(maps->count(), Rows);
    EXPECT_EQ(maps->itemText(Dm17Base), "q3dm17");
    EXPECT_EQ(maps->itemText(Dm17Mod), "Q3DM17");
    const QString base = game.pathOf("baseq3/");
    const QString mod = game.pathOf("defrag/zz-defrag.pk3");
    const QString dm17 = "Found 2 times, in the order the game searches:\n" + mod +
                         ": maps/Q3DM17.bsp  \u2190 the game loads this one";
    const struct {
        int row;
        QString toolTip;
    } cases[] = {
        {Placeholder, QString()},
        {Ctf1, "Loose file\n" + base + "maps/ctf1.bsp"},
        {Run1, "In the archive\n" + mod + "\nas maps/df/run1.bsp"},
        {Dm1, "In the archive\n" + base + "pak0.pk3\nas maps/q3dm1.bsp"},
        {Dm17Base, dm17 + "\n" + base + "pak0.pk3: maps/q3dm17.bsp  \u2190 this entry"},
        {Dm17Mod, dm17 + ", this entry\n" + base + "pak0.pk3: maps/q3dm17.bsp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolTipOf(c.row), c.toolTip) << "row " << c.row;
    EXPECT_FALSE(maps->model()->index(Placeholder, 0).data(Qt::ToolTipRole).isValid());

    // Hovering the entry in the open list shows it.
    maps->showPopup();
    QAbstractItemView* view = maps->view();
    view->scrollTo(maps->model()->index(Dm17Base, 0));
    const QRect rect = view->visualRect(maps->model()->index(Dm17Base, 0));
    QHelpEvent hover(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(view->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), toolTipOf(Dm17Base));
}

TEST_F(MapBoxTest, TypingInTheClosedListSelectsTheFirstMapBeginningWithTheText) {
    QApplication::setKeyboardInputInterval(60'000);
    // Qt's own search would go on from the selected entry to the next one beginning with "q".
    maps->setCurrentIndex(Dm17Base);
    typeClosed("q");
    EXPECT_EQ(maps->currentIndex(), Dm1);
    EXPECT_EQ(form().maps.MapBox.itemIndex(), Dm1) << "the choice reaches the model";
    typeClosed("3DM17");
    EXPECT_EQ(maps->currentIndex(), Dm17Base) << "the keys build one text, case ignored";
    typeClosed("x");
    EXPECT_EQ(maps->currentIndex(), Dm17Base) << "no map begins with q3dm17x";
    EXPECT_EQ(form().maps.MapBox.itemIndex(), Dm17Base);
}

TEST_F(MapBoxTest, APauseInTypingStartsANewSearch) {
    QApplication::setKeyboardInputInterval(1);
    typeClosed("q");
    EXPECT_EQ(maps->currentIndex(), Dm1);
    // Each key waits far longer than the interval: "c" is a search of its own, not "qc".
    typeClosed("c", 50);
    EXPECT_EQ(maps->currentIndex(), Ctf1);
    EXPECT_EQ(form().maps.MapBox.itemIndex(), Ctf1);
    typeClosed("q", 50);
    typeClosed("q", 50);
    EXPECT_EQ(maps->currentIndex(), Dm1) << "a letter typed again after a pause starts over";
}

TEST_F(MapBoxTest, TypingInTheOpenListHighlightsTheFirstMatchAndEnterPicksIt) {
    QApplication::setKeyboardInputInterval(60'000);
    maps->setCurrentIndex(Dm17Base);
    maps->showPopup();
    ASSERT_TRUE(maps->view()->isVisible());
    typeOpen("Q3");
    EXPECT_EQ(maps->view()->currentIndex().row(), Dm1) << "the first match, not the next";
    typeOpen("t");
    EXPECT_EQ(maps->view()->currentIndex().row(), Tourney2);
    typeOpen("z");
    EXPECT_EQ(maps->view()->currentIndex().row(), Tourney2) << "no map begins with q3tz";
    EXPECT_EQ(form().maps.MapBox.itemIndex(), Dm17Base) << "nothing is picked while open";
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : maps->view(),
                    Qt::Key_Return);
    EXPECT_FALSE(maps->view()->isVisible());
    EXPECT_EQ(maps->currentIndex(), Tourney2);
    EXPECT_EQ(form().maps.MapBox.itemIndex(), Tourney2);
}

// The tip shows the entry under the pointer; keys move the highlight and leave the pointer where
// it is, so the tip follows the highlight instead of describing another map.
TEST_F(MapBoxTest, TheTipOverTheOpenListFollowsTheHighlightWhenKeysMoveIt) {
    QApplication::setKeyboardInputInterval(60'000);
    maps->setCurrentIndex(Dm17Base);
    maps->showPopup();
    QAbstractItemView* view = maps->view();
    ASSERT_TRUE(view->isVisible());
    const QRect rect = view->visualRect(maps->model()->index(Dm17Base, 0));
    QHelpEvent hover(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(view->viewport(), &hover);
    ASSERT_TRUE(QToolTip::isVisible());
    ASSERT_EQ(QToolTip::text(), toolTipOf(Dm17Base));

    typeOpen("q3t");
    ASSERT_EQ(view->currentIndex().row(), Tourney2);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), toolTipOf(Tourney2)) << "typing a name";

    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : view;
    QTest::keyClick(keys, Qt::Key_Up);
    ASSERT_EQ(view->currentIndex().row(), Dm17Mod);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), toolTipOf(Dm17Mod)) << "an arrow key";

    QTest::keyClick(keys, Qt::Key_Home);
    ASSERT_EQ(view->currentIndex().row(), Placeholder);
    // Qt lets a tip fade out rather than vanish.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10'000))
        << "the placeholder has no tip";

    // No tip shown, none brought up by the keys.
    QTest::keyClick(keys, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), Ctf1);
    EXPECT_FALSE(QToolTip::isVisible());
}

// The game's data names the map and holds its picture: the tip shows both once read, the picture
// read off the window's thread and the tip shown again with it.
class MapBoxArt : public MainWindowTest {
protected:
    MapBoxArt() {
        game.writeFilledArchive(
            "baseq3/pak0.pk3",
            {{"maps/q3dm17.bsp", {}},
             {"scripts/arenas.txt",
              "{ map \"q3dm17\" longname \"The ^1Longest^7 <Yard>\" type \"ffa tourney\" }"},
             {"levelshots/q3dm17.tga", tgaPicture(512, 384)}});
        rebuild();
        window().show();
        pages().setCurrentIndex(1);
        find<QPushButton>("GetButton")->click();
        maps = find<QComboBox>("MapBox");
    }
    ~MapBoxArt() override { maps->hidePopup(); }
    QComboBox* maps = nullptr;
};

TEST_F(MapBoxArt, TipShowsTheTitleAndThePictureOnceRead) {
    // Scanned once first asked for; the titles are there before the pointer rests on the map.
    form().maps.art.waitUntilIdle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().maps.art.hasTitles(); }, 10'000));
    maps->showPopup();
    // What opening the list sets off (focus, activation) would hide a tip shown before it is done.
    QCoreApplication::processEvents();
    QAbstractItemView* view = maps->view();
    const int row = maps->findText("q3dm17");
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QHelpEvent hover(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(view->viewport(), &hover);
    ASSERT_TRUE(QToolTip::isVisible());
    // The title as the game draws it, its text never read as markup.
    EXPECT_TRUE(QToolTip::text().contains("<b>The Longest &lt;Yard&gt;</b>"))
        << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("ffa tourney"));
    EXPECT_TRUE(QToolTip::text().contains("pak0.pk3"));
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return QToolTip::isVisible() && QToolTip::text().contains("data:image/png;base64,"); },
        10'000))
        << QToolTip::text().toStdString();
}

// Two archives hold the map: the tip shown again with the picture still describes the entry the
// pointer rests on, not the first entry of that name.
class MapBoxArtOfTwoEntries : public MainWindowTest {
protected:
    MapBoxArtOfTwoEntries() {
        game.writeFilledArchive("baseq3/pak0.pk3", {{"maps/q3dm17.bsp", {}},
                                                    {"levelshots/q3dm17.tga", tgaPicture(64, 48)}});
        game.writeArchive("baseq3/pak1.pk3", {"maps/q3dm17.bsp"});
        rebuild();
        window().show();
        find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("baseq3")));
        pages().setCurrentIndex(1);
        find<QPushButton>("GetButton")->click();
        maps = find<QComboBox>("MapBox");
    }
    ~MapBoxArtOfTwoEntries() override { maps->hidePopup(); }
    QComboBox* maps = nullptr;
};

TEST_F(MapBoxArtOfTwoEntries, TheTipShownAgainWithThePictureDescribesTheEntryPointedAt) {
    form().maps.art.waitUntilIdle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().maps.art.hasTitles(); }, 10'000));
    const int second = maps->findText("q3dm17") + 1;
    ASSERT_EQ(maps->itemText(second), "q3dm17");
    const QString own = form().maps.mapSource(second);
    const QString marked =
        own + ": maps/q3dm17.bsp  \u2190 " +
        (own.endsWith("pak1.pk3") ? "the game loads this one, this entry" : "this entry");
    maps->showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* view = maps->view();
    const QRect rect = view->visualRect(view->model()->index(second, 0));
    QHelpEvent hover(QEvent::ToolTip, rect.center(), view->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(view->viewport(), &hover);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(marked)) << QToolTip::text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text().contains("data:image/png;base64,"); },
                                10'000));
    EXPECT_TRUE(QToolTip::text().contains(marked)) << QToolTip::text().toStdString();
}

// The art is read on the worker pool; what it tells reaches the window on the window's thread, from
// its event loop, where the widgets may be touched.
TEST(MapArtSignals, ArriveOnTheThreadThatMadeTheArt) {
    GameFolder game;
    game.writeFilledArchive("baseq3/pak0.pk3",
                            {{"scripts/arenas.txt", "{ map \"q3dm17\" longname \"Yard\" }"},
                             {"levelshots/q3dm17.tga", tgaPicture(64, 48)}});
    MapArt art(game.path(), game.path());
    bool titles = false;
    QString picture;
    QThread* const window = QThread::currentThread();
    std::vector<QThread*> emittedOn;
    QObject::connect(
        &art, &MapArt::titlesReady, &art,
        [&] {
            titles = true;
            emittedOn.push_back(QThread::currentThread());
        },
        Qt::DirectConnection);
    QObject::connect(
        &art, &MapArt::pictureReady, &art,
        [&](const QString& map) {
            picture = map;
            emittedOn.push_back(QThread::currentThread());
        },
        Qt::DirectConnection);
    art.rescan({"baseq3"});
    EXPECT_FALSE(art.title("q3dm17")) << "scanned once asked for";
    EXPECT_TRUE(QTest::qWaitFor([&] { return titles; }, 10'000));
    EXPECT_FALSE(art.picture("q3dm17"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture == "q3dm17"; }, 10'000));
    EXPECT_EQ(emittedOn, std::vector<QThread*>({window, window}));
}

} // namespace
