/*
 * Builds the main window and carries its settings across runs. The constructor creates the command
 * registry, menus and GUI port. It then lays out the edit bar, grid and six status panels, loads
 * the settings and font files and applies them to the window, document and grid. Only after that
 * does it create the file controller and bind commands. Settings come in through `loadSettings`
 * and `applySettings` and go out at close through `saveSettings`, with `syncFileOptions` copying
 * the file options in either direction. Work that needs the window on screen runs once in
 * `startup`, queued from the first show event.
 */
#include "MainWindow.h"

#include "CsvGrid.h"
#include "FileController.h"
#include "GridController.h"
#include "GuiPort.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tabrix {

namespace {

// Fixed pixel widths of status panels 0 to 5, in the order they are added.
constexpr int kPanelWidths[6] = {240, 80, 100, 100, 60, 80};

// A negative height is used as its magnitude in pixels, and a positive one directly with a floor
// of 1: -12 and 12 both give 12 pixels, and 0 gives 1.
QFont toQFont(const FontSpec &font) {
    QFont f(font.name);
    f.setPixelSize(font.height < 0 ? -font.height : std::max(1, font.height));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    return f;
}

// Starts from the given spec so fields that QFont does not hold, such as the colour, are kept. The
// height is replaced (stored negative) only when the font has a pixel size; otherwise the old
// height stays.
FontSpec fromQFont(const QFont &f, FontSpec font) {
    font.name = f.family();
    if (f.pixelSize() > 0)
        font.height = -f.pixelSize();
    font.bold = f.bold();
    font.italic = f.italic();
    font.underline = f.underline();
    font.strikeOut = f.strikeOut();
    return font;
}

/// Stored font families from Windows systems are kept as they are and drawn with an installed
/// Japanese font.
void substituteWindowsFonts() {
    // The static initialiser makes the substitutions run once per process, however many windows
    // are built.
    static const bool done = [] {
        const QStringList japanese{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic"),
                                   QStringLiteral("VL PGothic")};
        for (const QString &family : {QStringLiteral("MS UI Gothic"), QStringLiteral("MS Gothic"),
                                      QStringLiteral("MS PGothic"), QStringLiteral("ＭＳ ゴシック"),
                                      QStringLiteral("ＭＳ Ｐゴシック")})
            QFont::insertSubstitutions(family, japanese);
        return true;
    }();
    (void)done;
}

/// The window-wide file options live in the document while the program runs and in the
/// settings file between runs; copies them one way or the other.
void syncFileOptions(FileSettings &file, Document &doc, bool toDocument) {
    auto pair = [toDocument](auto &setting, auto &live) {
        if (toDocument)
            live = setting;
        else
            setting = live;
    };
    pair(file.currentOpenCharSet, doc.currentOpenCharSet);
    pair(file.defaultOpenCharSet, doc.defaultOpenCharSet);
    pair(file.currentDelimiter, doc.currentDelimiter);
    pair(file.currentSaveFormat, doc.currentSaveFormat);
    pair(file.defaultSaveFormat, doc.defaultSaveFormat);
    pair(file.currentSaveCharSet, doc.currentSaveCharSet);
    pair(file.defaultSaveCharSet, doc.defaultSaveCharSet);
    pair(file.nlCodeFormat, doc.nlCodeFormat);
    pair(file.delEndOfKugiri, doc.delEndOfKugiri);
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
    // The port starts as the GUI port; `setPort` can replace it, and passing null brings this one
    // back.
    m_port = m_guiPort.get();
    m_guiPort->setStatusHandler([this](const QString &t) { setStatusText(t); });
    if (m_options.executable.isEmpty())
        m_options.executable = QCoreApplication::applicationFilePath();

    substituteWindowsFonts();
    buildView();
    buildStatusBar();
    // Settings are loaded only after `buildView`, because `applySettings` sets fonts on the grid
    // and visibility on the edit bar panel that must already exist.
    loadSettings();
    m_doc.resetTable();
    applySettings();
    // The file controller is created once the view exists and the settings are applied;
    // `showEvent` later relies on it for the recent-file menus.
    m_files = new FileController(*this);
    bindViewCommands();
    refreshView();
    showTitle({});
    m_commands->action(Cmd::FileSaveAs1)->setEnabled(false);
    // A window started for another window's file is shifted 25 pixels right and down from its
    // stored position.
    if (m_args.newWindow)
        move(pos() + QPoint(25, 25));
    setAcceptDrops(true);
}

MainWindow::~MainWindow() {
    // The grid and the edit bar refer to the document and the settings, members that are gone
    // before the base class destroys the child widgets (and sends them their last events).
    delete takeCentralWidget();
}

void MainWindow::setPort(UserPort *port) {
    // Passing null restores the GUI port, so `m_port` is never left null.
    m_port = port ? port : m_guiPort.get();
}

TableLook MainWindow::look() const {
    // The colour comes from the settings, and the font is the grid's current font in QFont's
    // string form.
    return {m_settings.table.backColor, m_grid->font().toString()};
}

void MainWindow::applyLook(const TableLook &look) {
    m_settings.table.backColor = look.color;
    QFont font;
    // The font changes only when the string is non-empty, parses, and differs from the grid's
    // font. Only then are row heights fitted again.
    if (!look.font.isEmpty() && font.fromString(look.font) && font != m_grid->font()) {
        m_grid->setTableFont(font, m_tableFont.color);
        m_grid->fitRowHeights();
    }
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
    // The bar is 20 pixels tall and holds the line edit, which starts disabled, and a select-all
    // button driven by the `act_SelAl` action.
    m_editBarPanel->setFixedHeight(20);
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

    m_grid = new CsvGrid(m_doc, m_settings, central);
    // Stretch factor 1 gives the grid all the height the edit bar does not take.
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);
    // The grid controller is created last, after the grid, edit bar and its panel that it is
    // handed all exist.
    m_gridCtl = new GridController(*this, m_grid, m_editBar, m_editBarPanel);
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
    // A stretching empty widget after the panels keeps them at their fixed widths on the left.
    bar->addWidget(new QWidget(bar), 1);
}

