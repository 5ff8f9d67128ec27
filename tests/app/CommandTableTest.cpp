/*
 * A Qt Test suite for the command table and for how a MainWindow turns it into actions, menus, a
 * toolbar and shortcuts. The table tests check that names, indexes, captions, hints and tags are
 * unique and stable. The window tests dump the menus and toolbar as indented "name caption" lines
 * and compare them with the expected texts above. The last group checks the registry's idle pass,
 * which enables only the commands that have a binding. It also checks that each shortcut reaches
 * exactly one command for a given edit state. Keyboard tests show the window and wait until it is
 * active, because key clicks go to the active window.
 */
#include "CommandIcons.h"
#include "CommandRegistry.h"
#include "CommandTable.h"
#include "MainWindow.h"
#include "MenuBuilder.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <set>

using namespace tabrix;

namespace {

// The commands in command-index order as stored toolbar layouts number them; "-" is the
// reserved index 47.
const char *const kIndexOrder =
    "act_FileNew act_Open act_NewOpen act_FileSave FileSaveAs1 EditCut1 EditCopy1 EditPaste1 "
    "EditUndo1 EditDelete1 act_Ins act_RowColDel act_Search act_SaveFileInf act_Encryption "
    "act_PrintSet act_Print act_FileInf act_CSVRange FileExit1 act_Undo act_Option act_Redo "
    "HelpContents1 act_Replace act_MoveBefore act_MoveAfter act_AddRow act_AddCol act_RowColJump "
    "act_ColWidthM act_ColWidth act_AutoColWidthOpt act_ColWidthDefa act_SaveColWidth "
    "act_OpenColWidth act_RepColRow act_Sort act_SelAl act_AllCell act_Comma act_SortOne "
    "act_Reverse act_LeftPos act_CenterPos act_RightPos act_Jump - act_TBCustomize "
    "act_SimpleCalc act_Import act_CellFill act_ColDefaultPos act_ColLeftPos act_ColCenterPos "
    "act_ColRightPos";

// Menus as "name caption" lines, submenu items indented by two blanks, "-" for a separator.
// "marks P F" stands for the ten cell-mark items named P followed by F .. F + 9.
const char *const kMainMenu = R"(mnu_File ファイル(&F)
  act_FileNew 新規作成(&N)
  act_Open 開く(&O)...
  act_NewOpen 別ウィンドウで開く(&W)...
  -
  act_FileSave 上書き保存(&S)
  FileSaveAs1 名前を付けて保存(&A)...
  act_SaveFileInf 固有情報を保存(&K)
  act_Encryption 暗号化(&E)
  -
  act_PrintSet 印刷ページ設定(&U)...
  act_Print 印刷(&P)...
  -
  act_FileInf 情報(&F)...
  -
  -
  FileExit1 終了(&X)
mnu_Edit 編集(&E)
  act_Undo 元に戻す(&U)
  act_Redo やり直し(&R)
  -
  EditCut1 切り取り(&T)
  EditCopy1 コピー(&C)
  EditPaste1 貼り付け(&P)
  -
  EditDelete1 選択セルをクリア(&D)
  -
  act_AllCell 全てを選択(&A)
  -
  act_Comma 数値区切りを付ける(&N)
  -
  act_Jump ジャンプ(&J)
  -
  act_SimpleCalc 簡易計算(&K)...
  act_Import 条件付き取り込み(&I)
  -
  act_CellFill コンデンス(&F)...
mnu_RowCol 行/列操作(&R)
  act_Ins 行/列の挿入(&I)
  act_RowColDel 行/列の削除(&D)
  mnu_Move 行/列の移動(&M)
    act_MoveBefore 前に移動(&B)
    act_MoveAfter 後ろに移動(&A)
  mnu_Add 行/列の追加(&P)
    act_AddRow 行の追加(&R)
    act_AddCol 列の追加(&C)
  act_RowColJump 番号指定ジャンプ(&G)...
  -
  mnu_ColWidth 列の幅(&W)
    act_ColWidthM 列幅設定(&W)...
    act_ColWidth 列幅自動調整(&A)
    act_AutoColWidthOpt 列幅自動調整オプション(&O)...
    act_ColWidthDefa デフォルトの幅(&E)
    -
    act_SaveColWidth 列幅保存(&C)...
    act_OpenColWidth 開く(&O)...
  mnu_ColPos 列毎の配置(&H)
    act_ColDefaultPos デフォルト(&D)
    act_ColLeftPos 左揃え(&L)
    act_ColCenterPos 中央揃え(&C)
    act_ColRightPos 右揃え(&R)
  -
  act_CSVRange 表の大きさ(&R)...
  -
  act_RepColRow 行/列交換(&L)
  -
  act_Sort ソート(&S)...
  act_SortOne ソート（1行/列）(&O)
  act_Reverse 反転(&V)
mnu_Search 検索(&S)
  act_Search 検索(&F)...
  act_Replace 置換(&R)...
  -
  act_RowColJump 番号指定ジャンプ(&G)...
  -
  mnu_SetCellMark セルマークの設定(&T)
    marks mnu_CellMark 0
  mnu_GoCellMark セルマークに移動(&M)
    marks mnu_CellMark 10
mnu_Setting 設定(&O)
  act_Option 設定(&O)...
  -
  act_CSVRange 表の大きさ(&R)...
  -
  mnu_Align 配置(&H)
    act_LeftPos 左揃え(&L)
    act_CenterPos 中央揃え(&C)
    act_RightPos 右揃え(&R)
  -
  act_TBCustomize ツールバーのカスタマイズ(&T)...
mnu_Help ヘルプ(&H)
  HelpContents1 目次(&C)
  mnu_Manual 取扱説明書(&R)
  -
  mnu_About バージョン情報(&A)...)";

