// The error report's box: the whole text beside the error icon with one OK button, every line
// whole while it fits on the screen, scrolling inside the screen past that, closed with Return,
// and opened at once however many archives it names.
#include "qt/ReportBox.h"

#include "gui/AnswerProbe.h"
#include "qt/QtDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// What Get reports when that many archives cannot be read and one more whose line is the
// longest. Short enough to fit beside the icon on the offscreen screen at twice the scale.
QString unreadable(int archives) {
    QString text = QStringLiteral("Some map archives could not be read:");
    for (int i = 0; i < archives; ++i)
        text += QStringLiteral("\n/q3/map%1.pk3: Not a zip archive").arg(i, 5, 10, QChar(u'0'));
    return text + QStringLiteral("\n/q3/the-longest.pk3: Cut short.");
}

QPlainTextEdit* textOf(ReportBox& box) {
    auto* view = box.findChild<QPlainTextEdit*>(QStringLiteral("ReportText"));
    EXPECT_NE(view, nullptr);
    return view;
}

void showAndDraw(ReportBox& box) {
    box.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();
}

// Where the view draws the start and the end of the line, in its viewport.
QRect lineStart(QPlainTextEdit& view, const QTextBlock& line) {
    QTextCursor cursor(line);
    return view.cursorRect(cursor);
}
QRect lineEnd(QPlainTextEdit& view, const QTextBlock& line) {
    QTextCursor cursor(line);
    cursor.movePosition(QTextCursor::EndOfBlock);
    return view.cursorRect(cursor);
}

} // namespace

