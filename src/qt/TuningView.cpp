#include "qt/TuningView.h"

#include "qt/ArrowButtons.h"
#include "qt/Placement.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>

namespace {

// The virtual-key codes the value field's handler knows: the four arrows; letters and digits
// share their codes with Qt's; anything else is a key without a code of its own here.
int virtualKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) ||
            (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
            return qtKey;
        return 0;
    }
}

void renderTable(QTableWidget* widget, const ValueTable& table) {
    const QSignalBlocker block(widget);
    widget->setHorizontalHeaderLabels({table.key(0), table.value(0)});
    widget->setRowCount(table.rowCount() - 1);
    for (int row = 1; row < table.rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QString& text = column == 0 ? table.key(row) : table.value(row);
            QTableWidgetItem* item = widget->item(row - 1, column);
            if (!item)
                widget->setItem(row - 1, column, item = new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
        // A stand-in value is drawn in the grey of a placeholder text, in italics.
        QTableWidgetItem* value = widget->item(row - 1, 1);
        const bool placeholder = table.isPlaceholder(row);
        if (value->font().italic() != placeholder) {
            QFont font = value->font();
            font.setItalic(placeholder);
            value->setFont(font);
            value->setForeground(placeholder ? widget->palette().brush(QPalette::PlaceholderText)
                                             : QBrush());
        }
    }
    widget->setCurrentCell(table.currentRow() - 1, 0);
}

} // namespace

void TuningView::create(QWidget* page) {
    morvexCvarTable = place<QTableWidget>(page, "MorvexCvarTable", 3, 0, 238, 113);
    morvexCvarTable->setColumnCount(2);
    morvexCvarTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    morvexCvarTable->setSelectionMode(QAbstractItemView::SingleSelection);
    morvexCvarTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    morvexCvarTable->verticalHeader()->hide();
    morvexCvarTable->verticalHeader()->setDefaultSectionSize(15);
    morvexCvarTable->verticalHeader()->setMinimumSectionSize(15);
    morvexCvarTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The value column takes what the key column leaves, so the two fit side by side whether or
    // not the vertical scroll bar is shown.
    morvexCvarTable->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Qt's least width for a column is the font's widest glyph, which would keep the value column
    // wider than the room left beside the key column.
    morvexCvarTable->horizontalHeader()->setMinimumSectionSize(15);
    morvexCvarTable->setColumnWidth(0, 165);
    morvexCvarInfo = place<QPlainTextEdit>(page, "MorvexCvarInfo", 247, 0, 223, 113);
    morvexCvarInfo->setReadOnly(true);
    morvexCvarInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    morvexCvarInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    morvexCvarInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    morvexLoadButton =
        place<QPushButton>(page, "MorvexLoadButton", QStringLiteral("Load"), 247, 118, 70, 20);
    morvexSaveButton =
        place<QPushButton>(page, "MorvexSaveButton", QStringLiteral("Save"), 323, 118, 70, 20);
    morvexAutoButton =
        place<QPushButton>(page, "MorvexAutoButton", QStringLiteral("Auto"), 399, 118, 70, 20);
    morvexValue = place<QLineEdit>(page, "MorvexValue", 172, 117, 54, 21);
    morvexValue->setReadOnly(true);
    // A field the player cannot type into is drawn in the grey of a button face, not an edit's
    // white.
    QPalette readOnly = morvexValue->palette();
    readOnly.setColor(QPalette::Base, readOnly.color(QPalette::Button));
    morvexValue->setPalette(readOnly);
    morvexUpDown = place<ArrowButtons>(page, "MorvexUpDown", 226, 116, 15, 23);
    morvexTrackBar = place<QSlider>(page, "MorvexTrackBar", 3, 120, 160, 45);
    morvexTrackBar->setOrientation(Qt::Horizontal);
    morvexTrackBar->setPageStep(1);
    // The page shows only the top 20 pixels of the bar's 45, as the game's own window does: with
    // ticks below, the style draws the thumb at the top, where it can be seen; the ticks fall in
    // the hidden part.
    morvexTrackBar->setTickPosition(QSlider::TicksBelow);

    morvexValue->installEventFilter(this);
    connect(morvexLoadButton, &QPushButton::clicked, this, [this] { context.dispatch(load); });
    connect(morvexSaveButton, &QPushButton::clicked, this, [this] { context.dispatch(save); });
    connect(morvexCvarTable, &QTableWidget::cellPressed, this, [this](int row, int column) {
        context.dispatch(
            [this, row, column] { tuning.MorvexCvarTable.userSelect(column, row + 1); });
    });
    connect(morvexCvarTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) {
                if (row >= 0 && row + 1 != tuning.MorvexCvarTable.currentRow())
                    context.dispatch([this, row, column] {
                        tuning.MorvexCvarTable.userSelect(column, row + 1);
                    });
            });
    connect(morvexUpDown, &ArrowButtons::upClicked, this,
            [this] { context.dispatch([this] { clickUpDown(UpDown::Arrow::Next); }); });
    connect(morvexUpDown, &ArrowButtons::downClicked, this,
            [this] { context.dispatch([this] { clickUpDown(UpDown::Arrow::Previous); }); });
    connect(morvexTrackBar, &QSlider::valueChanged, this, [this](int position) {
        context.dispatch([this, position] { tuning.MorvexTrackBar.userMove(position); });
    });
    connect(morvexTrackBar, &QSlider::sliderReleased, this, [this] {
        context.dispatch([this] { tuning.MorvexTrackBar.userMove(morvexTrackBar->value()); });
    });
}

void TuningView::clickUpDown(UpDown::Arrow arrow) {
    // At the end of its range the up-down does not move and reports nothing.
    if (tuning.MorvexUpDown.click(arrow))
        tuning.MorvexUpDownClick(arrow);
}

bool TuningView::eventFilter(QObject* watched, QEvent* event) {
    // The key still reaches the field afterwards; the handler only looks at it.
    if (watched == morvexValue && event->type() == QEvent::KeyPress) {
        const int key = virtualKeyOf(static_cast<QKeyEvent*>(event)->key());
        context.dispatch([this, key] { tuning.MorvexValueKeyDown(key); });
    }
    return QObject::eventFilter(watched, event);
}

void TuningView::render() {
    if (!isCreated())
        return;
    if (context.needsRender(tuning.MorvexValue) && morvexValue->text() != tuning.MorvexValue.text())
        morvexValue->setText(tuning.MorvexValue.text());
    if (context.needsRender(tuning.MorvexCvarInfo))
        morvexCvarInfo->setPlainText(tuning.MorvexCvarInfo.lines().join(u'\n'));
    if (context.needsRender(tuning.MorvexCvarTable))
        renderTable(morvexCvarTable, tuning.MorvexCvarTable);
    if (context.needsRender(tuning.MorvexTrackBar)) {
        const QSignalBlocker block(morvexTrackBar);
        morvexTrackBar->setRange(0, tuning.MorvexTrackBar.maximum());
        morvexTrackBar->setValue(tuning.MorvexTrackBar.position());
    }
    context.renderEnabled(morvexLoadButton, tuning.MorvexLoadButton);
    context.renderEnabled(morvexSaveButton, tuning.MorvexSaveButton);
    context.renderEnabled(morvexAutoButton, tuning.MorvexAutoButton);
}
