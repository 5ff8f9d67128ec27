#include "MainWindow.h"

#include "FileController.h"
#include "GuiPort.h"
#include "TableModel.h"
#include "core/FileCommands.h"
#include "core/IniFile.h"
#include "dialogs/ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

constexpr int kPanelWidths[6] = {240, 80, 100, 100, 60, 80};

QFont toQFont(const FontSpec &spec) {
    QFont f(spec.name);
    f.setPixelSize(spec.height < 0 ? -spec.height : std::max(1, spec.height));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeOut);
    return f;
}

FontSpec fromQFont(const QFont &f, FontSpec spec) {
    spec.name = f.family();
    if (f.pixelSize() > 0)
        spec.height = -f.pixelSize();
    spec.bold = f.bold();
    spec.italic = f.italic();
    spec.underline = f.underline();
    spec.strikeOut = f.strikeOut();
    return spec;
}

}  // namespace

MainWindow::MainWindow(const MainWindowOptions &options, QWidget *parent)
    : QMainWindow(parent),
      m_options(options),
      m_args(StartupArgs::parse(options.args)),
      m_commands(new CommandRegistry(this)),
      m_menus(new MenuBuilder(this, *m_commands)),
      m_guiPort(std::make_unique<GuiPort>(this)) {
    setObjectName(QStringLiteral("Tfrm_Main"));
    m_port = m_guiPort.get();
    m_guiPort->setStatusHandler([this](const QString &t) { setStatusText(t); });
    if (m_options.executable.isEmpty())
        m_options.executable = QCoreApplication::applicationFilePath();

    buildView();
    buildStatusBar();
    loadSettings();
    m_doc.resetTable();
    applySettings();
    m_files = new FileController(*this);
    bindViewCommands();
    refreshView();
    showTitle({});
    m_commands->action(Cmd::FileSaveAs1)->setEnabled(false);
    if (m_args.newWindow)
        move(pos() + QPoint(25, 25));
    setAcceptDrops(true);
}

MainWindow::~MainWindow() = default;

void MainWindow::setPort(UserPort *port) {
    m_port = port ? port : m_guiPort.get();
}

TableLook MainWindow::look() const {
    return {m_settings.table.backColor, m_grid->font().toString()};
}

