#pragma once

#include "core/Table.h"

#include <QObject>
#include <QString>

class QFrame;
class QKeyEvent;
class QLineEdit;

namespace tabrix {

class CsvGrid;
class MainWindow;
struct TableLook;

/// The grid's side of the main window: the edit bar and its change handling, the status
/// panels the view keeps (edit mode, current cell, selected-cell count), the input-method
/// indicator, undo steps of edited cells, the undo and redo commands and the hooks the grid
/// calls (column fitting, jumping).
class GridController : public QObject {
    Q_OBJECT
public:
    GridController(MainWindow &window, CsvGrid *grid, QLineEdit *editBar, QFrame *editBarPanel);

    /// Brings grid, edit bar and panels up to date after the table was replaced or reshaped.
    void refreshView();
    /// After cell texts changed in place: repaint, and the edit bar shows the current cell.
    void refreshCells();
    /// Makes (col, row) the current and only selected cell.
    void selectCell(Index col, Index row);
    int editMode() const;

    /// `SetEditBarChangeHandling`: while off, text put into the edit bar is no edit.
    void setEditBarChangeHandling(bool on) { m_barHandling = on; }
    /// `ShowSelectionCount` and `ShowCurrentCellPosition` (status panels 5 and 3).
    void showSelectionCount();
    void showCurrentCellPosition();
    /// `UpdateImeIndicator`: shows whether the input method is composing; returns it.
    bool updateImeIndicator();
    /// `FitColumnWidths` of columns first..last with the hourglass and "列幅調整中".
    void fitColumnWidths(Index first, Index last);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void bindCommands();
    void connectGrid();
    void cellSelected();
    void selectionChanged();
    void showEditMode(int mode);
    void setEditBarText(const QString &text);
    void editBarTextChanged(const QString &text);
    bool editBarKey(QKeyEvent *e);
    void recordCellEdit();
    void undo();
    void redo();
    void restored(const TableLook &look);

    MainWindow &m_w;
    CsvGrid *m_grid;
    QLineEdit *m_editBar;
    QFrame *m_editBarPanel;
    bool m_barHandling = false;
    bool m_barComposing = false;
    bool m_countPending = false;
};

}  // namespace tabrix
