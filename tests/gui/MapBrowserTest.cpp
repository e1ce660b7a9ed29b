// The map browser through the real window: opened by its button or key (after Get when there was
// none), filtered by typing, picked with the keys or a double-click, cancelled with Escape.
#include "gui/WindowFixture.h"
#include "qt/MapBrowserModel.h"
#include "support/TgaPicture.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

class MapBrowserTest : public MainWindowTest {
protected:
    MapBrowserTest() {
        game.writeFilledArchive(
            "baseq3/pak0.pk3",
            {{"maps/q3dm1.bsp", {}},
             {"maps/q3dm17.bsp", {}},
             {"maps/q3tourney2.bsp", {}},
             {"scripts/arenas.txt", "{ map q3dm17 longname \"The ^1Longest^7 Yard\" type ffa }\n"
                                    "{ map q3dm1 longname \"Arena Gate\" type ffa }"},
             {"levelshots/q3dm17.tga", tgaPicture(128, 96)}});
        game.writeFilledArchive("defrag/zz-defrag.pk3", {{"maps/run1.bsp", {}}});
        rebuild();
        window().show();
        find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
        pages().setCurrentIndex(1);
        mapBox = find<QComboBox>("MapBox");
    }

    // The open browser, once it is shown; null when none is.
    QDialog* browser() {
        for (auto* dialog : window().findChildren<QDialog*>(QStringLiteral("MapBrowser")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    }
    QLineEdit* filter() { return browser()->findChild<QLineEdit*>(QStringLiteral("MapFilter")); }
    QTableView* table() { return browser()->findChild<QTableView*>(QStringLiteral("MapTable")); }
    QString nameAt(int row) {
        return table()->model()->index(row, MapBrowserModel::Name).data().toString();
    }
    QStringList shownNames() {
        QStringList names;
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            names << nameAt(row);
        return names;
    }
    QString currentName() { return nameAt(table()->currentIndex().row()); }

    void openByButton() {
        find<QPushButton>("BrowseMapsButton")->click();
        ASSERT_NE(browser(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser()));
        // Keyboard first: what the player types goes to the filter.
        ASSERT_EQ(browser()->focusWidget(), filter());
    }
    void press(Qt::Key key) { QTest::keyClick(browser()->focusWidget(), key); }
    // Waits for the titles, which are read after the list.
    void waitForTitles() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return form().maps.art.hasTitles(); }));
        QCoreApplication::processEvents();
    }

    QComboBox* mapBox = nullptr;
};

TEST_F(MapBrowserTest, TheButtonSitsBelowMapBoxAndItsTipNamesTheKey) {
    auto* button = find<QPushButton>("BrowseMapsButton");
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry().topLeft(), QPoint(65, 84));
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_FALSE(button->geometry().intersects(mapBox->geometry()));
    EXPECT_TRUE(button->toolTip().contains("Ctrl+M")) << button->toolTip().toStdString();
}

TEST_F(MapBrowserTest, WithoutAGetTheButtonRunsGetFirstAndArrowsAndEnterPick) {
    ASSERT_EQ(mapBox->count(), 1) << "only the placeholder before Get";
    openByButton();
    EXPECT_EQ(mapBox->count(), 5);
    EXPECT_EQ(shownNames(), QStringList({"q3dm1", "q3dm17", "q3tourney2", "run1"}));
    EXPECT_EQ(currentName(), "q3dm1");
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    EXPECT_EQ(currentName(), "q3dm17");
    press(Qt::Key_Return);
    EXPECT_EQ(browser(), nullptr);
    EXPECT_EQ(form().maps.MapBox.text(), "q3dm17");
    EXPECT_EQ(mapBox->currentText(), "q3dm17");
}

