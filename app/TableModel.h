#pragma once

#include "core/Document.h"

#include <QAbstractTableModel>

#include <functional>

namespace tabrix {

/// The grid's view of the document's table: model row r is data row r + 1, model column c is
/// data column c + 1; header rows and columns come from the table's numbering. Every answer is
/// read from the store in O(1); nothing is cached.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(Document &doc, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    /// Tells the views that the table was replaced or changed in shape.
    void tableReset();
    /// Tells the views that cell texts changed in place (same shape).
    void cellsChanged();

    /// Called after a cell was edited through the model, to record the change.
    std::function<void(Index col, Index row)> cellEdited;

private:
    Document &m_doc;
};

}  // namespace tabrix
