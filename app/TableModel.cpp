/*
 * Adapts the document's table to Qt's item-model interface by mapping model row r and column c to
 * data cell (c + 1, r + 1), so that table row 0 and column 0 serve only as header text. Counts,
 * cell texts and headers are read from the document on each call. Edits go through setData, which
 * writes the store, notifies the views and then calls the cellEdited hook. The owner calls
 * tableReset after the table is replaced or resized, and cellsChanged after texts change in place.
 */
#include "TableModel.h"

#include <limits>

namespace tabrix {

namespace {

// A view can address at most INT_MAX rows; the store itself has no such limit.
int clampToInt(Index n) {
    return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(n);
}

QString fromView(std::u16string_view v) {
    return QString(reinterpret_cast<const QChar *>(v.data()), qsizetype(v.size()));
}

}  // namespace

TableModel::TableModel(Document &doc, QObject *parent) : QAbstractTableModel(parent), m_doc(doc) {}

int TableModel::rowCount(const QModelIndex &parent) const {
    // While gridShown is false both counts are 0, so every view shows an empty grid.
    if (parent.isValid() || !m_doc.gridShown)
        return 0;
    // Minus one drops the header row, so a table that has only its header row reports 0 data rows.
    return clampToInt(m_doc.table.rowCount() - 1);
}

int TableModel::columnCount(const QModelIndex &parent) const {
    if (parent.isValid() || !m_doc.gridShown)
        return 0;
    return clampToInt(m_doc.table.colCount() - 1);
}

QVariant TableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // Qt's index is (row, column) but the store takes (col, row), and both are shifted one past
    // the headers.
    return fromView(m_doc.table.cell(index.column() + 1, index.row() + 1));
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? m_doc.table.cellText(section + 1, 0)
                                         : m_doc.table.cellText(0, section + 1);
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const Index col = index.column() + 1, row = index.row() + 1;
    const QString text = value.toString();
    // Unchanged text still counts as accepted, but nothing is written or emitted and cellEdited is
    // not called, so a no-op edit records nothing.
    if (m_doc.table.cellText(col, row) == text)
        return true;
    m_doc.table.setCell(col, row, text);
    emit dataChanged(index, index);
    if (cellEdited)
        cellEdited(col, row);
    return true;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void TableModel::tableReset() {
    beginResetModel();
    endResetModel();
}

void TableModel::cellsChanged() {
    // With no rows or columns, index(0, 0) would be invalid, so nothing is emitted.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

}  // namespace tabrix