TEST_F(MapBrowserTest, TheKeyOpensItFromAnyPageAndTypingFiltersByNameOrTitle) {
    pages().setCurrentIndex(0);
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keyClick(&window(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_NE(browser(), nullptr);
    EXPECT_EQ(pages().currentIndex(), 1) << "MapBox's page shows what is picked";
    waitForTitles();
    const struct {
        const char* typed;
        QStringList shown;
    } cases[] = {
        {"TOURN", {"q3tourney2"}},
        {"^1longest^7 y", {"q3dm17"}},            // the title without its colour codes
        {"e", {"q3dm1", "q3dm17", "q3tourney2"}}, // "Arena Gate", "The", "tourney"
        {"ar", {"q3dm1", "q3dm17"}},
    };
    for (const auto& c : cases) {
        filter()->clear();
        QTest::keyClicks(filter(), QString::fromUtf8(c.typed));
        EXPECT_EQ(shownNames(), c.shown) << c.typed;
    }
    // The current map stays current while it is shown.
    press(Qt::Key_Down);
    EXPECT_EQ(currentName(), "q3dm17");
    QTest::keyClick(filter(), Qt::Key_D);
    EXPECT_EQ(currentName(), "q3dm17");
    press(Qt::Key_Enter);
    EXPECT_EQ(mapBox->currentText(), "q3dm17");
}

TEST_F(MapBrowserTest, AMapRememberedFromTheLastStartIsListedByGetFirstAndStaysChosen) {
    form().maps.showRemembered({QStringLiteral("q3tourney2"), QByteArrayLiteral("q3tourney2")});
    window().render();
    ASSERT_EQ(mapBox->count(), 2);
    openByButton();
    EXPECT_EQ(mapBox->count(), 5);
    EXPECT_EQ(currentName(), "q3tourney2");
    press(Qt::Key_Escape);
    EXPECT_EQ(mapBox->currentText(), "q3tourney2");
}

TEST_F(MapBrowserTest, TitlesThatComeAfterOpeningAreShownAndFilteredOn) {
    find<QPushButton>("GetButton")->click();
    // Known only once the titles are read again, after the browser has taken the list.
    form().maps.art.clear();
    openByButton();
    QTest::keyClicks(filter(), QStringLiteral("yard"));
    EXPECT_EQ(shownNames(), QStringList());
    form().maps.art.rescan({QStringLiteral("baseq3"), QStringLiteral("defrag")});
    // Scanned once something is asked of it, as a tip or a shown row asks.
    EXPECT_FALSE(form().maps.art.title(QStringLiteral("q3dm17")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNames() == QStringList({"q3dm17"}); }));
    EXPECT_EQ(table()->model()->index(0, MapBrowserModel::Title).data().toString(),
              "The Longest Yard");
}

TEST_F(MapBrowserTest, EscapeClosesAndLeavesMapBoxAsItWas) {
    find<QPushButton>("GetButton")->click();
    mapBox->setCurrentIndex(4);
    openByButton();
    EXPECT_EQ(currentName(), "run1") << "opens on the map chosen";
    press(Qt::Key_Up);
    press(Qt::Key_Escape);
    EXPECT_EQ(browser(), nullptr);
    EXPECT_EQ(form().maps.MapBox.text(), "run1");
    EXPECT_EQ(mapBox->currentText(), "run1");
}

TEST_F(MapBrowserTest, DoubleClickPicks) {
    openByButton();
    const QRect row = table()->visualRect(table()->model()->index(2, MapBrowserModel::Title));
    // A double-click as the window system sends it: a click, then the second press.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(browser(), nullptr);
    EXPECT_EQ(mapBox->currentText(), "q3tourney2");
}

TEST_F(MapBrowserTest, ARowShowsItsPictureOnceItIsRead) {
    find<QPushButton>("BrowseMapsButton")->click();
    ASSERT_NE(browser(), nullptr);
    QAbstractItemModel* model = table()->model();
    const QModelIndex shot = model->index(1, MapBrowserModel::Picture);
    const auto centre = [&] {
        const QImage image = shot.data(Qt::DecorationRole).value<QPixmap>().toImage();
        EXPECT_EQ(image.size(), MapBrowserModel::thumbnailSize);
        return image.pixel(image.width() / 2, image.height() / 2);
    };
    // Drawing the row asks for the picture; the row is drawn again once it is kept.
    QSignalSpy drawAgain(model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !drawAgain.isEmpty() && centre() == qRgb(0x40, 0x40, 0x40); }));
    // A map without a picture keeps the empty frame once that is known.
    form().maps.art.waitUntilIdle();
    const QImage none = model->index(0, MapBrowserModel::Picture)
                            .data(Qt::DecorationRole)
                            .value<QPixmap>()
                            .toImage();
    EXPECT_EQ(qAlpha(none.pixel(none.width() / 2, none.height() / 2)), 0);
}

} // namespace