// The grid's context menu uses pmn_ submenu names where the main menu uses mnu_, and it has its
// own set of cell-mark items.
const char *const kGridMenu = R"(act_Undo 元に戻す(&U)
act_Redo やり直し(&R)
-
EditCut1 切り取り(&T)
EditCopy1 コピー(&C)
EditPaste1 貼り付け(&P)
-
EditDelete1 選択セルをクリア(&D)
-
act_Ins 行/列の挿入(&I)
act_RowColDel 行/列の削除(&D)
pmn_Move 行、列の移動(&M)
  act_MoveBefore 前に移動(&B)
  act_MoveAfter 後ろに移動(&A)
act_RowColJump 番号指定ジャンプ(&G)...
-
act_ColWidthM 列幅設定(&W)...
act_ColWidth 列幅自動調整(&A)
pmn_ColPos 列毎の配置(&H)
  act_ColDefaultPos デフォルト(&D)
  act_ColLeftPos 左揃え(&L)
  act_ColCenterPos 中央揃え(&C)
  act_ColRightPos 右揃え(&R)
-
pmn_SetCellMark セルマークの設定(&T)
  marks pmn_CellMark 0
pmn_GoCellMark セルマークに移動(&M)
  marks pmn_CellMark 10
-
act_Sort ソート(&S)...
act_Reverse 反転(&V)
act_SimpleCalc 簡易計算(&K)...)";

// Names of the default toolbar in order; "|" marks a separator, as toolBarNames writes it.
const char *const kToolBar =
    "act_FileNew act_Open act_FileSave act_CSVRange | EditCut1 EditCopy1 EditPaste1 "
    "EditDelete1 | act_Ins act_RowColDel act_MoveBefore act_MoveAfter | act_Undo act_Redo | "
    "act_Search act_Replace | act_Option | HelpContents1";

// Expands each "marks P F" line into ten items P followed by a two-digit tag, with the indent
// kept. For example, "  marks mnu_CellMark 10" becomes "  mnu_CellMark10 セルマーク 0(&0)" through "
// mnu_CellMark19 セルマーク 9(&9)". Every other line passes through unchanged.
QStringList expandMarks(const char *text) {
    QStringList lines;
    // The captures are the indent, the name prefix and the first tag; a line must hold nothing
    // else to match.
    static const QRegularExpression marks(QStringLiteral("^( *)marks (\\S+) (\\d+)$"));
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = marks.match(line);
        if (!m.hasMatch()) {
            lines << line;
            continue;
        }
        const int first = m.captured(3).toInt();
        for (int tag = first; tag < first + 10; ++tag) {
            // The tag is zero-padded to two digits for the name, so tag 3 gives "03". Its last
            // digit serves as both the label and the accelerator.
            lines << QStringLiteral("%1%2%3 セルマーク %4(&%4)")
                         .arg(m.captured(1), m.captured(2))
                         .arg(tag, 2, 10, QLatin1Char('0'))
                         .arg(tag % 10);
        }
    }
    return lines;
}

