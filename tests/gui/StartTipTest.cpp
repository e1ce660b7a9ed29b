// What the Start button tells before it is pressed: the tip with the exact start, and the copy of
// its command line.
#include "gui/WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QToolTip>

namespace {

class StartTip : public MainWindowTest {
protected:
    StartTip() {
        game.write("defrag/a.cfg");
        game.write("defrag/My Settings (copy).cfg");
        game.writeArchive("baseq3/maps.pk3", {"maps/q3dm17.bsp"});
        rebuild();
        window().show();
        find<QComboBox>("ExecutableBox")->setCurrentIndex(0);
        QCoreApplication::processEvents();
    }

    QPushButton* start() { return find<QPushButton>("StartButton"); }

    // Rests the mouse on Start, as the player does, and returns the tip then shown as plain text.
    QString hoverStart() {
        const QPoint at(10, 10);
        QHelpEvent help(QEvent::ToolTip, at, start()->mapToGlobal(at));
        QApplication::sendEvent(start(), &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), start()->toolTip());
        if (!Qt::mightBeRichText(QToolTip::text()))
            return QToolTip::text();
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    }

    QAction* copyAction() {
        for (QAction* action : start()->actions())
            if (action->text() == "Copy command line")
                return action;
        ADD_FAILURE() << "no \"Copy command line\" on Start";
        return nullptr;
    }
};

TEST_F(StartTip, ShowsTheStartAsTheChoicesNowMakeIt) {
    find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
    find<QCheckBox>("RulesBox")->setChecked(false);
    QString tip = hoverStart();
    EXPECT_EQ(tip, form().startPreview());
    EXPECT_EQ(tip, game.pathOf("quake3.exe") + "\n1  set fs_game defrag\n2  (empty)");

    // Typed markup is shown as typed, and each command keeps a line of its own.
    find<QComboBox>("CommandLine")->lineEdit()->setText("set name <b>Big</b> &amp;");
    tip = hoverStart();
    EXPECT_EQ(tip, form().startPreview());
    EXPECT_TRUE(tip.endsWith("\n2  set name <b>Big</b> &amp;")) << tip.toStdString();

    find<QComboBox>("ExecutableBox")->setCurrentIndex(-1);
    EXPECT_EQ(hoverStart(), "Cannot start the game. No game executable is selected");
}

// A path that Qt would take for markup is shown as written all the same.
TEST_F(StartTip, ShowsAProgramNamedLikeATagAsItIsNamed) {
    game.writeExecutable("<b>quake3.exe", "MZ");
    rebuild();
    window().show();
    auto* engines = find<QComboBox>("ExecutableBox");
    engines->setCurrentIndex(engines->findText("<b>quake3.exe"));
    find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
    find<QCheckBox>("RulesBox")->setChecked(false);
    EXPECT_EQ(hoverStart(), game.pathOf("<b>quake3.exe") + "\n1  set fs_game defrag\n2  (empty)");
}

TEST_F(StartTip, TellsWhyAMapWithTooLongANameCannotBeStarted) {
    const QString name(55, u'x');
    game.writeArchive("baseq3/long.pk3", {"maps/" + name + ".bsp"});
    rebuild();
    window().show();
    find<QComboBox>("ExecutableBox")->setCurrentIndex(0);
    find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
    find<QTabWidget>("Pages")->setCurrentIndex(1);
    find<QPushButton>("GetButton")->click();
    auto* maps = find<QComboBox>("MapBox");
    maps->setCurrentIndex(maps->findText(name));
    ASSERT_EQ(form().maps.MapBox.text(), name);
    EXPECT_EQ(hoverStart(), "Cannot start the game. The map \"" + name +
                                "\" has too long a name for the game: \"maps/" + name +
                                ".bsp\" takes 64 bytes, and the game reads at most 63 of a path");
}

TEST_F(StartTip, ContextMenuCopiesTheCommandLine) {
    EXPECT_EQ(start()->contextMenuPolicy(), Qt::ActionsContextMenu);
    find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
    find<QComboBox>("CommandLine")->lineEdit()->setText("set name 'Big Wolf'");
    QAction* copy = copyAction();
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, form().startCommandLine());
    EXPECT_TRUE(copied.endsWith(" +set name ''\\''Big' 'Wolf'\\'''")) << copied.toStdString();
    EXPECT_TRUE(dialogs.shown.isEmpty());

    // Nothing to start: the reason is told, as Start tells it, and the clipboard keeps its text.
    find<QComboBox>("ExecutableBox")->setCurrentIndex(-1);
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copied);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.at(0).text, "Cannot start the game. No game executable is selected.");
}

TEST_F(StartTip, SavesAPictureOfTheTip) {
    find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("defrag")));
    auto* configs = find<QListWidget>("ConfigsListBox");
    ASSERT_EQ(configs->count(), 2);
    configs->item(1)->setCheckState(Qt::Checked);
    find<QComboBox>("CommandLine")->lineEdit()->setText("set name \"Big Wolf\"");
    find<QTabWidget>("Pages")->setCurrentIndex(1);
    find<QPushButton>("GetButton")->click();
    find<QComboBox>("MapBox")->setCurrentIndex(1);
    ASSERT_EQ(form().maps.MapBox.text(), "q3dm17");
    // Start near the top of the screen, so that the tip has the room below it and hides nothing
    // but what lies under the window's bottom edge.
    const QRect screen = window().screen()->geometry();
    window().move(screen.left() + 20, screen.top() + 20 - start()->y());
    QCoreApplication::processEvents();
    hoverStart();
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = widget;
    ASSERT_NE(tip, nullptr);
    // With the rules, two configs and a map, the whole tip is on the screen, at every scale.
    EXPECT_TRUE(screen.contains(tip->geometry())) << tip->width() << "x" << tip->height() << " on "
                                                  << screen.width() << "x" << screen.height();

    // The window and the tip over it, where the screen shows them.
    const QRect area = window().geometry().united(tip->geometry());
    const QImage windowPicture = window().grab().toImage();
    const qreal scale = windowPicture.devicePixelRatio();
    QImage picture(area.size() * scale, QImage::Format_ARGB32);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawImage(window().geometry().topLeft() - area.topLeft(), windowPicture);
    painter.drawImage(tip->geometry().topLeft() - area.topLeft(), tip->grab().toImage());
    painter.end();
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    QDir().mkpath(SCREENSHOT_DIR);
    EXPECT_TRUE(picture.save(QStringLiteral(SCREENSHOT_DIR "/start-tip%1.png").arg(suffix)));
}

} // namespace
