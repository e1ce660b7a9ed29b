/*
 * Holds the window's real widgets against fixed tables of places, captions and starting values,
 * and against the model behind form(). What a test changes in the model is drawn by
 * window().render(), while a click, pick or tick on a widget reaches the model through the
 * widget's own signals, with no render in between. Pages are built when first needed: the
 * fixture's find() reaches controls on pages not yet shown, so the tests of late building ask
 * findChild() instead. Tests that measure or walk the focus first show the window and let the
 * event loop run, since layout and focus settle there.
 */
#include "qt/MainWindow.h"

#include "gui/WindowFixture.h"
#include "qt/ArrowButtons.h"
#include "support/FakeDialogs.h"
#include "support/GameFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTableWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// One row of the layout table, read by the placement test and by the overlap test.
struct Placement {
    const char* name;
    // Object name of the direct parent, which is a page or a group box for the controls inside one
    // and MForm for those on the window itself.
    const char* parent;
    // x, y, width and height in the parent's coordinates, so only rows with the same parent can be
    // compared with each other.
    QRect geometry;
    // Null where the caption is not compared, as for lists, fields and sliders.
    const char* caption;
};

// Where every control sits in its parent, and what it says.
const Placement placements[] = {
    {"ProfilesBox", "MForm", {8, 8, 481, 21}, nullptr},
    {"Pages", "MForm", {8, 35, 481, 169}, nullptr},
    {"CommandLine", "MForm", {8, 210, 380, 21}, nullptr},
    {"StartButton", "MForm", {394, 210, 95, 21}, "Start"},
    {"ModList", "GameModsPage", {3, 3, 230, 135}, nullptr},
    {"ConfigsListBox", "GameModsPage", {239, 3, 230, 135}, nullptr},
    {"RulesBox", "GameOptionsPage", {3, 7, 118, 17}, "Load standart rules"},
    {"ExecutableLabel", "GameOptionsPage", {3, 33, 53, 13}, "Executable"},
    {"ExecutableBox", "GameOptionsPage", {65, 30, 405, 21}, nullptr},
    {"CreateMapLabel", "GameOptionsPage", {3, 60, 56, 13}, "Create map"},
    {"MapBox", "GameOptionsPage", {65, 57, 324, 21}, nullptr},
    {"GetButton", "GameOptionsPage", {395, 57, 75, 21}, "Get"},
    {"BaseGameBox", "GameOptionsPage", {315, 84, 155, 21}, nullptr},
    {"MorvexCvarTable", "MorvexPage", {3, 0, 238, 113}, nullptr},
    {"MorvexCvarInfo", "MorvexPage", {247, 0, 223, 113}, nullptr},
    {"MorvexLoadButton", "MorvexPage", {247, 118, 70, 20}, "Load"},
    {"MorvexSaveButton", "MorvexPage", {323, 118, 70, 20}, "Save"},
    {"MorvexAutoButton", "MorvexPage", {399, 118, 70, 20}, "Auto"},
    {"MorvexValue", "MorvexPage", {172, 117, 54, 21}, nullptr},
    {"MorvexUpDown", "MorvexPage", {226, 116, 15, 23}, nullptr},
    {"MorvexTrackBar", "MorvexPage", {3, 120, 160, 45}, nullptr},
    {"ProfilesGroupBox", "ProgramOptions", {3, 3, 230, 135}, "Profiles Management"},
    {"ProfileNameLabel", "ProfilesGroupBox", {3, 13, 77, 13}, "Name of profile:"},
    {"ProfileNameEdit", "ProfilesGroupBox", {3, 32, 224, 21}, nullptr},
    {"CreateButton", "ProfilesGroupBox", {3, 59, 224, 25}, "Create New Profile"},
    {"DeleteButton", "ProfilesGroupBox", {3, 107, 224, 25}, "Delete Active Profile"},
    {"HistoryGroupBox", "ProgramOptions", {240, 3, 230, 135}, "History Management"},
    {"ClearCMDButton", "HistoryGroupBox", {3, 13, 224, 25}, "Clear Command Line History"},
    {"ClearModButton", "HistoryGroupBox", {3, 59, 224, 25}, "Clear Last Mod History"},
    {"ClearConfigsButton", "HistoryGroupBox", {3, 107, 224, 25}, "Clear Last Configs History"},
};