// A declaration is needed here because dumpMenu and dumpActions call each other.
void dumpActions(const QList<QAction *> &actions, const QString &indent, QStringList &out);

void dumpMenu(const QMenu *menu, const QString &indent, QStringList &out) {
    dumpActions(menu->actions(), indent, out);
}

// Writes one line per action in the format of kMainMenu: "-" for a separator, and otherwise object
// name, blank, caption. A submenu is written by its menu's object name and title, then its items
// two blanks further in.
void dumpActions(const QList<QAction *> &actions, const QString &indent, QStringList &out) {
    for (QAction *action : actions) {
        if (action->isSeparator()) {
            out << indent + QLatin1Char('-');
        } else if (QMenu *sub = action->menu()) {
            out << indent + sub->objectName() + QLatin1Char(' ') + sub->title();
            dumpMenu(sub, indent + QStringLiteral("  "), out);
        } else {
            out << indent + action->objectName() + QLatin1Char(' ') + action->text();
        }
    }
}

QStringList toolBarNames(const QToolBar *bar) {
    QStringList names;
    for (QAction *action : bar->actions()) {
        names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    }
    return names;
}

// Whether the icon draws something at toolbar size.
bool drawsPixels(const QIcon &icon, QIcon::Mode mode) {
    // The icon is rendered at 24x24 in the given mode; one pixel with nonzero alpha is enough to
    // count as drawing.
    const QImage image = icon.pixmap(QSize(24, 24), mode).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                return true;
            }
        }
    }
    return false;
}

QAction *act(MainWindow &w, Cmd id) {
    return w.commands().action(id);
}

}  // namespace

class CommandTableTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each table entry must have a unique name. Lookup by name and by index must return that same
    // entry, compared by address. Only act_SelAl may lack a caption. A hint splits on '|' into at
    // most two parts, none of them blank. Only the three column-alignment commands carry a nonzero
    // tag, namely 1, 2 and 3.
    void everyCommandHasNameCaptionAndHint() {
        QSet<QString> names;
        QSet<int> indexes;
        for (const CommandInfo &info : commandTable()) {
            const QString name = QString::fromLatin1(info.name);
            QVERIFY2(!names.contains(name), info.name);
            names.insert(name);
            indexes.insert(commandIndex(info.id));
            QCOMPARE(commandByName(name), &info);
            QCOMPARE(commandByIndex(commandIndex(info.id)), &info);
            QCOMPARE(commandCaption(info).isEmpty(), info.id == Cmd::act_SelAl);
            const QStringList hint = QString::fromUtf8(info.hint).split(QLatin1Char('|'));
            QVERIFY2(hint.size() <= 2, info.name);
            for (const QString &part : hint) {
                QVERIFY2(!part.trimmed().isEmpty(), info.name);
            }
            const bool alignsColumn = info.id == Cmd::act_ColLeftPos ||
                                      info.id == Cmd::act_ColCenterPos ||
                                      info.id == Cmd::act_ColRightPos;
            QCOMPARE(info.tag != 0, alignsColumn);
        }
        QCOMPARE(commandInfo(Cmd::act_ColLeftPos).tag, 1);
        QCOMPARE(commandInfo(Cmd::act_ColCenterPos).tag, 2);
        QCOMPARE(commandInfo(Cmd::act_ColRightPos).tag, 3);
        // 55 commands with 55 distinct indexes. Index 47 is reserved, and -1 and kCommandSlots lie
        // outside the range, so all three look up nothing.
        QCOMPARE(names.size(), 55);
        QCOMPARE(indexes.size(), 55);
        QVERIFY(commandByIndex(47) == nullptr);
        QVERIFY(commandByIndex(-1) == nullptr);
        QVERIFY(commandByIndex(kCommandSlots) == nullptr);
    }

    void commandIndexesAreStable() {
        const QStringList expected = QString::fromLatin1(kIndexOrder).split(QLatin1Char(' '));
        // Stored toolbar layouts refer to commands by index, so this list must have exactly
        // kCommandSlots words. An existing command's index must never change.
        QCOMPARE(expected.size(), kCommandSlots);
        for (int index = 0; index < kCommandSlots; ++index) {
            const CommandInfo *info = commandByIndex(index);
            QCOMPARE(info ? QString::fromLatin1(info->name) : QStringLiteral("-"), expected[index]);
        }
    }

    // Each action carries its entry's name, caption and tag, the tag in data(). It uses a
    // window-wide shortcut context and can be found under the window by object name.
    void actionsCarryTheTable() {
        MainWindow w;
        for (const CommandInfo &info : commandTable()) {
            QAction *action = w.commands().action(info.id);
            QVERIFY(action);
            QCOMPARE(action->objectName(), QString::fromLatin1(info.name));
            QCOMPARE(action->text(), commandCaption(info));
            QCOMPARE(action->data().toInt(), info.tag);
            QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
            QCOMPARE(w.findChild<QAction *>(action->objectName()), action);
        }
        QAction *sort = act(w, Cmd::act_Sort);
        // act_Sort shows the same text as tool tip and status tip, while act_CellFill shows two
        // different texts.
        QCOMPARE(sort->toolTip(), QStringLiteral("選択した行または列でソートする"));
        QCOMPARE(sort->statusTip(), QStringLiteral("選択した行または列でソートする"));
        QAction *fill = act(w, Cmd::act_CellFill);
        QCOMPARE(fill->toolTip(), QStringLiteral("セルを詰める"));
        QCOMPARE(fill->statusTip(), QStringLiteral("条件を指定してセルを詰める"));
        QCOMPARE(act(w, Cmd::act_NewOpen)->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+O")));
        QCOMPARE(act(w, Cmd::EditDelete1)->shortcut(), QKeySequence(Qt::Key_Delete));
        // Both keys are bound, so the main Return key and the keypad Enter key each open the
        // options.
        QCOMPARE(act(w, Cmd::act_Option)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::ALT | Qt::Key_Return),
                                      QKeySequence(Qt::ALT | Qt::Key_Enter)}));
    }

    // The three alignment actions are exclusive: triggering the centre one clears the left one.
    // They are enabled first because actions start disabled, and a disabled QAction ignores
    // trigger().
    void checkItems() {
        MainWindow w;
        QVERIFY(act(w, Cmd::act_Encryption)->isCheckable());
        QAction *left = act(w, Cmd::act_LeftPos);
        QAction *centre = act(w, Cmd::act_CenterPos);
        for (QAction *a : {left, centre, act(w, Cmd::act_RightPos)}) {
            a->setEnabled(true);
        }
        left->setChecked(true);
        centre->trigger();
        QVERIFY(centre->isChecked());
        QVERIFY(!left->isChecked());
        QVERIFY(!act(w, Cmd::act_ColLeftPos)->isCheckable());
    }

    // Edit modes 1, 2 and 3 are tried with and without selected bar text. Each row names the
    // command that should own Delete and the one that should own Ctrl+A; an empty string means no
    // command does.
    void keysNeverReachTwoCommands_data() {
        QTest::addColumn<int>("editMode");
        QTest::addColumn<bool>("barSelection");
        QTest::addColumn<QString>("deleteOwner");
        QTest::addColumn<QString>("selectAllOwner");
        const QString none;
        QTest::newRow("selection") << 1 << false << "EditDelete1"
                                   << "act_AllCell";
        QTest::newRow("selection, bar text selected") << 1 << true << "EditDelete1"
                                                      << "act_AllCell";
        QTest::newRow("in cell") << 2 << false << none << none;
        QTest::newRow("in cell, bar text selected") << 2 << true << "EditDelete1" << none;
        QTest::newRow("edit bar") << 3 << false << none << "act_SelAl";
        QTest::newRow("edit bar, text selected") << 3 << true << "EditDelete1"
                                                 << "act_SelAl";
    }

    // Collects the active shortcuts of every command for one edit state and fails as soon as two
    // commands share a key. It then checks the expected owners, with Ctrl+Z and F1 owned the same
    // way in every mode.
    void keysNeverReachTwoCommands() {
        QFETCH(int, editMode);
        QFETCH(bool, barSelection);
        QFETCH(QString, deleteOwner);
        QFETCH(QString, selectAllOwner);
        QHash<QKeySequence, QString> owner;
        for (const CommandInfo &info : commandTable()) {
            for (const QKeySequence &key : activeShortcuts(info, {editMode, barSelection})) {
                QVERIFY2(!owner.contains(key),
                         qPrintable(key.toString() + QLatin1Char(' ') + owner.value(key) +
                                    QLatin1Char(' ') + QLatin1StringView(info.name)));
                owner.insert(key, QString::fromLatin1(info.name));
            }
        }
        QCOMPARE(owner.value(QKeySequence(Qt::Key_Delete)), deleteOwner);
        QCOMPARE(owner.value(QKeySequence(Qt::CTRL | Qt::Key_A)), selectAllOwner);
        QCOMPARE(owner.value(QKeySequence(Qt::CTRL | Qt::Key_Z)), QStringLiteral("act_Undo"));
        QCOMPARE(owner.value(QKeySequence(Qt::Key_F1)), QStringLiteral("HelpContents1"));
    }

    void mainMenuFollowsTheTable() {
        MainWindow w;
        QStringList menus;
        dumpActions(w.menuBar()->actions(), QString(), menus);
        QCOMPARE(menus, expandMarks(kMainMenu));
    }

    // The toolbar's context menu holds only the customize command.
    void popupMenusFollowTheTable() {
        MainWindow w;
        QMenu *grid = w.menus().gridContextMenu();
        QCOMPARE(grid->objectName(), QStringLiteral("PopupMenu1"));
        QStringList lines;
        dumpMenu(grid, QString(), lines);
        QCOMPARE(lines, expandMarks(kGridMenu));
        QMenu *toolBarMenu = w.menus().toolBarContextMenu();
        QCOMPARE(toolBarMenu->objectName(), QStringLiteral("PopupMenu2"));
        QCOMPARE(toolBarMenu->actions(), QList<QAction *>{act(w, Cmd::act_TBCustomize)});
    }

    void defaultToolBar() {
        MainWindow w;
        QToolBar *bar = w.menus().toolBar();
        QCOMPARE(bar->objectName(), QStringLiteral("ToolBar1"));
        QCOMPARE(toolBarNames(bar).join(QLatin1Char(' ')), QString::fromLatin1(kToolBar));
        // Each entry is a command index and -1 is a separator. For example, 18 is act_CSVRange,
        // counted in kIndexOrder, which matches the fourth name of kToolBar.
        const std::vector<int> stored{0,  1,  3,  18, -1, 5,  6,  7,  9,  -1, 10, 11,
                                      25, 26, -1, 20, 22, -1, 12, 24, -1, 21, -1, 23};
        QCOMPARE(MenuBuilder::defaultToolBarLayout(), stored);
        QCOMPARE(w.menus().toolBarLayout(), stored);

        // Only the Open button gets a drop-down, the recent-file menu, shown with a split
        // MenuButtonPopup. Other buttons such as Cut have no menu.
        auto *open = qobject_cast<QToolButton *>(bar->widgetForAction(act(w, Cmd::act_Open)));
        QVERIFY(open);
        QCOMPARE(open->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(open->menu(), w.menus().recentFileMenu());
        QCOMPARE(open->menu()->objectName(), QStringLiteral("pum_RecentFile"));
        auto *cut = qobject_cast<QToolButton *>(bar->widgetForAction(act(w, Cmd::EditCut1)));
        QCOMPARE(cut->popupMode(), QToolButton::DelayedPopup);
        QVERIFY(!cut->menu());
        QVERIFY(w.findChild<QToolButton *>(QStringLiteral("tbt_Undo")));
        QVERIFY(w.findChild<QToolButton *>(QStringLiteral("tbt_Redo")));
        // Every button must draw something both enabled and disabled.
        for (QAction *action : bar->actions()) {
            if (!action->isSeparator()) {
                QVERIFY2(drawsPixels(action->icon(), QIcon::Normal),
                         qPrintable(action->objectName()));
                QVERIFY2(drawsPixels(action->icon(), QIcon::Disabled),
                         qPrintable(action->objectName()));
            }
        }
    }

    void everyImageCanBeOffered() {
        for (const CommandInfo &info : commandTable()) {
            // An icon exists exactly when the image number is non-negative. Every command with an
            // image is offered for the toolbar except EditUndo1 and act_SelAl.
            QCOMPARE(commandIcon(info).isNull(), info.image < 0);
            QCOMPARE(offeredOnToolbar(info),
                     info.image >= 0 && info.id != Cmd::EditUndo1 && info.id != Cmd::act_SelAl);
        }
    }

    void customLayoutReplacesToolBar() {
        MainWindow w;
        // 37 is act_Sort and 1 is act_Open. The reserved 47 and the out-of-range 99 are dropped,
        // and the stored layout keeps only {37, -1, 1}.
        w.menus().rebuildToolBar({37, -1, 47, 99, 1});
        QCOMPARE(toolBarNames(w.menus().toolBar()).join(QLatin1Char(' ')),
                 QStringLiteral("act_Sort | act_Open"));
        QCOMPARE(w.menus().toolBarLayout(), (std::vector<int>{37, -1, 1}));
        auto *open = qobject_cast<QToolButton *>(
            w.menus().toolBar()->widgetForAction(act(w, Cmd::act_Open)));
        // After a rebuild the new Open button must get its recent-file drop-down again.
        QCOMPARE(open->popupMode(), QToolButton::MenuButtonPopup);
        w.menus().rebuildToolBar(MenuBuilder::defaultToolBarLayout());
        QCOMPARE(toolBarNames(w.menus().toolBar()).join(QLatin1Char(' ')),
                 QString::fromLatin1(kToolBar));
    }

    void recentFilesFillBothMenus() {
        MainWindow w;
        QList<QPair<int, QString>> opened;
        w.menus().setRecentFileHandler([&](int index, const QString &path) {
            opened.append({index, path});
        });
        QStringList paths;
        // 18 paths are given, but only 16 appear, numbered &0 to &F. Path 1 holds an '&' to test
        // escaping.
        for (int i = 0; i < 18; ++i) {
            paths << QStringLiteral("/data/表%1.csv").arg(i);
        }
        paths[1] = QStringLiteral("/data/a&b.csv");
        w.menus().setRecentFiles(paths);

        const QList<QAction *> file = w.menus().fileMenu()->actions();
        // The recent items sit between the two adjacent separators of the File menu, starting at
        // position 14. With 16 items these fill 14 to 29, the separator moves to 30 and FileExit1
        // to 31. With none the menu keeps its 16 plain actions, and one item makes 17.
        QCOMPARE(file.at(13)->isSeparator(), true);
        QCOMPARE(file.at(14)->text(), QStringLiteral("&0 表0.csv"));
        // Only the file name is shown, and its '&' is doubled so it isn't taken as an accelerator.
        QCOMPARE(file.at(15)->text(), QStringLiteral("&1 a&&b.csv"));
        QCOMPARE(file.at(29)->text(), QStringLiteral("&F 表15.csv"));
        QVERIFY(file.at(30)->isSeparator());
        QCOMPARE(file.at(31)->objectName(), QStringLiteral("FileExit1"));
        QCOMPARE(file.at(14)->statusTip(), QStringLiteral("最近開いたファイルを開く"));
        const QList<QAction *> popup = w.menus().recentFileMenu()->actions();
        QCOMPARE(popup.size(), 16);
        QCOMPARE(popup.at(10)->text(), QStringLiteral("&A 表10.csv"));

        // Both menus call the same handler with the item's position and full path.
        file.at(15)->trigger();
        popup.at(3)->trigger();
        QCOMPARE(opened, (QList<QPair<int, QString>>{{1, paths[1]}, {3, paths[3]}}));

        w.menus().setRecentFiles({QStringLiteral("/x/only.csv")});
        QCOMPARE(w.menus().fileMenu()->actions().size(), 17);
        QCOMPARE(w.menus().fileMenu()->actions().at(14)->text(), QStringLiteral("&0 only.csv"));
        QCOMPARE(w.menus().recentFileMenu()->actions().size(), 1);
        w.menus().setRecentFiles({});
        QCOMPARE(w.menus().fileMenu()->actions().size(), 16);
        QVERIFY(w.menus().recentFileMenu()->actions().isEmpty());

        // Opening a recent file moves it to the top, rebuilding the menus inside the click.
        w.menus().setRecentFiles(paths.mid(0, 3));
        // This handler rebuilds both menus while the clicked item is still being triggered. The
        // clicked path must then be at the top of both menus.
        w.menus().setRecentFileHandler([&](int index, const QString &path) {
            QStringList reordered = paths.mid(0, 3);
            reordered.move(index, 0);
            w.menus().setRecentFiles(reordered);
            opened.append({index, path});
        });
        w.menus().recentFileMenu()->actions().at(2)->trigger();
        QCOMPARE(opened.last(), (QPair<int, QString>{2, paths[2]}));
        QCOMPARE(w.menus().recentFileMenu()->actions().at(0)->text(), QStringLiteral("&0 表2.csv"));
        QCOMPARE(w.menus().fileMenu()->actions().at(14)->text(), QStringLiteral("&0 表2.csv"));
    }

    void cellMarkItemsShareOneHandler() {
        MainWindow w;
        QList<int> tags;
        w.menus().setCellMarkHandler([&](int tag) { tags.append(tag); });
        for (bool popup : {false, true}) {
            // Tags 0 to 9 are the set items and 10 to 19 the go-to items, in both the main and the
            // popup menu.
            for (int tag = 0; tag < 20; ++tag) {
                QAction *item = w.menus().cellMarkItem(tag, popup);
                QVERIFY(item);
                QCOMPARE(item->data().toInt(), tag);
                item->trigger();
                QVERIFY2(!item->isChecked(), "the handler, not the click, sets the mark");
            }
        }
        QAction *set = w.menus().cellMarkItem(4, false);
        set->setChecked(true);
        set->trigger();
        QVERIFY(set->isChecked());
        // 20 items in each of two menus plus one extra trigger give 41 calls. Position 27 is the
        // popup's tag 7. A click never changes the check state: the unchecked items stay unchecked
        // and the checked one stays checked.
        QCOMPARE(tags.size(), 41);
        QCOMPARE(tags.at(13), 13);
        QCOMPARE(tags.at(20 + 7), 7);
        QCOMPARE(tags.last(), 4);
    }

    void helpItemsAreExposed() {
        MainWindow w;
        QCOMPARE(w.menus().manualAction()->objectName(), QStringLiteral("mnu_Manual"));
        QCOMPARE(w.menus().aboutAction()->text(), QStringLiteral("バージョン情報(&A)..."));
    }

    void idlePassEnablesOnlyBoundCommands() {
        MainWindow w;
        // Commands the window itself binds that are enabled while no table is shown.
        const std::set<Cmd> windowCommands = {Cmd::act_FileNew, Cmd::act_Open, Cmd::act_NewOpen,
                                              Cmd::FileExit1};
        int runs = 0;
        bool canSort = false;
        w.commands().bind(Cmd::act_AutoColWidthOpt, [&] { ++runs; });
        w.commands().bind(
            Cmd::act_Sort, [&] { ++runs; }, [&] { return canSort; });
        for (const CommandInfo &info : commandTable()) {
            QVERIFY2(!w.commands().action(info.id)->isEnabled(), info.name);
        }
        QTRY_VERIFY(act(w, Cmd::act_AutoColWidthOpt)->isEnabled());
        for (const CommandInfo &info : commandTable()) {
            QCOMPARE(w.commands().action(info.id)->isEnabled(),
                     info.id == Cmd::act_AutoColWidthOpt || windowCommands.count(info.id) > 0);
            QVERIFY(w.commands().action(info.id)->isVisible());
        }
        canSort = true;
        // A posted event starts another pass, which picks up canSort.
        QApplication::postEvent(&w, new QEvent(QEvent::User));
        QTRY_VERIFY(act(w, Cmd::act_Sort)->isEnabled());
        act(w, Cmd::act_Sort)->trigger();
        act(w, Cmd::act_Print)->trigger();  // never bound: stays disabled and does nothing
        // Only the act_Sort trigger ran; the unbound act_Print did nothing.
        QCOMPARE(runs, 1);
    }

    void idlePassComesToRest() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        int passes = 0;
        // A toolbar command: enabling it repaints its button, which is itself an event.
        w.commands().bind(
            Cmd::act_Search, [] {},
            [&] {
                ++passes;
                return true;
            });
        QTRY_VERIFY(act(w, Cmd::act_Search)->isEnabled());
        // After enabling, the passes must stop within four pass intervals, even though repainting
        // the button causes events of its own. A new posted event must start another pass.
        QTest::qWait(4 * CommandRegistry::kMinPassInterval);
        const int settled = passes;
        QTest::qWait(4 * CommandRegistry::kMinPassInterval);
        QCOMPARE(passes, settled);
        QApplication::postEvent(&w, new QEvent(QEvent::User));
        QTRY_VERIFY(passes > settled);
    }

    void disabledCommandIgnoresItsKey() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        int added = 0;
        bool enabled = false;
        w.commands().bind(
            Cmd::act_AddRow, [&] { ++added; }, [&] { return enabled; });
        // F5 must follow the predicate at the moment of the key press, with no idle pass in
        // between.
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(added, 0);
        enabled = true;
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(added, 1);
        enabled = false;
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(added, 1);

        // Qt's own rule, which the registry relies on.
        QAction *action = act(w, Cmd::act_AddCol);
        int plain = 0;
        connect(action, &QAction::triggered, this, [&] { ++plain; });
        w.commands().bind(
            Cmd::act_AddCol, [] {}, [] { return false; });
        QTest::keyClick(&w, Qt::Key_F6);
        QCOMPARE(plain, 0);
    }

    void sharedKeysFollowTheEditMode() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        EditState state;
        // The edit state is read when a key is pressed. The expected owners match the rows of
        // keysNeverReachTwoCommands_data.
        w.commands().setEditStateSource([&] { return state; });
        QStringList ran;
        for (Cmd id : {Cmd::act_AllCell, Cmd::act_SelAl, Cmd::EditDelete1, Cmd::act_Undo}) {
            w.commands().bind(id, [&ran, id] { ran << commandName(id); });
        }
        const auto press = [&](int mode, bool selection, QKeyCombination key) {
            state = {mode, selection};
            ran.clear();
            QTest::keyClick(&w, key.key(), key.keyboardModifiers());
            return ran.join(QLatin1Char(' '));
        };
        QCOMPARE(press(1, false, Qt::CTRL | Qt::Key_A), QStringLiteral("act_AllCell"));
        QCOMPARE(press(3, false, Qt::CTRL | Qt::Key_A), QStringLiteral("act_SelAl"));
        QCOMPARE(press(2, false, Qt::CTRL | Qt::Key_A), QString());
        QCOMPARE(press(1, false, QKeyCombination(Qt::Key_Delete)), QStringLiteral("EditDelete1"));
        QCOMPARE(press(2, false, QKeyCombination(Qt::Key_Delete)), QString());
        QCOMPARE(press(3, true, QKeyCombination(Qt::Key_Delete)), QStringLiteral("EditDelete1"));
        QCOMPARE(press(3, false, Qt::CTRL | Qt::Key_Z), QStringLiteral("act_Undo"));
    }

    // F5 pressed in a child dialog must not reach the main window's command, because shortcuts act
    // only in their own window. The waits are needed because activation is asynchronous.
    void keysActOnlyInTheMainWindow() {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        int added = 0;
        w.commands().bind(Cmd::act_AddRow, [&] { ++added; });
        QDialog search(&w);
        search.show();
        search.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&search));
        QTRY_COMPARE(QApplication::activeWindow(), &search);
        QTest::keyClick(&search, Qt::Key_F5);
        QCOMPARE(added, 0);
        search.hide();
        w.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(added, 1);
    }
};

QTEST_MAIN(CommandTableTest)
#include "CommandTableTest.moc"