void MainWindow::buildView() {
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_editBarPanel = new QFrame(central);
    m_editBarPanel->setObjectName(QStringLiteral("pnl_EditBar"));
    m_editBarPanel->setFrameShape(QFrame::Panel);
    m_editBarPanel->setFrameShadow(QFrame::Sunken);
    m_editBarPanel->setFixedHeight(22);
    auto *barLayout = new QHBoxLayout(m_editBarPanel);
    barLayout->setContentsMargins(1, 1, 1, 1);
    barLayout->setSpacing(0);
    m_editBar = new QLineEdit(m_editBarPanel);
    m_editBar->setObjectName(QStringLiteral("edt_CSV"));
    m_editBar->setFrame(false);
    m_editBar->setEnabled(false);
    barLayout->addWidget(m_editBar);
    auto *selAll = new QToolButton(m_editBarPanel);
    selAll->setObjectName(QStringLiteral("btn_SelAl"));
    selAll->setAutoRaise(true);
    selAll->setFixedSize(19, 19);
    selAll->setDefaultAction(m_commands->action(Cmd::act_SelAl));
    barLayout->addWidget(selAll);
    layout->addWidget(m_editBarPanel);

    m_model = new TableModel(m_doc, this);
    m_grid = new QTableView(central);
    m_grid->setObjectName(QStringLiteral("sgr_CSV"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setHighlightSections(true);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);

    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (m_doc.gridShown)
            m_menus->gridContextMenu()->popup(m_grid->viewport()->mapToGlobal(p));
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { currentCellChanged(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { syncSelectionFromView(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (!m_syncing)
                    m_doc.table.setColWidth(section + 1, size);
            });
    connect(m_editBar, &QLineEdit::textEdited, this, &MainWindow::editBarEdited);
    m_model->cellEdited = [this](Index, Index) {
        RecordChange(m_doc, look());
        if (!m_editBar->hasFocus())
            m_editBar->setText(m_doc.table.cellText(m_doc.sel.col, m_doc.sel.row));
    };
}

void MainWindow::buildStatusBar() {
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFixedWidth(kPanelWidths[i]);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addWidget(label);
        m_panels[std::size_t(i)] = label;
    }
    bar->addWidget(new QWidget(bar), 1);
}

void MainWindow::loadSettings() {
    // TABRIX_SETTINGS_DIR points a copy of the program at another settings folder.
    if (m_options.settingsDir.isEmpty())
        m_options.settingsDir =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("TABRIX_SETTINGS_DIR"));
    m_paths = m_options.settingsDir.isEmpty()
                  ? SettingsPaths::forExecutable(QCoreApplication::applicationDirPath(),
                                                 QProcessEnvironment::systemEnvironment())
                  : SettingsPaths::choose(m_options.settingsDir, true, {}, {});
    IniFile ini(m_paths.iniFile());
    ini.load();
    m_settings = LoadSettings(ini);
    m_tableFont = ReadFontFile(m_paths.tableFontFile());
    m_headerFont = ReadFontFile(m_paths.headerFontFile());
    m_printFont = ReadFontFile(m_paths.printFontFile());
}

void MainWindow::applySettings() {
    const FormSettings &form = m_settings.form;
    setGeometry(form.left, form.top, form.width, form.height);
    if (form.maxmized)
        setWindowState(windowState() | Qt::WindowMaximized);
    m_menus->toolBar()->setVisible(form.toolBar);
    m_editBarPanel->setVisible(form.editBar);
    statusBar()->setVisible(form.statusBar);

    const FileSettings &file = m_settings.file;
    m_doc.currentOpenCharSet = file.currentOpenCharSet;
    m_doc.defaultOpenCharSet = file.defaultOpenCharSet;
    m_doc.currentDelimiter = file.currentDelimiter;
    m_doc.currentSaveFormat = file.currentSaveFormat;
    m_doc.defaultSaveFormat = file.defaultSaveFormat;
    m_doc.currentSaveCharSet = file.currentSaveCharSet;
    m_doc.defaultSaveCharSet = file.defaultSaveCharSet;
    m_doc.nlCodeFormat = file.nlCodeFormat;
    m_doc.delEndOfKugiri = file.delEndOfKugiri;

    const TableSettings &table = m_settings.table;
    m_doc.defaults = {table.colWidth, table.fixedColWidth, table.headerFirstNum};
    m_doc.undo.setDepth(table.undo);
    m_doc.resetTable();
    const Cmd align = table.align == 2   ? Cmd::act_CenterPos
                      : table.align == 3 ? Cmd::act_RightPos
                                         : Cmd::act_LeftPos;
    m_commands->action(align)->setChecked(true);

    m_grid->setFont(toQFont(m_tableFont));
    m_grid->horizontalHeader()->setFont(toQFont(m_headerFont));
    m_grid->verticalHeader()->setFont(toQFont(m_headerFont));
    const int rowHeight = std::max(QFontMetrics(toQFont(m_headerFont)).height(),
                                   QFontMetrics(toQFont(m_tableFont)).height()) +
                          5;
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->verticalHeader()->setMinimumSectionSize(std::min(rowHeight, 10));
}

void MainWindow::saveSettings() {
    FormSettings &form = m_settings.form;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    form.left = normal.left();
    form.top = normal.top();
    form.width = normal.width();
    form.height = normal.height();
    form.maxmized = isMaximized();
    form.toolBar = m_menus->toolBar()->isVisibleTo(this);
    form.editBar = m_editBarPanel->isVisibleTo(this);
    form.statusBar = statusBar()->isVisibleTo(this);

    FileSettings &file = m_settings.file;
    file.currentOpenCharSet = m_doc.currentOpenCharSet;
    file.defaultOpenCharSet = m_doc.defaultOpenCharSet;
    file.currentDelimiter = m_doc.currentDelimiter;
    file.currentSaveFormat = m_doc.currentSaveFormat;
    file.defaultSaveFormat = m_doc.defaultSaveFormat;
    file.currentSaveCharSet = m_doc.currentSaveCharSet;
    file.defaultSaveCharSet = m_doc.defaultSaveCharSet;
    file.nlCodeFormat = m_doc.nlCodeFormat;
    file.delEndOfKugiri = m_doc.delEndOfKugiri;
    if (!file.normalTB) {
        QStringList ids;
        for (int id : m_menus->toolBarLayout())
            ids << QString::number(id);
        m_settings.toolBar.button = ids.join(u',');
    }

    m_paths.ensureDir();
    IniFile ini(m_paths.iniFile());
    ini.load();
    SaveSettings(m_settings, ini);
    if (!ini.UpdateFile())
        ReportPlatformError(*m_port, ini.errorString());
    m_tableFont = fromQFont(m_grid->font(), m_tableFont);
    WriteFontFile(m_paths.tableFontFile(), m_tableFont, kTableFontObject);
    WriteFontFile(m_paths.headerFontFile(), m_headerFont, kHeaderFontObject);
    WriteFontFile(m_paths.printFontFile(), m_printFont, kPrintFontObject);
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_files->rebuildRecentMenus();
    m_defaultToolBar = m_menus->toolBarLayout();
    QMetaObject::invokeMethod(this, &MainWindow::startup, Qt::QueuedConnection);
}

void MainWindow::startup() {
    // A customised toolbar replaces the built-in one.
    if (!m_settings.file.normalTB) {
        setStatusText(QStringLiteral("ツールバー再設定中"));
        std::vector<int> layout;
        for (const QString &id : m_settings.toolBar.button.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = id.trimmed().toInt(&ok);
            if (ok)
                layout.push_back(n);
        }
        if (!layout.empty())
            m_menus->rebuildToolBar(layout);
        setStatusText({});
    }
    // A copy started for another window's file comes to the front by itself.
    if (m_args.newWindow) {
        raise();
        activateWindow();
    }
    if (!m_args.path.isEmpty() && m_files->openPath(m_args.path, false) && m_args.saveLock) {
        m_doc.saveLock = m_args.saveLock;
        showSaveLock();
    }
    emit startupDone();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    if (!ConfirmSave(m_doc, *m_port, *m_files)) {
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape)
        m_guiPort->requestCancel();
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::event(QEvent *event) {
    // Command hints go to panel 0 rather than over the panels.
    if (event->type() == QEvent::StatusTip) {
        setStatusText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    m_files->dropFile(urls.first().toLocalFile(), shift);
}

void MainWindow::applyColumnWidths() {
    QHeaderView *h = m_grid->horizontalHeader();
    h->setDefaultSectionSize(m_doc.table.defaultColWidth());
    for (Index c = 1; c < m_doc.table.colCount() && c - 1 < h->count(); ++c)
        if (h->sectionSize(int(c - 1)) != m_doc.table.colWidth(c))
            h->resizeSection(int(c - 1), m_doc.table.colWidth(c));
    m_grid->verticalHeader()->setFixedWidth(m_doc.table.colWidth(0));
}

void MainWindow::refreshView() {
    m_syncing = true;
    m_model->tableReset();
    m_grid->setVisible(m_doc.gridShown);
    m_editBar->setEnabled(m_doc.gridShown);
    if (m_doc.gridShown) {
        applyColumnWidths();
        selectCell(m_doc.sel.col, m_doc.sel.row);
        m_panels[1]->setText(QStringLiteral("選択モード"));
        showCurrentCellPosition();
        showSelectionCount();
    } else {
        m_editBar->clear();
        for (int i = 1; i < 6; ++i)
            m_panels[std::size_t(i)]->clear();
    }
    showSaveLock();
    m_commands->action(Cmd::act_Encryption)->setChecked(m_doc.encryption);
    m_syncing = false;
}

void MainWindow::refreshCells() {
    m_model->cellsChanged();
    m_editBar->setText(m_doc.table.cellText(m_doc.sel.col, m_doc.sel.row));
}

void MainWindow::showTitle(const QString &path) {
    const WindowTitle t = SetTitle(m_doc, path);
    m_appTitle = t.application;
    setWindowTitle(t.caption);
}

void MainWindow::showSaveLock() {
    m_panels[4]->setText(m_doc.saveLock ? QStringLiteral("保存不可") : QString());
}

void MainWindow::setStatusText(const QString &text) {
    m_panels[0]->setText(text);
    m_panels[0]->repaint();
}

void MainWindow::selectCell(Index col, Index row) {
    m_doc.selectCell(col, row);
    if (!m_doc.gridShown)
        return;
    const bool syncing = m_syncing;
    m_syncing = true;
    const QModelIndex index = m_model->index(int(row - 1), int(col - 1));
    m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_syncing = syncing;
    m_editBar->setText(m_doc.table.cellText(col, row));
    showCurrentCellPosition();
    showSelectionCount();
}

int MainWindow::editMode() const {
    if (m_editBar->hasFocus())
        return 3;
    // The in-cell editor is a child of the grid that holds the focus.
    const QWidget *focus = QApplication::focusWidget();
    if (focus && focus != m_grid && m_grid->isAncestorOf(focus))
        return 2;
    return 1;
}

void MainWindow::currentCellChanged() {
    const QModelIndex cur = m_grid->currentIndex();
    if (!cur.isValid() || m_syncing)
        return;
    m_doc.sel.col = cur.column() + 1;
    m_doc.sel.row = cur.row() + 1;
    m_doc.lastSelectedCol = m_doc.sel.col;
    m_doc.lastSelectedRow = m_doc.sel.row;
    m_editBar->setText(m_doc.table.cellText(m_doc.sel.col, m_doc.sel.row));
    showCurrentCellPosition();
}

void MainWindow::syncSelectionFromView() {
    if (m_syncing)
        return;
    const QItemSelection sel = m_grid->selectionModel()->selection();
    if (sel.isEmpty())
        return;
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (const QItemSelectionRange &r : sel) {
        left = std::min(left, r.left());
        top = std::min(top, r.top());
        right = std::max(right, r.right());
        bottom = std::max(bottom, r.bottom());
    }
    m_doc.sel.left = left + 1;
    m_doc.sel.top = top + 1;
    m_doc.sel.right = right + 1;
    m_doc.sel.bottom = bottom + 1;
    // The count follows once the selection has settled (`UM_SELCOUNT`).
    QMetaObject::invokeMethod(this, &MainWindow::showSelectionCount, Qt::QueuedConnection);
}

void MainWindow::showSelectionCount() {
    if (!m_doc.gridShown)
        return;
    m_panels[5]->setText(QStringLiteral("選択セル数：") +
                         QString::number(m_doc.selectedCellCount()));
}

void MainWindow::showCurrentCellPosition() {
    if (!m_doc.gridShown)
        return;
    const Table &t = m_doc.table;
    m_panels[3]->setText(t.cellText(0, m_doc.sel.row) + QStringLiteral("行 ") +
                         t.cellText(m_doc.sel.col, 0) + QStringLiteral("列"));
}

void MainWindow::editBarEdited(const QString &text) {
    if (!m_doc.gridShown)
        return;
    m_model->setData(m_model->index(int(m_doc.sel.row - 1), int(m_doc.sel.col - 1)), text,
                     Qt::EditRole);
}

void MainWindow::bindViewCommands() {
    m_commands->setEditStateSource([this] {
        return EditState{editMode(), m_editBar->hasSelectedText()};
    });
    m_commands->bind(
        Cmd::FileExit1, [this] { close(); }, [] { return true; });
    m_commands->bind(
        Cmd::act_SelAl, [this] { m_editBar->selectAll(); }, [this] { return m_doc.gridShown; });
    m_commands->bind(
        Cmd::act_Undo,
        [this] {
            if (editMode() == 3) {
                m_editBar->undo();
                return;
            }
            TableLook lk = look();
            if (m_doc.undo.undo(m_doc.table, lk, m_doc.sel, *m_port) ==
                UndoHistory::Result::Restored) {
                m_doc.dataModified = true;
                refreshView();
            }
        },
        [this] { return m_doc.gridShown && (editMode() != 1 || m_doc.undo.canUndo()); });
    m_commands->bind(
        Cmd::act_Redo,
        [this] {
            TableLook lk = look();
            if (m_doc.undo.redo(m_doc.table, lk, m_doc.sel, *m_port) ==
                UndoHistory::Result::Restored) {
                m_doc.dataModified = true;
                refreshView();
            }
        },
        [this] { return m_doc.gridShown && m_doc.undo.canRedo(editMode()); });
}

}  // namespace tabrix