TEST(ReportBox, ShowsTheWholeTextWithTheCaptionTheErrorIconAndOneDefaultOkButton) {
    const QString text = unreadable(3);
    ReportBox box(QStringLiteral("Tarvolin"), text, nullptr);
    showAndDraw(box);

    EXPECT_EQ(box.windowTitle(), QStringLiteral("Tarvolin"));
    EXPECT_EQ(box.text(), text);
    QPlainTextEdit* view = textOf(box);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(view->textInteractionFlags() & Qt::TextSelectableByMouse);
    const auto* icon = box.findChild<QLabel*>(QStringLiteral("ReportIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_LT(icon->geometry().right(), view->geometry().left());
    const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.front()->text().remove(u'&'), QStringLiteral("OK"));
    EXPECT_TRUE(buttons.front()->isDefault());
    EXPECT_GT(buttons.front()->mapTo(&box, QPoint(0, 0)).y(), view->geometry().bottom());
}

// Every line is drawn whole, its end inside the view, and no scroll bar stands in the way.
class ReportThatFits : public testing::TestWithParam<int> {};

TEST_P(ReportThatFits, ShowsEveryLineWholeWithoutScrolling) {
    ReportBox box(QStringLiteral("Tarvolin"), unreadable(GetParam()), nullptr);
    showAndDraw(box);
    QPlainTextEdit* view = textOf(box);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    const QRect shown = view->viewport()->rect();
    int lines = 0;
    for (QTextBlock line = view->document()->firstBlock(); line.isValid(); line = line.next()) {
        ++lines;
        const QRect start = lineStart(*view, line);
        const QRect end = lineEnd(*view, line);
        EXPECT_TRUE(shown.contains(start))
            << "line " << lines << " starts at " << start.x() << "," << start.y();
        EXPECT_TRUE(shown.contains(end))
            << "line " << lines << " ends at " << end.right() << "," << end.bottom() << ", outside "
            << shown.width() << "x" << shown.height();
    }
    EXPECT_EQ(lines, GetParam() + 2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box.height(), screen.height());
}

// Nothing between the first line and the last, a few, and as many as fill most of what the
// offscreen screen of 600 pixels leaves the text at twice the scale.
INSTANTIATE_TEST_SUITE_P(Lengths, ReportThatFits, testing::Values(0, 2, 6));

TEST(ReportBox, AReportTallerThanTheScreenScrollsInsideTheScreenAndShowsWholeLines) {
    ReportBox box(QStringLiteral("Tarvolin"), unreadable(3000), nullptr);
    showAndDraw(box);
    QPlainTextEdit* view = textOf(box);
    ASSERT_NE(view, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box.height(), screen.height());
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    // The scroll bar takes room of its own beside the lines: they need not scroll sideways.
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    QScrollBar* down = view->verticalScrollBar();
    down->setValue(down->maximum());
    QCoreApplication::processEvents();
    const QTextBlock last = view->document()->lastBlock();
    const QRect shown = view->viewport()->rect();
    EXPECT_TRUE(shown.contains(lineStart(*view, last)));
    EXPECT_TRUE(shown.contains(lineEnd(*view, last)));
}

TEST(ReportBox, ALineWiderThanTheScreenScrollsSidewaysInsideTheScreen) {
    const QString wide =
        QStringLiteral("/q3/") + QString(400, u'x') + QStringLiteral(".pk3: Cut short.");
    ReportBox box(QStringLiteral("Tarvolin"), unreadable(1) + u'\n' + wide, nullptr);
    showAndDraw(box);
    QPlainTextEdit* view = textOf(box);
    ASSERT_NE(view, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(box.width(), screen.width());
    EXPECT_TRUE(view->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    // Every line is there to scroll to, the last one above the scroll bar.
    const QRect shown = view->viewport()->rect();
    EXPECT_TRUE(shown.contains(lineStart(*view, view->document()->lastBlock())));
    QScrollBar* across = view->horizontalScrollBar();
    across->setValue(across->maximum());
    QCoreApplication::processEvents();
    // Scrolled to its end, the line ends at the view's edge at the latest: a pixel past it when
    // the view's range drops the fraction of a pixel of the line's width.
    const QRect end = lineEnd(*view, view->document()->lastBlock());
    EXPECT_LE(end.left(), shown.width() + 1)
        << "the line ends " << end.left() - shown.width() << " pixels past the view";
    EXPECT_GE(end.left(), shown.width() * 3 / 4);
}

TEST(ReportBox, ReturnClosesTheReportAlsoOnceItsTextWasClicked) {
    for (const bool textClicked : {false, true}) {
        ReportBox box(QStringLiteral("Tarvolin"), unreadable(2), nullptr);
        showAndDraw(box);
        QWidget* target = box.focusWidget();
        if (textClicked) {
            QPlainTextEdit* view = textOf(box);
            ASSERT_NE(view, nullptr);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            target = view;
        }
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target == textOf(box), textClicked);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_FALSE(box.isVisible()) << "text clicked: " << textClicked;
        EXPECT_EQ(box.result(), QDialog::Accepted);
    }
}

// The error report as the window shows it. A message box lays its text out several times over
// before it shows: twenty thousand lines kept the window from answering for seconds.
TEST(ReportBox, TheErrorReportOfTwentyThousandArchivesOpensWithoutFreezingTheWindow) {
    const QString text = unreadable(20000);
    QtDialogs dialogs;
    AnswerProbe probe;
    QString shown;
    // Closed as the player closes it, once it is up and a few ticks have passed.
    QTimer close;
    close.setInterval(20);
    QElapsedTimer up;
    QObject::connect(&close, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!up.isValid()) {
            up.start();
        } else if (up.elapsed() > 200) {
            if (const auto* report = qobject_cast<ReportBox*>(box))
                shown = report->text();
            box->accept();
        }
    });
    close.start();
    bool done = false;
    QTimer::singleShot(60, [&] {
        dialogs.showError(text);
        done = true;
    });
    ASSERT_TRUE(probe.pumpUntil([&] { return done; }));
    const qint64 silence = probe.longestSilenceMs();
    std::printf("longest without an answer: %lld ms\n", static_cast<long long>(silence));
    EXPECT_LT(silence, frozenWindowMs);
    EXPECT_EQ(shown, text);
}