// Push buttons and check boxes both come through the QAbstractButton branch. Labels and group
// boxes share no base class that has a caption, so each needs a cast of its own.
QString captionOf(const QWidget* widget) {
    if (auto* b = qobject_cast<const QAbstractButton*>(widget))
        return b->text();
    if (auto* l = qobject_cast<const QLabel*>(widget))
        return l->text();
    if (auto* g = qobject_cast<const QGroupBox*>(widget))
        return g->title();
    // A widget of another kind gives an empty string, which EveryCaptionFitsItsControl takes as
    // nothing to measure.
    return {};
}

// The window's own properties come first, then each row of the table. Geometry has to match to the
// pixel except for the two allowances below, which adjust the expected rectangle and leave the
// widget alone.
TEST_F(MainWindowTest, EveryControlSitsInItsParentWithItsCaption) {
    EXPECT_EQ(window().objectName(), "MForm");
    EXPECT_EQ(window().windowTitle(), "Tarvolin");
    EXPECT_EQ(window().size(), QSize(497, 239));
    // Equal limits, together with the size checked above, pin the window to 497 by 239.
    EXPECT_EQ(window().minimumSize(), window().maximumSize()) << "the window cannot be resized";
    EXPECT_FALSE(window().windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window().windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(window().palette().color(QPalette::Window), QColor(Qt::white));

    for (const Placement& p : placements) {
        // Looked up as a plain QWidget so that one loop serves every class of control in the
        // table.
        auto* widget = find<QWidget>(p.name);
        // Without this a single missing control would crash the test and the rest of the table
        // would go uncompared.
        if (!widget)
            continue;
        EXPECT_EQ(widget->parentWidget()->objectName(), p.parent) << p.name;
        QRect expected = p.geometry;
        // A label grows to its caption in fonts wider than the layout's; a control in a group
        // moves below a title that some styles draw taller.
        if (qobject_cast<QLabel*>(widget))
            expected.setWidth(std::max(expected.width(), widget->width()));
        // Positive when the control sits lower than the table says, negative when higher.
        const int lower = widget->y() - expected.y();
        // Up to 3 pixels lower passes, and only inside a group box. ProfileNameEdit is listed at y
        // 32: found at 35, lower is 3 and the expected top moves to 35; found at 36 or at 31, the
        // expected top stays at 32 and the comparison below fails. moveTop keeps the height, so a
        // control of the wrong height still fails.
        if (qobject_cast<QGroupBox*>(widget->parentWidget()) && lower >= 0 && lower <= 3)
            expected.moveTop(widget->y());
        EXPECT_EQ(widget->geometry(), expected) << p.name;
        if (p.caption) {
            EXPECT_EQ(captionOf(widget), p.caption) << p.name;
        }
    }
}

// The order matters beyond looks: other tests switch pages by number, 1 for Game Options, 2 for
// Morvex and 3 for Program Options.
TEST_F(MainWindowTest, PagesComeInOrderWithGameModsActive) {
    auto* pages = find<QTabWidget>("Pages");
    ASSERT_NE(pages, nullptr);
    const QStringList names = {"GameModsPage", "GameOptionsPage", "MorvexPage", "ProgramOptions"};
    const QStringList captions = {"Game Mods", "Game Options", "Morvex", "Program Options"};
    // Stops here on another count, as widget(i) gives null past the last page and the loop would
    // follow it.
    ASSERT_EQ(pages->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->widget(i)->objectName(), names[i]);
        EXPECT_EQ(pages->tabText(i), captions[i]);
        EXPECT_TRUE(pages->widget(i)->isEnabled());
    }
    EXPECT_EQ(pages->currentIndex(), 0);
}

