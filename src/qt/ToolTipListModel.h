#pragma once

#include <QStringListModel>
#include <functional>

// A list of texts whose tooltips are asked for only when shown: working one out may read files,
// which a list of tens of thousands of entries must not do for every row up front.
class ToolTipListModel final : public QStringListModel {
public:
    // toolTip gives the tooltip of a row, empty for none.
    ToolTipListModel(std::function<QString(int)> toolTip, QObject* parent);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::function<QString(int)> toolTip;
};
