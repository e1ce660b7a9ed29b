#include "qt/ReportBox.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace {

// As large as the message box lets its text grow: at most as wide as a box on this screen may
// be, less the icon beside the text, and as tall as the screen less the room of a title bar, the
// box's margins and its buttons. Past that the text scrolls.
QSize textLimit(const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int boxWidth =
        available.width() <= 1024 ? available.width() : std::min(available.width() - 480, 1000);
    return {std::max(boxWidth - 100, 200), std::max(available.height() - 160, 100)};
}

} // namespace

ReportBox::ReportBox(const QString& caption, const QString& text, QWidget* owner) : QDialog(owner) {
    setWindowTitle(caption);
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ReportIcon"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()
                        ->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));

    view = new QPlainTextEdit(this);
    view->setObjectName(QStringLiteral("ReportText"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Read as a message box's text is: on the box's own background, without a frame or margin,
    // taking the focus only when clicked, so that Return still presses OK.
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->document()->setDocumentMargin(0);
    view->setFocusPolicy(Qt::ClickFocus);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setPlainText(text);
    // Measured with the view's own layout of each line, down to the last one the screen lets it
    // show: the lines of a longer text are laid out as they are scrolled to.
    const QSize limit = textLimit(owner);
    QAbstractTextDocumentLayout* layout = view->document()->documentLayout();
    qreal widest = 0;
    qreal height = 0;
    bool measuredAll = true;
    for (QTextBlock line = view->document()->firstBlock(); line.isValid(); line = line.next()) {
        if (height > limit.height()) {
            measuredAll = false;
            break;
        }
        height += layout->blockBoundingRect(line).height();
        widest = std::max(widest, line.layout()->maximumWidth());
    }
    // A pixel below the last line, or the view takes it for cut. A scroll bar is shown only
    // where the text does not fit: shown where it could, one bar would take the room that then
    // calls for the other. A text that scrolls one way gets the room of that bar the other way;
    // one that scrolls down may hold wider lines further on, and the view, once it has laid its
    // lines out again, counts each line 8 pixels wider than it is.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    constexpr int relaidSlack = 8;
    int tall = qCeil(height) + 1;
    int wide = qCeil(widest) + 1;
    bool scrollsDown = !measuredAll || tall > limit.height();
    const bool scrollsAcross = wide + (scrollsDown ? bar : 0) > limit.width();
    if (scrollsAcross && !scrollsDown) {
        tall += bar;
        scrollsDown = tall > limit.height();
    }
    if (scrollsDown)
        wide += bar + relaidSlack;
    view->setVerticalScrollBarPolicy(scrollsDown ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(scrollsAcross || scrollsDown ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
    view->setFixedSize(std::min(wide, limit.width()), std::min(tall, limit.height()));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(
        style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The message box's arrangement: the icon at the top left, a small gap, the text; the
    // buttons below both.
    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addItem(new QSpacerItem(7, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1, 2, 1);
    grid->addWidget(view, 0, 2, 1, 1, Qt::AlignVCenter | Qt::AlignLeft);
    grid->addWidget(buttons, 2, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

QString ReportBox::text() const {
    return view->toPlainText();
}

void ReportBox::showEvent(QShowEvent* event) {
    // Screen readers announce an error box as the toolkit's message box announces itself.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QDialog::showEvent(event);
}
