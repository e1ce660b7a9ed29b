// "Load standart rules": what it tells the player before he leaves it checked, and that the window
// shows it as he left it at the last Start.
#include "gui/WindowFixture.h"
#include "support/RecordingStarter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Opens the window again and again over one game folder and one recorder, so a test can press
// Start, reopen and see what was kept.
class RulesBox : public MainWindowTest {
protected:
    RulesBox() { game.writeCatalogue(); }

    // The window as the program opens it: the settings restored before it is made.
    void open() {
        // The window was built on the form, so it goes before the form is replaced.
        windowPtr.reset();
        formPtr = std::make_unique<TMForm>(locationOf(game), dialogs, recorder,
                                           QLocale(QLocale::English, QLocale::UnitedStates));
        // Must run before the window is made, so that the window is built from the restored
        // settings.
        form().FormCreate();
        windowPtr = std::make_unique<MainWindow>(form(), dialogs);
        window().show();
        pages().setCurrentIndex(1);
    }

    QCheckBox* box() { return find<QCheckBox>("RulesBox"); }

    // An executable has to be selected, or Start reports an error instead of starting the game.
    void clickStart() {
        find<QComboBox>("ExecutableBox")->setCurrentIndex(0);
        find<QPushButton>("StartButton")->click();
    }

    // Outlives each call of open(), so the starts add up over the reopened windows: 1 after the
    // first, 2 after the second.
    RecordingStarter recorder;
};

TEST_F(RulesBox, TipNamesWhatTheRulesSetAndThatTheGameKeepsTheFrameRate) {
    open();
    const QPoint at(5, 5);
    QHelpEvent help(QEvent::ToolTip, at, box()->mapToGlobal(at));
    QApplication::sendEvent(box(), &help);
    ASSERT_TRUE(QToolTip::isVisible());
    QTextDocument shown;
    // The tip may be rich text, so it is turned into plain text before it is compared with the
    // model's.
    shown.setHtml(QToolTip::text());
    const QString tip = shown.toPlainText();
    EXPECT_EQ(tip, form().gameOptions.rulesBoxTip());
    EXPECT_TRUE(tip.contains("com_maxfps 125")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("g_knockback 1000")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("The game keeps com_maxfps")) << tip.toStdString();
    // The tip belongs to the whole application and would otherwise stay up after this test.
    QToolTip::hideText();
}

TEST_F(RulesBox, ComesBackAsThePlayerLeftItAtStart) {
    open();
    EXPECT_TRUE(box()->isChecked()) << "checked at a first start";
    box()->click();
    clickStart();
    ASSERT_EQ(recorder.starts.size(), 1);
    EXPECT_FALSE(recorder.starts.at(0).arguments.join(' ').contains("com_maxfps"));

    open();
    EXPECT_FALSE(box()->isChecked()) << "unchecked at the last Start";
    // The restored choice must be in the model as well as in the widget that shows it.
    EXPECT_FALSE(form().gameOptions.RulesBox.isChecked());
    box()->click();
    clickStart();
    ASSERT_EQ(recorder.starts.size(), 2);
    EXPECT_TRUE(recorder.starts.at(1).arguments.join(' ').contains("com_maxfps 125"));

    open();
    EXPECT_TRUE(box()->isChecked());
    // No dialog is expected in any of the three openings; one that was shown fails the test with
    // its text.
    for (const auto& shown : dialogs.shown)
        ADD_FAILURE() << shown.text.toStdString();
}

} // namespace
