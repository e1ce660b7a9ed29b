// What the player types and presses: text fields that keep the caret, drop-downs of a few rows,
// Enter on buttons.
#include "gui/WindowFixture.h"
#include "support/Recorder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// Types "abcd", goes back to after the "a" and types "XY" there.
void typeInTheMiddle(QWidget* field) {
    QTest::keyClicks(field, QStringLiteral("abcd"));
    // Home puts the caret at 0 and Right at 1, so XY lands after the a: aXYbcd with the caret at
    // 3. If the program wrote the text back after each key, the caret would jump to the end and
    // the result would be aXbcdY.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClicks(field, QStringLiteral("XY"));
}

TEST_F(MainWindowTest, TypingInTheMiddleOfTheCommandLineKeepsTheCaretAndStartPassesThatText) {
    installRecorder(game, "quake3.exe");
    game.writeCatalogue();
    rebuild();
    form().FormCreate();
    window().render();
    window().show();
    find<QComboBox>("ExecutableBox")->setCurrentIndex(0);
    find<QListWidget>("ModList")->setCurrentRow(0);
    find<QCheckBox>("RulesBox")->setChecked(false);
    QLineEdit* field = find<QComboBox>("CommandLine")->lineEdit();
    // lineEdit() is null for a combo box that cannot be edited, so this also proves that the
    // player can type here.
    ASSERT_NE(field, nullptr);

    typeInTheMiddle(field);
    EXPECT_EQ(field->text(), "aXYbcd");
    EXPECT_EQ(field->cursorPosition(), 3);
    // Setting a line edit's text from code clears its undo history, so undo being available shows
    // that the typed text was not written back.
    EXPECT_TRUE(field->isUndoAvailable());
    find<QPushButton>("StartButton")->click();

    const auto record = waitForRecord(game.path());
    ASSERT_TRUE(record);
    // last() needs a list with something in it, so an empty one stops the test here. The typed
    // command is expected as the last argument with a plus sign in front.
    ASSERT_FALSE(record->arguments.isEmpty());
    EXPECT_EQ(record->arguments.last(), "+aXYbcd");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(MainWindowTest, TypingInTheMiddleOfTheProfileNameKeepsTheCaretAndUndo) {
    form().FormCreate();
    window().render();
    window().show();
    auto* field = find<QLineEdit>("ProfileNameEdit");

    typeInTheMiddle(field);
    EXPECT_EQ(field->text(), "aXYbcd");
    EXPECT_EQ(field->cursorPosition(), 3);
    // The model behind the window must hold the typed text already, before any button is pressed.
    EXPECT_EQ(form().profiles.ProfileNameEdit.text(), "aXYbcd");
    // Undo takes back typed keys, and the model follows it.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // How many keys one undo takes back is left to Qt, so the test only asks that the text changed
    // and that the model has the same text.
    EXPECT_NE(field->text(), "aXYbcd");
    EXPECT_EQ(form().profiles.ProfileNameEdit.text(), field->text());
    QTest::keyClick(field, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "aXYbcd");
    find<QPushButton>("CreateButton")->click();
    EXPECT_EQ(find<QComboBox>("ProfilesBox")->currentText(), "aXYbcd");
}

TEST_F(MainWindowTest, TextSetByTheProgramStillReachesTheFields) {
    auto* commandLine = find<QComboBox>("CommandLine");
    // Typing first gives the field text of its own, which the render below must replace with the
    // model's.
    QTest::keyClicks(commandLine->lineEdit(), QStringLiteral("typed"));
    form().gameOptions.CommandLine.setText("restored");
    form().gameOptions.CommandLine.items.add("old");
    form().profiles.ProfileNameEdit.setText("named");
    window().render();
    EXPECT_EQ(commandLine->currentText(), "restored");
    // Only the added item counts as a row: neither the typed text nor the one set by the program
    // joins the list.
    EXPECT_EQ(commandLine->count(), 1);
    EXPECT_EQ(find<QLineEdit>("ProfileNameEdit")->text(), "named");
    find<QPushButton>("ClearCMDButton")->click();
    EXPECT_EQ(commandLine->count(), 0);
    EXPECT_EQ(commandLine->currentText(), form().gameOptions.CommandLine.text());
}

// The rows of the open drop-down that can be seen at least in part.
int visibleRows(QComboBox* box) {
    // visualRect is in viewport coordinates, so rows scrolled out of view miss the viewport's
    // rectangle. A row cut by the edge still counts: five whole rows and a sliver of a sixth give
    // 6.
    QAbstractItemView* view = box->view();
    const QRect shown = view->viewport()->rect();
    int rows = 0;
    for (int row = 0; row < box->count(); ++row)
        if (view->visualRect(box->model()->index(row, 0)).intersects(shown))
            ++rows;
    return rows;
}

TEST_F(MainWindowTest, DropDownsOpenWithTheirVisibleRowCountInEveryShippedStyle) {
    // The application's style comes back however the test ends.
    struct RestoreStyle {
        // Read before the first setStyle below. The name is kept and not the pointer, because
        // setStyle deletes the style it replaces.
        QString name = QApplication::style()->name();
        ~RestoreStyle() { QApplication::setStyle(name); }
    } restore;
    // Sixty entries are far more than a drop-down shows at once, so the list has to scroll.
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many.append(QStringLiteral("entry%1").arg(i, 2, 10, QLatin1Char('0')));
    for (const char* style : {"Fusion", "Windows"}) {
        SCOPED_TRACE(style);
        ASSERT_NE(QApplication::setStyle(QString::fromLatin1(style)), nullptr);
        rebuild();
        form().maps.MapBox.addAll(many);
        form().gameOptions.ExecutableBox.addAll(many);
        window().render();
        window().show();
        find<QTabWidget>("Pages")->setCurrentIndex(1);
        for (const char* name : {"MapBox", "ExecutableBox"}) {
            SCOPED_TRACE(name);
            auto* box = find<QComboBox>(name);
            box->showPopup();
            EXPECT_TRUE(box->view()->isVisible());
            // Qt ignores maxVisibleItems for a box that cannot be edited when the style asks for a
            // menu-like popup, as Fusion does. The rows are therefore counted in the open list
            // instead of relying on the property.
            EXPECT_EQ(visibleRows(box), box->maxVisibleItems());
            EXPECT_TRUE(box->view()->verticalScrollBar()->isVisible());
            box->hidePopup();
        }
    }
    EXPECT_EQ(find<QComboBox>("MapBox")->maxVisibleItems(), 5);
}

TEST_F(MainWindowTest, EnterOnAFocusedButtonPressesItAsSpaceDoes) {
    game.writeArchive("baseq3/maps.pk3", {"maps/q3dm1.bsp"});
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        // A fresh window for each key, so that the list filled by one key cannot pass for the work
        // of the next.
        rebuild();
        window().show();
        find<QListWidget>("ModList")->setCurrentRow(0);
        find<QTabWidget>("Pages")->setCurrentIndex(1);
        auto* get = find<QPushButton>("GetButton");
        get->setFocus();
        // Qt::Key_Enter is the key on the keypad and Key_Return the main one. The modifier makes
        // the event look as the keypad sends it.
        QTest::keyClick(get, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // The one map of the archive and the entry that stands before the maps at row 0.
        EXPECT_EQ(find<QComboBox>("MapBox")->count(), 2);
    }
}

} // namespace
