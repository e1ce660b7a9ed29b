// The base game's drop-down and the engine's tip on the game options page.
#include "gui/WindowFixture.h"
#include "support/ProgramFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Adds a second base game folder and an engine with a readable version text to the window fixture,
// then shows the options page. The files are written before rebuild() so that the rebuilt window
// can find them.
class BaseGameBox : public MainWindowTest {
protected:
    BaseGameBox() {
        game.write("baseoa/pak0.pk3");
        // The explicit length is needed because the text starts with a zero byte, which would
        // otherwise end it at once: 1 + 9 + 1 gives 11 bytes.
        game.writeExecutable("ioq3ded", Elf().bytes() + QByteArray("\0ioq3 1.36\0", 11));
        rebuild();
        window().show();
        pages().setCurrentIndex(1);
        // Pending layout events have to run before the tests read positions and widths.
        QCoreApplication::processEvents();
    }
    QComboBox* box() { return find<QComboBox>("BaseGameBox"); }
};

TEST_F(BaseGameBox, ItsLabelStandsBeforeItInTheRowsFreeSpace) {
    auto* label = find<QLabel>("BaseGameLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Base game");
    EXPECT_EQ(label->buddy(), box());
    // The text must fit without being cut off.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_LT(label->geometry().right(), box()->x());
    auto* browse = find<QAbstractButton>("BrowseMapsButton");
    EXPECT_LT(browse->geometry().right(), label->x());
    for (QWidget* other : {find<QWidget>("MapBox"), find<QWidget>("GetButton")}) {
        EXPECT_FALSE(label->geometry().intersects(other->geometry()));
        EXPECT_FALSE(box()->geometry().intersects(other->geometry()));
    }
}

// The mod list is checked before and after the pick: its first row goes from "baseoa" to "osp", so
// it must have been refilled, not merely left standing.
TEST_F(BaseGameBox, APickReachesTheModelAndTheModsFollowIt) {
    EXPECT_EQ(box()->count(), 4);
    EXPECT_EQ(box()->currentText(), "baseq3");
    auto* mods = find<QListWidget>("ModList");
    ASSERT_EQ(mods->count(), 4);
    EXPECT_EQ(mods->item(0)->text(), "baseoa");
    box()->setCurrentIndex(box()->findText("osp"));
    EXPECT_EQ(form().baseGame.folder(), "osp");
    EXPECT_EQ(mods->item(0)->text(), "osp");
    EXPECT_FALSE(box()->toolTip().isEmpty());
}

// What the tip adds below the engine: the home folder it searches first, $HOME/.q3a here.
QString withHome(const QString& engine) {
    return engine + QStringLiteral("\nHome folder, searched first: ") + QDir::homePath() +
           QStringLiteral("/.q3a");
}

TEST_F(BaseGameBox, TheEnginesTipSaysWhichEngineItIs) {
    auto* engines = find<QComboBox>("ExecutableBox");
    const int ioq3 = engines->findText("ioq3ded");
    ASSERT_GE(ioq3, 0);
    EXPECT_EQ(engines->model()->index(ioq3, 0).data(Qt::ToolTipRole).toString(),
              withHome("ioquake3 (ioq3 1.36)"));
    EXPECT_EQ(engines->model()
                  ->index(engines->findText("quake3.exe"), 0)
                  .data(Qt::ToolTipRole)
                  .toString(),
              withHome("unknown engine: taken for ioquake3"));

    // The closed box tells the selected one's.
    engines->setCurrentIndex(ioq3);
    const QPoint at(5, 5);
    QHelpEvent help(QEvent::ToolTip, at, engines->mapToGlobal(at));
    // Sending the help event directly shows the tip at once, without a real pointer resting on the
    // box.
    QApplication::sendEvent(engines, &help);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), withHome("ioquake3 (ioq3 1.36)"));
    // Tips are shared by the whole application, so this one is removed before the next test.
    QToolTip::hideText();
}

TEST_F(BaseGameBox, AVersionTextThatLooksLikeMarkupIsShownAsItIs) {
    game.writeExecutable("odd", Elf().bytes() + QByteArray("\0ioq3 1<b>x</b>\0", 17));
    // The fixture has already built its window, so the new engine needs another rebuild to appear
    // in the box.
    rebuild();
    window().show();
    auto* engines = find<QComboBox>("ExecutableBox");
    // Reads the tip as rich text, the way a tool tip may. If the version's markup were not
    // escaped, the <b> tags would vanish from the plain text.
    QTextDocument shown;
    shown.setHtml(
        engines->model()->index(engines->findText("odd"), 0).data(Qt::ToolTipRole).toString());
    // Only the first line counts, as the home folder follows below it. A line break may come out
    // as U+2028 or as a newline, so the text is cut at either.
    EXPECT_EQ(shown.toPlainText().section(QChar(u'\u2028'), 0, 0).section(u'\n', 0, 0),
              "ioquake3 (ioq3 1<b>x</b>)");
}

} // namespace