void MainWindow::loadSettings() {
    // TABRIX_SETTINGS_DIR points a copy of the program at another settings folder.
    if (m_options.settingsDir.isEmpty())
        m_options.settingsDir =
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("TABRIX_SETTINGS_DIR"));
    // Without a folder from the options or the environment, the paths are derived from the
    // executable's folder and the environment; otherwise the given folder is used.
    m_paths = m_options.settingsDir.isEmpty()
                  ? SettingsPaths::forExecutable(QCoreApplication::applicationDirPath(),
                                                 QProcessEnvironment::systemEnvironment())
                  : SettingsPaths::choose(m_options.settingsDir, true, {}, {});
    IniFile ini(m_paths.iniFile());
    ini.load();
    // The three font files are read separately from the ini settings and kept whole, so fields the
    // grid does not use survive until they are written back.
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

    syncFileOptions(m_settings.file, m_doc, true);

    const TableSettings &table = m_settings.table;
    // The table defaults and undo depth are set before `resetTable` is called again here.
    m_doc.defaults = {table.colWidth, table.fixedColWidth, table.headerFirstNum};
    m_doc.undo.setDepth(table.undo);
    m_doc.resetTable();
    // An align of 2 checks centre, 3 checks right, and any other value checks left.
    const Cmd align = table.align == 2   ? Cmd::act_CenterPos
                      : table.align == 3 ? Cmd::act_RightPos
                                         : Cmd::act_LeftPos;
    m_commands->action(align)->setChecked(true);

    m_grid->setTableFont(toQFont(m_tableFont), m_tableFont.color);
    m_grid->setHeaderFont(toQFont(m_headerFont), m_headerFont.color);
    // Row heights are fitted only after both the table and header fonts are set.
    m_grid->fitRowHeights();
}