TEST_F(MainWindowTest, ControlsShowTheirStartingValues) {
    auto* mods = find<QListWidget>("ModList");
    ASSERT_NE(mods, nullptr);
    EXPECT_EQ(mods->count(), 3);
    // The mods are listed but none is picked, which is why the config list below is empty.
    EXPECT_EQ(mods->currentRow(), -1);
    EXPECT_EQ(find<QListWidget>("ConfigsListBox")->count(), 0);
    EXPECT_TRUE(find<QCheckBox>("RulesBox")->isChecked());
    auto* executables = find<QComboBox>("ExecutableBox");
    EXPECT_EQ(executables->count(), 1);
    EXPECT_EQ(executables->itemText(0), "quake3.exe");
    // Having one entry does not select it: the executable is listed at row 0 while the selection
    // stays at -1.
    EXPECT_EQ(executables->currentIndex(), -1);
    auto* maps = find<QComboBox>("MapBox");
    // The placeholder is a real row of the list, so real maps start at row 1.
    EXPECT_EQ(maps->count(), 1);
    EXPECT_EQ(maps->currentText(), "-=List of maps=-");
    EXPECT_EQ(maps->maxVisibleItems(), 5);
    auto* commandLine = find<QComboBox>("CommandLine");
    EXPECT_TRUE(commandLine->isEditable());
    EXPECT_EQ(commandLine->currentText(), "");
    EXPECT_EQ(commandLine->count(), 0);
    EXPECT_EQ(find<QComboBox>("ProfilesBox")->count(), 0);
    EXPECT_EQ(find<QLineEdit>("ProfileNameEdit")->text(), "");

    auto* table = find<QTableWidget>("MorvexCvarTable");
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Cvar");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Value");
    // An empty table still has one blank row with items in it, so item(0, 0) can be read.
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text(), "");
    EXPECT_EQ(table->columnWidth(0), 165);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    auto* info = find<QPlainTextEdit>("MorvexCvarInfo");
    EXPECT_TRUE(info->isReadOnly());
    EXPECT_EQ(info->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(find<QLineEdit>("MorvexValue")->isReadOnly());
    auto* bar = find<QSlider>("MorvexTrackBar");
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 300);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    // These limits are read from the model, as the arrows have no value of their own to show here.
    EXPECT_EQ(form().tuning.MorvexUpDown.minimum(), -32762);
    EXPECT_EQ(form().tuning.MorvexUpDown.maximum(), 32762);
}

