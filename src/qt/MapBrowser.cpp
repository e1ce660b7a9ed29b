/*
 * Runs a dialog that lists maps in a table under a filter line and hands the chosen one back to
 * the application. The table reads its rows through the model, which reads them from the list, so
 * once the table is attached, changes to the list go through changeRows, which resets the model
 * around them. Keys from the filter and the table pass through eventFilter, which picks the
 * current row or moves it. A pick goes through the context's dispatch, and then the dialog closes.
 */
#include "qt/MapBrowser.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

MapBrowser::MapBrowser(MapChoice& maps, ViewContext& context, QWidget* parent)
    : QDialog(parent), maps(maps), context(context), list(maps), model(list, maps.art, this) {
    setObjectName(QStringLiteral("MapBrowser"));
    setWindowTitle(QStringLiteral("Maps"));
    setSizeGripEnabled(true);
    // Filled before the table gets the model, so no view has to be told of these rows by a reset.
    list.load();

    filter = new QLineEdit(this);
    filter->setObjectName(QStringLiteral("MapFilter"));
    filter->setPlaceholderText(QStringLiteral("Type part of a map's name or title"));
    filter->setClearButtonEnabled(true);

    table = new QTableView(this);
    table->setObjectName(QStringLiteral("MapTable"));
    table->setModel(&model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->setShowGrid(false);
    table->setIconSize(MapBrowserModel::thumbnailSize);
    // Rows of one fixed height: tens of thousands of rows are laid out without asking any of
    // them its size.
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(MapBrowserModel::thumbnailSize.height() + 4);
    QHeaderView* columns = table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    columns->resizeSection(MapBrowserModel::Picture, MapBrowserModel::thumbnailSize.width() + 8);
    columns->resizeSection(MapBrowserModel::Name, 130);
    columns->resizeSection(MapBrowserModel::Title, 190);
    columns->resizeSection(MapBrowserModel::Kinds, 100);

    auto* count = new QLabel(this);
    count->setObjectName(QStringLiteral("MapCount"));
    // The total leaves out one MapBox entry: 501 entries read as "of 500 maps". The modelReset
    // connection below runs this again after each filter change or title refresh.
    const auto showCount = [this, count] {
        count->setText(
            QStringLiteral("%1 of %2 maps").arg(list.count()).arg(this->maps.MapBox.count() - 1));
    };
    showCount();
    connect(&model, &QAbstractItemModel::modelReset, count, showCount);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter);
    layout->addWidget(table, 1);
    layout->addWidget(count);
    resize(780, 520);

    filter->installEventFilter(this);
    table->installEventFilter(this);
    // Capturing text by reference holds only because the change runs before changeRows returns.
    connect(filter, &QLineEdit::textChanged, this,
            [this](const QString& text) { changeRows([this, &text] { list.setFilter(text); }); });
    connect(table, &QAbstractItemView::doubleClicked, this, [this] { pickCurrent(); });
    // Titles are read after the list; the filter then also finds maps by them.
    connect(&maps.art, &MapArt::titlesReady, this,
            [this] { changeRows([this] { list.refreshTitles(); }); });

    // A negative row, for a selection the list does not show, becomes row 0.
    makeCurrent(std::max(0, list.rowOfMapIndex(maps.MapBox.itemIndex())));
    filter->setFocus();
}

void MapBrowser::changeRows(const std::function<void()>& how) {
    const QModelIndex current = table->currentIndex();
    // Remembered by map index, since a row number may mean another map after the change: map 40
    // may move from row 5 to row 2. Read before the reset, which clears the table's current index.
    const int mapIndex = current.isValid() ? list.mapIndex(current.row()) : -1;
    model.change(how);
    makeCurrent(std::max(0, list.rowOfMapIndex(mapIndex)));
}

void MapBrowser::makeCurrent(int row) {
    // With no rows even row 0 is out of range, so nothing becomes current and pickCurrent then
    // does nothing.
    if (row >= list.count())
        return;
    const QModelIndex index = model.index(row, MapBrowserModel::Name);
    table->setCurrentIndex(index);
    table->scrollTo(index);
}

void MapBrowser::pickCurrent() {
    const QModelIndex current = table->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    context.dispatch([this, row] { list.pick(row); });
    accept();
}

bool MapBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || (watched != filter && watched != table))
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pickCurrent();
        // Returning true ends the key here, so neither the watched widget nor the dialog's own
        // Enter handling acts on it as well.
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The filter keeps the keyboard; the list moves.
        if (watched == filter) {
            // The sent event passes through this filter again with the table as watched; it then
            // falls through to the base class, and the table moves its current row.
            QCoreApplication::sendEvent(table, event);
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