void MainWindow::saveSettings() {
    FormSettings &form = m_settings.form;
    // The normal geometry is stored so a maximised window saves its restored size, with the
    // maximised state kept separately. `geometry()` is used when `normalGeometry()` is invalid.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    form.left = normal.left();
    form.top = normal.top();
    form.width = normal.width();
    form.height = normal.height();
    form.maxmized = isMaximized();
    // `isVisibleTo(this)` records whether each bar is set to show, even when the window itself is
    // hidden at close.
    form.toolBar = m_menus->toolBar()->isVisibleTo(this);
    form.editBar = m_editBarPanel->isVisibleTo(this);
    form.statusBar = statusBar()->isVisibleTo(this);

    FileSettings &file = m_settings.file;
    syncFileOptions(file, m_doc, false);
    // The toolbar layout is written, as comma-separated ids, only when a customised toolbar is in
    // use.
    if (!file.normalTB) {
        QStringList ids;
        for (int id : m_menus->toolBarLayout())
            ids << QString::number(id);
        m_settings.toolBar.button = ids.join(u',');
    }

    // The existing ini file is loaded first and `SaveSettings` writes into it. A failed update is
    // reported through the port, and the font files are written anyway.
    m_paths.ensureDir();
    IniFile ini(m_paths.iniFile());
    ini.load();
    SaveSettings(m_settings, ini);
    if (!ini.UpdateFile())
        ReportPlatformError(*m_port, ini.errorString());
    // Only the table font is refreshed from the grid; the header and print fonts are written back
    // as loaded.
    m_tableFont = fromQFont(m_grid->font(), m_tableFont);
    WriteFontFile(m_paths.tableFontFile(), m_tableFont, kTableFontObject);
    WriteFontFile(m_paths.headerFontFile(), m_headerFont, kHeaderFontObject);
    WriteFontFile(m_paths.printFontFile(), m_printFont, kPrintFontObject);
}

void MainWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Only the first show does the setup below; later shows just pass through to the base class.
    if (m_shown)
        return;
    m_shown = true;
    m_files->rebuildRecentMenus();
    // The built-in toolbar layout is captured before `startup` can replace it.
    m_defaultToolBar = m_menus->toolBarLayout();
    // Queued so `startup` runs after this event returns, with the window already shown.
    QMetaObject::invokeMethod(this, &MainWindow::startup, Qt::QueuedConnection);
}

void MainWindow::startup() {
    // A customised toolbar replaces the built-in one.
    if (!m_settings.file.normalTB) {
        setStatusText(QStringLiteral("ツールバー再設定中"));
        std::vector<int> layout;
        // Ids that don't parse as integers are skipped. If none are left, the built-in toolbar
        // stays.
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
    // The save lock from the arguments applies only when a path was given, it opened successfully,
    // and a lock was asked for.
    if (!m_args.path.isEmpty() && m_files->openPath(m_args.path, false) && m_args.saveLock) {
        m_doc.saveLock = m_args.saveLock;
        showSaveLock();
    }
    emit startupDone();
}

void MainWindow::closeEvent(QCloseEvent *event) {
    // If `ConfirmSave` returns false, the close is ignored and the settings are not saved.
    if (!ConfirmSave(m_doc, *m_port, *m_files)) {
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

void MainWindow::keyPressEvent(QKeyEvent *event) {
    // Esc raises the cancel request that `pollCancel` reports, and the key still goes on to the
    // base class.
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
    // Each activation refreshes the IME indicator before the base class handles the event.
    if (event->type() == QEvent::WindowActivate)
        m_gridCtl->updateImeIndicator();
    return QMainWindow::event(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is used, and only when it is a local file; otherwise the drop is not
    // accepted.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // Whether Shift is held at drop time is passed on to `dropFile`.
    const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    m_files->dropFile(urls.first().toLocalFile(), shift);
}

void MainWindow::refreshView() {
    m_gridCtl->refreshView();
    showSaveLock();
    m_commands->action(Cmd::act_Encryption)->setChecked(m_doc.encryption);
}

void MainWindow::refreshCells() {
    m_gridCtl->refreshCells();
}

void MainWindow::showTitle(const QString &path) {
    const WindowTitle t = SetTitle(m_doc, path);
    m_appTitle = t.application;
    setWindowTitle(t.caption);
}

void MainWindow::showSaveLock() {
    // Panel 4 shows the save-lock text while the document is locked and is cleared otherwise.
    m_panels[4]->setText(m_doc.saveLock ? QStringLiteral("保存不可") : QString());
}

void MainWindow::setStatusText(const QString &text) {
    m_panels[0]->setText(text);
    // `repaint` instead of `update` draws the text at once, so it appears even during long work
    // that does not return to the event loop.
    m_panels[0]->repaint();
}

void MainWindow::selectCell(Index col, Index row) {
    m_gridCtl->selectCell(col, row);
}

int MainWindow::editMode() const {
    return m_grid->editMode();
}

void MainWindow::bindViewCommands() {
    // Undo, redo and the edit bar's select-all are bound by the grid controller.
    m_commands->bind(
        Cmd::FileExit1, [this] { close(); }, [] { return true; });
}

}  // namespace tabrix