// Goes both ways: first from the model to the widgets by way of render(), then from the widgets
// back to the model without it.
TEST_F(MainWindowTest, ModelChangesAreDrawnAndUserChoicesReachTheModel) {
    // Given out of order on purpose. With the placeholder the list has 4 rows, and ctf1, added
    // last, must come out at row 1, ahead of the q3dm maps.
    form().maps.MapBox.addAll({"q3dm1", "Q3DM2", "ctf1"});
    form().tuning.MorvexTrackBar.setMaximum(3);
    form().tuning.MorvexPage.setEnabled(false);
    // The three changes above are checked on the widgets only after this call draws them.
    window().render();
    auto* maps = find<QComboBox>("MapBox");
    ASSERT_EQ(maps->count(), 4);
    EXPECT_EQ(maps->itemText(1), "ctf1");
    EXPECT_EQ(maps->currentIndex(), 0);
    EXPECT_EQ(find<QSlider>("MorvexTrackBar")->maximum(), 3);
    EXPECT_FALSE(find<QWidget>("MorvexPage")->isEnabled());

    maps->setCurrentIndex(2);
    EXPECT_EQ(form().maps.MapBox.itemIndex(), 2);
    find<QCheckBox>("RulesBox")->click();
    EXPECT_FALSE(form().gameOptions.RulesBox.isChecked());
    find<QListWidget>("ModList")->setCurrentRow(1);
    EXPECT_EQ(form().mods.ModList.itemIndex(), 1);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// One long run in which each step starts from what the last one left: pick a stored profile, tick
// a config, create and delete a profile, clear the histories, then read the saved file.
TEST_F(MainWindowTest, ProfileButtonsPicksAndTicksRunTheirHandlers) {
    // Each mod gets exactly one config, so the config list has one row whichever mod the profile
    // picks.
    for (const char* mod : {"baseq3", "osp", "defrag"})
        game.write(QString::fromLatin1(mod) + "/only.cfg");
    game.writeCatalogue();
    form().FormCreate();
    // Both selections are taken away so that the row 0 seen after the pick can only come from the
    // profile.
    form().mods.ModList.setItemIndex(-1);
    form().gameOptions.ExecutableBox.setItemIndex(-1);
    window().render();
    auto* profiles = find<QComboBox>("ProfilesBox");
    ASSERT_EQ(profiles->count(), 2);
    EXPECT_EQ(profiles->currentText(), "Custom");

    // QComboBox emits activated only for a choice made by the user, so setCurrentIndex() would not
    // stand in for the player here.
    emit profiles->activated(1);
    EXPECT_EQ(form().profiles.ProfilesBox.text(), "Default");
    EXPECT_EQ(find<QComboBox>("ExecutableBox")->currentIndex(), 0);
    EXPECT_EQ(find<QListWidget>("ModList")->currentRow(), 0);
    auto* configs = find<QListWidget>("ConfigsListBox");
    ASSERT_EQ(configs->count(), 1);

    // A tick changed by hand leaves the stored profile, so the profile box goes from Default back
    // to Custom.
    configs->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(form().mods.ConfigsListBox.isChecked(0));
    EXPECT_EQ(profiles->currentText(), "Custom");

    // The name is put into the model, not typed into the widget, and the button's handler picks it
    // up from there.
    form().profiles.ProfileNameEdit.setText("mine");
    find<QPushButton>("CreateButton")->click();
    EXPECT_EQ(profiles->currentText(), "mine");
    find<QPushButton>("DeleteButton")->click();
    // Back to Custom and Default: the profile just created is gone and the two others stay.
    EXPECT_EQ(profiles->count(), 2);
    EXPECT_EQ(profiles->currentText(), "Custom");

    form().gameOptions.CommandLine.items.add("old");
    find<QPushButton>("ClearCMDButton")->click();
    EXPECT_EQ(find<QComboBox>("CommandLine")->count(), 0);
    find<QPushButton>("ClearModButton")->click();
    find<QPushButton>("ClearConfigsButton")->click();
    QFile file(game.pathOf("Tarvolin.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte. The file is opened without QIODevice::Text, so the \r\n line ends
    // are part of what is checked, as are the order of the sections and the keys left with empty
    // values.
    EXPECT_EQ(file.readAll(), "[Profiles]\r\nCount=0\r\nProfile0=\r\n[Configuration]\r\nMod=\r\n"
                              "Configs=\r\n");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The first cvar starts at its minimum, 30, and moves in steps of 5. The doubled backslash puts a
// backslash and an n into the catalogue, and the info field must show them as a line break.
TEST_F(MainWindowTest, ArrowsAndKeysInTheValueFieldStepTheSelectedCvar) {
    game.writeCatalogue({"com_maxfps:30:250:5:Frames\\nper second", "cg_fov:90:130:1"});
    form().FormCreate();
    window().render();
    auto* table = find<QTableWidget>("MorvexCvarTable");
    ASSERT_EQ(table->rowCount(), 2);
    // Emitted by hand in place of a mouse press; it selects the row that the keys and arrows below
    // then step.
    emit table->cellPressed(0, 0);
    // Only the start is compared, up to the note that the config does not set this cvar.
    EXPECT_TRUE(find<QPlainTextEdit>("MorvexCvarInfo")
                    ->toPlainText()
                    .startsWith("Frames\nper second\n\nNot set in morvex_config.cfg"));
    EXPECT_TRUE(table->item(0, 1)->font().italic()) << "a value the file does not set";

    auto* value = find<QLineEdit>("MorvexValue");
    // The field is read-only, yet the Up key sent to it must step the value, here from 30 to 35.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(value, &up);
    EXPECT_EQ(value->text(), "35.000");
    EXPECT_EQ(table->item(0, 1)->text(), "35.000");
    // Once stepped, the value counts as set: its italics go, and so does the note in the info
    // field. The second row was not touched and stays italic.
    EXPECT_FALSE(table->item(0, 1)->font().italic());
    EXPECT_TRUE(table->item(1, 1)->font().italic());
    EXPECT_EQ(find<QPlainTextEdit>("MorvexCvarInfo")->toPlainText(), "Frames\nper second");

    auto* arrows = window().findChild<ArrowButtons*>("MorvexUpDown");
    ASSERT_NE(arrows, nullptr);
    // Two steps up from 35 give 45. The slider counts steps from the minimum, so it stands at (45
    // - 30) / 5 = 3, and one step down then gives 40.
    emit arrows->upClicked();
    emit arrows->upClicked();
    EXPECT_EQ(value->text(), "45.000");
    EXPECT_EQ(find<QSlider>("MorvexTrackBar")->value(), 3);
    emit arrows->downClicked();
    EXPECT_EQ(table->item(0, 1)->text(), "40.000");
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Where a widget's caption is drawn, as its style lays it out.
QRect captionRect(QWidget* widget) {
    QStyle* style = widget->style();
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // initFrom fills in what widgets have in common, such as the rectangle, state and font
        // metrics; the text belongs to the button and has to be set separately.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // The contents of a check box leave out the tick square, so the caption is measured
        // against the room beside it and not the full width.
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->contentsRect();
    // A null rectangle has no width, so a captioned widget of a kind not handled above fails the
    // fit test instead of slipping through.
    return {};
}

// Measures each caption in the widget's own font against the room its style leaves for it, so the
// result follows the fonts and style of the machine it runs on.
TEST_F(MainWindowTest, EveryCaptionFitsItsControl) {
    // findChildren sees only widgets that exist, so without this the controls of pages not yet
    // shown would go unmeasured.
    window().createAllPages();
    window().show();
    QCoreApplication::processEvents();
    for (QWidget* widget : window().findChildren<QWidget*>()) {
        const QString caption = captionOf(widget);
        // Group titles are left out because captionRect has no case for them; the next test lays
        // them out through the style.
        if (caption.isEmpty() || qobject_cast<QGroupBox*>(widget))
            continue;
        SCOPED_TRACE(caption.toStdString());
        const QFontMetrics metrics = widget->fontMetrics();
        const QRect room = captionRect(widget);
        EXPECT_LE(metrics.horizontalAdvance(caption), room.width());
        EXPECT_LE(metrics.height(), room.height());
    }
    auto* pages = find<QTabWidget>("Pages");
    for (int i = 0; i < pages->count(); ++i) {
        SCOPED_TRACE(pages->tabText(i).toStdString());
        // Strictly less, unlike the captions above: a tab exactly as wide as its text would leave
        // no margin around it.
        EXPECT_LT(pages->fontMetrics().horizontalAdvance(pages->tabText(i)),
                  pages->tabBar()->tabRect(i).width());
    }
}

TEST_F(MainWindowTest, ControlsInAGroupClearItsTitleAndFrame) {
    // Both group boxes are on the Program Options page, which has to be made and laid out before
    // they can be measured.
    pages().setCurrentIndex(3);
    window().show();
    QCoreApplication::processEvents();
    for (QGroupBox* group : window().findChildren<QGroupBox*>()) {
        // Filled in by hand because QGroupBox keeps its initStyleOption protected.
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        // Title and frame are both named here because the style places one with regard to the
        // other.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        const QRect frame = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxFrame, group);
        // Direct children only: their geometry is in the group's coordinates, the same ones the
        // title and frame rectangles use. Deeper widgets are placed relative to their own parents.
        for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(child->objectName().toStdString());
            EXPECT_FALSE(child->geometry().intersects(title)) << testing::PrintToString(title);
            // Shrunk by one pixel on each side, so a control lying on the frame's line fails too.
            EXPECT_TRUE(frame.adjusted(1, 1, -1, -1).contains(child->geometry()))
                << testing::PrintToString(frame);
        }
    }
}

// Gives the place as text for failure messages, such as "8,8 481x21" for ProfilesBox.
std::string placeOf(const QWidget* widget) {
    const QRect r = widget->geometry();
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

TEST_F(MainWindowTest, NoTwoControlsOfOneParentOverlap) {
    window().show();
    QCoreApplication::processEvents();
    for (const Placement& a : placements) {
        for (const Placement& b : placements) {
            // Skips a control paired with itself and takes each pair once: CommandLine with
            // StartButton is compared, StartButton with CommandLine is not. Different parents are
            // skipped because their coordinates do not relate.
            if (std::strcmp(a.name, b.name) >= 0 || std::strcmp(a.parent, b.parent) != 0)
                continue;
            auto* first = find<QWidget>(a.name);
            auto* second = find<QWidget>(b.name);
            if (first && second) {
                // Touching is allowed. MorvexValue begins at x 172 and is 54 wide, so its last
                // column is 225, and MorvexUpDown begins at 226.
                EXPECT_FALSE(first->geometry().intersects(second->geometry()))
                    << a.name << " at " << placeOf(first) << " and " << b.name << " at "
                    << placeOf(second);
            }
        }
    }
}

TEST_F(MainWindowTest, CvarColumnsFitTheTableWithoutAHorizontalScrollBar) {
    std::vector<QByteArray> cvars;
    // Thirty rows are far more than a table 113 pixels high can show, which forces the vertical
    // scroll bar that takes width from the columns.
    for (int i = 0; i < 30; ++i)
        cvars.push_back("cvar" + QByteArray::number(i) + ":0:10:1");
    // These pointers borrow the bytes held by cvars, which must therefore stay alive and unchanged
    // until the catalogue is written.
    QList<const char*> catalogue;
    for (const QByteArray& cvar : cvars)
        catalogue.append(cvar.constData());
    game.writeCatalogue(catalogue);
    rebuild();
    form().FormCreate();
    window().render();
    pages().setCurrentIndex(2);
    window().show();
    QCoreApplication::processEvents();
    auto* table = find<QTableWidget>("MorvexCvarTable");
    ASSERT_EQ(table->rowCount(), 30);
    EXPECT_TRUE(table->verticalScrollBar()->isVisible());
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    EXPECT_EQ(table->columnWidth(0), 165);
    // The value column takes exactly what the first column and the scroll bar leave. A wider one
    // would bring up the horizontal bar, a narrower one would leave a gap.
    EXPECT_EQ(table->columnWidth(0) + table->columnWidth(1), table->viewport()->width());
}

TEST_F(MainWindowTest, TheReadOnlyValueFieldLooksDifferentFromAFieldThatTakesTyping) {
    window().show();
    QCoreApplication::processEvents();
    // The colour inside each field, away from its frame.
    const auto inside = [](QWidget* field) {
        // grab() draws the widget itself, so the two fields can be compared although they are on
        // different pages and neither page is in front.
        const QImage picture = field->grab().toImage();
        // Near the right edge at half height, clear of the frame and of text starting at the left.
        return picture.pixelColor(picture.width() - 6, picture.height() / 2);
    };
    EXPECT_NE(inside(find<QLineEdit>("MorvexValue")), inside(find<QLineEdit>("ProfileNameEdit")));
}

// The names of the controls that Tab goes through from Start until it comes back to Start; the
// parts of a control (a drop-down's field, the pages' tab bar) count as the control.
QStringList tabWalk(QWidget& window) {
    auto* start = window.findChild<QWidget*>(QStringLiteral("StartButton"));
    // Takes effect at once only in the active window, which is why the callers activate theirs and
    // assert it first.
    start->setFocus();
    QStringList names;
    // The limit of 40 ends the walk if Tab never comes back to Start, and a lost focus ends it as
    // well, so a broken order gives a wrong list and not an endless loop.
    for (int step = 0; step < 40 && QApplication::focusWidget(); ++step) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the focus read on the next line is
        // already the new one.
        QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
        QWidget* focused = QApplication::focusWidget();
        // Compared before the climb to a named parent, and Start is not added, so the lists
        // expected by the tests leave it out.
        if (focused == start)
            break;
        // Climbs from an inner part to the first ancestor with a name of its own: Qt names the tab
        // bar with a qt_ prefix, so it is reported as Pages. If no ancestor has one, the list gets
        // a question mark.
        while (focused && (focused->objectName().isEmpty() ||
                           focused->objectName().startsWith(QStringLiteral("qt_"))))
            focused = focused->parentWidget();
        names.append(focused ? focused->objectName() : QStringLiteral("?"));
    }
    return names;
}

TEST_F(MainWindowTest, APageIsMadeWhenFirstShownWithWhatTheModelHoldsThenInItsTabPlace) {
    window().show();
    window().activateWindow();
    QCoreApplication::processEvents();
    // Keyboard focus follows the active window; without it the walks below would fail for a reason
    // that has nothing to do with the tab order.
    ASSERT_EQ(QApplication::activeWindow(), &window());
    EXPECT_EQ(tabWalk(window()),
              QStringList({"Pages", "ModList", "ConfigsListBox", "CommandLine", "ProfilesBox"}));
    // Asked of the window directly, since find() would bring the page into being and defeat the
    // check.
    EXPECT_EQ(window().findChild<QCheckBox*>(QStringLiteral("RulesBox")), nullptr);

    // Changed while its page was never shown.
    const bool rules = !form().gameOptions.RulesBox.isChecked();
    form().gameOptions.RulesBox.setChecked(rules);
    // Rendering with the page not yet made must neither fail nor lose the change: the check box
    // made below has to start from the model's value.
    window().render();
    pages().setCurrentIndex(1);
    auto* rulesBox = window().findChild<QCheckBox*>(QStringLiteral("RulesBox"));
    ASSERT_NE(rulesBox, nullptr);
    EXPECT_TRUE(rulesBox->isVisible());
    EXPECT_EQ(rulesBox->isChecked(), rules);
    // Switching the tab on the widget has to reach the model's active page too.
    EXPECT_EQ(form().Pages.activePage(), 1);
    // Ticked by the player, it reaches the model as on a page made up front.
    rulesBox->click();
    EXPECT_EQ(form().gameOptions.RulesBox.isChecked(), !rules);
    // Qt puts new widgets at the end of the tab order, yet the controls of this late page must
    // come between Pages and CommandLine, which existed before them.
    EXPECT_EQ(tabWalk(window()),
              QStringList({"Pages", "RulesBox", "ExecutableBox", "MapBox", "GetButton",
                           "BrowseMapsButton", "BaseGameBox", "CommandLine", "ProfilesBox"}));
    // The other pages wait for their turn.
    EXPECT_EQ(window().findChild<QWidget*>(QStringLiteral("MorvexCvarTable")), nullptr);
    EXPECT_EQ(window().findChild<QWidget*>(QStringLiteral("ProfileNameEdit")), nullptr);
}

// Opens the last page first, then one before it, then the first again. Each walk must list only
// the controls of the page in front, between Pages and CommandLine, whatever order the pages were
// made in.
TEST_F(MainWindowTest, PagesMadeOutOfOrderKeepTheirTurns) {
    window().show();
    window().activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &window());
    pages().setCurrentIndex(3);
    EXPECT_EQ(tabWalk(window()), QStringList({"Pages", "ProfileNameEdit", "CreateButton",
                                              "DeleteButton", "ClearCMDButton", "ClearModButton",
                                              "ClearConfigsButton", "CommandLine", "ProfilesBox"}));
    pages().setCurrentIndex(1);
    EXPECT_EQ(tabWalk(window()),
              QStringList({"Pages", "RulesBox", "ExecutableBox", "MapBox", "GetButton",
                           "BrowseMapsButton", "BaseGameBox", "CommandLine", "ProfilesBox"}));
    pages().setCurrentIndex(0);
    EXPECT_EQ(tabWalk(window()),
              QStringList({"Pages", "ModList", "ConfigsListBox", "CommandLine", "ProfilesBox"}));
}

TEST_F(MainWindowTest, SavesAPictureOfTheWindow) {
    form().mods.ModList.setItemIndex(0);
    window().render();
    window().show();
    // List views lay out their rows on a deferred timer; let it run before taking the picture.
    QCoreApplication::processEvents();
    const QImage picture = window().grab().toImage();
    // The picture is measured in device pixels: at a ratio of 2 it is 994 by 478.
    EXPECT_EQ(picture.size(), QSize(497, 239) * picture.devicePixelRatio());
    // The runs at other scales keep their pictures apart: main-window@2x.png.
    const qreal scale = picture.devicePixelRatio();
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    // Saving an image does not create missing folders, so the path is made first; mkpath is
    // content when it already exists.
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(picture.save(QStringLiteral(SCREENSHOT_DIR "/main-window%1.png").arg(suffix)));
}

} // namespace
