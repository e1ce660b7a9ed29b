#include "qt/ToolTipListModel.h"

#include <exception>

ToolTipListModel::ToolTipListModel(std::function<QString(int)> toolTip, QObject* parent)
    : QStringListModel(parent), toolTip(std::move(toolTip)) {}

QVariant ToolTipListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::ToolTipRole)
        return QStringListModel::data(index, role);
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Asked for from inside Qt's event handling, where an exception must not arrive; a tooltip
    // that cannot be worked out is simply not shown.
    try {
        const QString text = toolTip(index.row());
        return text.isEmpty() ? QVariant() : QVariant(text);
    } catch (const std::exception&) {
        return {};
    }
}
