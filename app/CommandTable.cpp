/*
 * Holds the command table as a constexpr array in menu order and derives every lookup from it.
 * kRowByIndex, built at compile time, maps each command index to its row, so commandInfo and
 * commandByIndex take constant time while commandByName scans the rows. The shortcut functions
 * turn a row's single declared key into key sequences, and activeShortcuts drops or grants keys
 * according to the edit mode. applyHint splits a row's hint text between an action's tooltip and
 * status text.
 */
#include "CommandTable.h"

#include <QAction>

#include <array>

namespace tabrix {

namespace {

// Marks a row without a shortcut; hasKey recognises it by Qt::Key_unknown.
constexpr QKeyCombination kNone{Qt::Key_unknown};
constexpr auto kCtrl = Qt::CTRL;
constexpr auto kShift = Qt::SHIFT;
constexpr auto kAlt = Qt::ALT;

// clang-format off
constexpr CommandInfo kCommands[] = {
    // File
    {Cmd::act_FileNew, "act_FileNew", "新規作成(&N)", kCtrl | Qt::Key_N,
     "新規作成|新規に表を作成する", 0, 0, Check::None},
    {Cmd::act_Open, "act_Open", "開く(&O)...", kCtrl | Qt::Key_O,
     "開く|既存のファイルを開く", 0, 1, Check::None},
    {Cmd::act_NewOpen, "act_NewOpen", "別ウィンドウで開く(&W)...", kCtrl | kShift | Qt::Key_O,
     "別ウィンドウで開く|別ウィンドウで既存のファイルを開く", 0, -1, Check::None},
    {Cmd::act_FileSave, "act_FileSave", "上書き保存(&S)", kCtrl | Qt::Key_S,
     "上書き保存|現在のファイルに上書きして保存する", 0, 2, Check::None},
    {Cmd::FileSaveAs1, "FileSaveAs1", "名前を付けて保存(&A)...", kNone,
     "名前を付けて保存|ファイル名を指定して保存する", 0, -1, Check::None},
    {Cmd::act_SaveFileInf, "act_SaveFileInf", "固有情報を保存(&K)", kNone,
     "ファイル固有情報を保存", 0, -1, Check::None},
    {Cmd::act_Encryption, "act_Encryption", "暗号化(&E)", kNone,
     "暗号化|パスワードを付けて暗号化して保存する", 0, -1, Check::Item},
    {Cmd::act_PrintSet, "act_PrintSet", "印刷ページ設定(&U)...", kCtrl | Qt::Key_U,
     "印刷ページ設定|印刷するページの体裁を設定する", 0, 25, Check::None},
    {Cmd::act_Print, "act_Print", "印刷(&P)...", kCtrl | Qt::Key_P,
     "印刷|表を印刷する", 0, 21, Check::None},
    {Cmd::act_FileInf, "act_FileInf", "情報(&F)...", kNone,
     "ファイルの情報|現在開いているファイルの情報を表示する", 0, -1, Check::None},
    {Cmd::FileExit1, "FileExit1", "終了(&X)", kNone,
     "終了|Celvarion 3 を終了する", 0, -1, Check::None},
    // Edit
    {Cmd::act_Undo, "act_Undo", "元に戻す(&U)", kCtrl | Qt::Key_Z,
     "元に戻す|直前の変更を元に戻す", 0, 9, Check::None},
    {Cmd::act_Redo, "act_Redo", "やり直し(&R)", kCtrl | Qt::Key_Y,
     "やり直し|元に戻した変更を再度やり直す", 0, 10, Check::None},
    {Cmd::EditUndo1, "EditUndo1", "元に戻す(&U)", kCtrl | Qt::Key_Z,
     "元に戻す|編集中の文字列の変更を元に戻す", 0, 9, Check::None},
    {Cmd::EditCut1, "EditCut1", "切り取り(&T)", kCtrl | Qt::Key_X,
     "切り取り|選択セルを切り取ってクリップボードに移す", 0, 3, Check::None},
    {Cmd::EditCopy1, "EditCopy1", "コピー(&C)", kCtrl | Qt::Key_C,
     "コピー|選択セルをクリップボードにコピーする", 0, 4, Check::None},
    {Cmd::EditPaste1, "EditPaste1", "貼り付け(&P)", kCtrl | Qt::Key_V,
     "貼り付け|クリップボードの内容を貼り付ける", 0, 5, Check::None},
    {Cmd::EditDelete1, "EditDelete1", "選択セルをクリア(&D)", QKeyCombination(Qt::Key_Delete),
     "選択セルをクリア|選択セルの内容を消去する", 0, 6, Check::None},
    {Cmd::act_AllCell, "act_AllCell", "全てを選択(&A)", kCtrl | Qt::Key_A,
     "全てを選択|全てのセルを選択する", 0, -1, Check::None},
    {Cmd::act_SelAl, "act_SelAl", "", kNone,
     "全て選択|編集バーの文字列を全て選択する", 0, 16, Check::None},
    {Cmd::act_Comma, "act_Comma", "数値区切りを付ける(&N)", kNone,
     "数値セルに3桁ごとの区切りを付ける", 0, -1, Check::None},
    {Cmd::act_Jump, "act_Jump", "ジャンプ(&J)", kCtrl | Qt::Key_J,
     "ジャンプ|セルに書かれたファイルやアドレスを開く", 0, -1, Check::None},
    {Cmd::act_SimpleCalc, "act_SimpleCalc", "簡易計算(&K)...", kNone,
     "簡易計算|選択セルの簡易計算", 0, -1, Check::None},
    {Cmd::act_Import, "act_Import", "条件付き取り込み(&I)", kNone,
     "他のCSVファイルのデータを取り込む|他のCSVファイルのデータを条件付きで取り込む", 0, -1,
     Check::None},
    {Cmd::act_CellFill, "act_CellFill", "コンデンス(&F)...", kNone,
     "セルを詰める|条件を指定してセルを詰める", 0, -1, Check::None},
    // Rows and columns
    {Cmd::act_Ins, "act_Ins", "行/列の挿入(&I)", kNone,
     "行/列の挿入|選択した行または列の位置に挿入する", 0, 14, Check::None},
    {Cmd::act_RowColDel, "act_RowColDel", "行/列の削除(&D)", kNone,
     "行/列の削除|選択した行または列を削除する", 0, 11, Check::None},
    {Cmd::act_MoveBefore, "act_MoveBefore", "前に移動(&B)", kCtrl | Qt::Key_B,
     "前に移動|選択した行または列を前に移動する", 0, 17, Check::None},
    {Cmd::act_MoveAfter, "act_MoveAfter", "後ろに移動(&A)", kCtrl | Qt::Key_M,
     "後ろに移動|選択した行または列を後ろに移動する", 0, 18, Check::None},
    {Cmd::act_AddRow, "act_AddRow", "行の追加(&R)", QKeyCombination(Qt::Key_F5),
     "最終行の次に追加する", 0, -1, Check::None},
    {Cmd::act_AddCol, "act_AddCol", "列の追加(&C)", QKeyCombination(Qt::Key_F6),
     "最終列の次に追加する", 0, -1, Check::None},
    {Cmd::act_RowColJump, "act_RowColJump", "番号指定ジャンプ(&G)...", kCtrl | Qt::Key_G,
     "番号指定ジャンプ|行番号と列番号を指定してジャンプする", 0, -1, Check::None},
    {Cmd::act_ColWidthM, "act_ColWidthM", "列幅設定(&W)...", kNone,
     "選択列の幅を設定する", 0, -1, Check::None},
    {Cmd::act_ColWidth, "act_ColWidth", "列幅自動調整(&A)", kNone,
     "選択列の幅を最大文字幅に合わせる", 0, -1, Check::None},
    {Cmd::act_AutoColWidthOpt, "act_AutoColWidthOpt", "列幅自動調整オプション(&O)...", kNone,
     "列幅自動調整オプション|列幅自動調整の最小幅と最大幅を設定する", 0, -1, Check::None},
    {Cmd::act_ColWidthDefa, "act_ColWidthDefa", "デフォルトの幅(&E)", kNone,
     "デフォルトの列幅に戻す", 0, -1, Check::None},
    {Cmd::act_SaveColWidth, "act_SaveColWidth", "列幅保存(&C)...", kNone,
     "列幅を保存|現在の列幅を保存する", 0, -1, Check::None},
    {Cmd::act_OpenColWidth, "act_OpenColWidth", "開く(&O)...", kNone,
     "列幅を開いて反映する", 0, -1, Check::None},
    {Cmd::act_ColDefaultPos, "act_ColDefaultPos", "デフォルト(&D)", kNone,
     "デフォルトの配置|選択列の配置をデフォルトに戻す", 0, -1, Check::None},
    {Cmd::act_ColLeftPos, "act_ColLeftPos", "左揃え(&L)", kNone,
     "左揃え|選択列を左揃えにする", 1, 22, Check::None},
    {Cmd::act_ColCenterPos, "act_ColCenterPos", "中央揃え(&C)", kNone,
     "中央揃え|選択列を中央揃えにする", 2, 23, Check::None},
    {Cmd::act_ColRightPos, "act_ColRightPos", "右揃え(&R)", kNone,
     "右揃え|選択列を右揃えにする", 3, 24, Check::None},
    {Cmd::act_CSVRange, "act_CSVRange", "表の大きさ(&R)...", kNone,
     "表の大きさ|表の行数と列数を変更する", 0, 8, Check::None},
    {Cmd::act_RepColRow, "act_RepColRow", "行/列交換(&L)", kNone,
     "行/列交換|表の行と列を入れ替える", 0, -1, Check::None},
    {Cmd::act_Sort, "act_Sort", "ソート(&S)...", kNone,
     "選択した行または列でソートする", 0, 26, Check::None},
    {Cmd::act_SortOne, "act_SortOne", "ソート（1行/列）(&O)", kNone,
     "選択した行または列のみソートする", 0, -1, Check::None},
    {Cmd::act_Reverse, "act_Reverse", "反転(&V)", kNone,
     "選択した行または列の順序を逆転する", 0, 27, Check::None},
    // Search
    {Cmd::act_Search, "act_Search", "検索(&F)...", kCtrl | Qt::Key_F,
     "検索|文字列を検索する", 0, 7, Check::None},
    {Cmd::act_Replace, "act_Replace", "置換(&R)...", kCtrl | Qt::Key_R,
     "置換|文字列を検索して置換する", 0, 13, Check::None},
    // Settings
    {Cmd::act_Option, "act_Option", "設定(&O)...", kAlt | Qt::Key_Return,
     "設定|動作環境を設定する", 0, 15, Check::None},
    {Cmd::act_LeftPos, "act_LeftPos", "左揃え(&L)", kNone,
     "左揃え|セルの標準の配置を左揃えにする", 0, 22, Check::DefaultAlign},
    {Cmd::act_CenterPos, "act_CenterPos", "中央揃え(&C)", kNone,
     "中央揃え|セルの標準の配置を中央揃えにする", 0, 23, Check::DefaultAlign},
    {Cmd::act_RightPos, "act_RightPos", "右揃え(&R)", kNone,
     "右揃え|セルの標準の配置を右揃えにする", 0, 24, Check::DefaultAlign},
    {Cmd::act_TBCustomize, "act_TBCustomize", "ツールバーのカスタマイズ(&T)...", kNone,
     "ツールバーのカスタマイズ|ツールバーのボタンを変更する", 0, -1, Check::None},
    // Help
    {Cmd::HelpContents1, "HelpContents1", "目次(&C)", QKeyCombination(Qt::Key_F1),
     "目次|ヘルプの目次を表示する", 0, 12, Check::None},
};
// clang-format on

// Row of each command index in kCommands, -1 for the reserved index.
constexpr std::array<int, kCommandSlots> makeRowByIndex() {
    // Every slot starts at -1, so an index with no row, such as 47, keeps -1 and commandByIndex
    // returns nullptr for it.
    std::array<int, kCommandSlots> rows{};
    rows.fill(-1);
    // Each row writes the slot of its own command index. Row order differs from index order:
    // act_Undo, index 20, is row 11.
    for (int row = 0; row < static_cast<int>(std::size(kCommands)); ++row) {
        rows[commandIndex(kCommands[row].id)] = row;
    }
    return rows;
}
// Evaluated at compile time, so the lookups below need no set-up at start.
constexpr std::array<int, kCommandSlots> kRowByIndex = makeRowByIndex();

bool hasKey(QKeyCombination key) {
    return key.key() != Qt::Key_unknown;
}

}  // namespace

std::span<const CommandInfo> commandTable() {
    return kCommands;
}

const CommandInfo &commandInfo(Cmd id) {
    // Precondition: id is one of the table's commands. Unlike commandByIndex, this does not test
    // for the -1 of the reserved index.
    return kCommands[kRowByIndex[commandIndex(id)]];
}

const CommandInfo *commandByIndex(int index) {
    // The range test comes before kRowByIndex is read, so -1 or 56 never index the array; 47
    // passes the range test and is turned away by its -1 row.
    if (index < 0 || index >= kCommandSlots || kRowByIndex[index] < 0) {
        return nullptr;
    }
    return &kCommands[kRowByIndex[index]];
}

const CommandInfo *commandByName(QStringView name) {
    // Compares in table order, exactly and case-sensitively, against the Latin-1 names, and
    // returns the first match.
    for (const CommandInfo &info : kCommands) {
        if (name == QLatin1StringView(info.name)) {
            return &info;
        }
    }
    return nullptr;
}

QString commandName(Cmd id) {
    return QString::fromLatin1(commandInfo(id).name);
}

QString commandCaption(const CommandInfo &info) {
    return QString::fromUtf8(info.caption);
}

bool offeredOnToolbar(const CommandInfo &info) {
    // EditUndo1 and act_SelAl have images (9 and 16) and are still excluded by their ids.
    return info.image >= 0 && info.id != Cmd::EditUndo1 && info.id != Cmd::act_SelAl;
}

QList<QKeySequence> declaredShortcuts(const CommandInfo &info) {
    // A row declared with kNone yields an empty list, which clears any shortcuts an action holds.
    if (!hasKey(info.key)) {
        return {};
    }
    QList<QKeySequence> keys{QKeySequence(info.key)};
    // Key_Return is the main Enter key and Key_Enter the keypad one. The extra sequence keeps the
    // modifiers, so act_Option's Alt+Return also answers to Alt with the keypad Enter.
    if (info.key.key() == Qt::Key_Return) {
        keys.append(QKeySequence(info.key.keyboardModifiers() | Qt::Key_Enter));
    }
    return keys;
}

QList<QKeySequence> activeShortcuts(const CommandInfo &info, EditState state) {
    bool active = true;
    switch (info.id) {
        case Cmd::EditDelete1:
            // With editMode 2 and no selection in the edit bar, Del gets no shortcut and stays
            // with the cell editor; editMode 3 with selected text gives Del back to the command.
            active = state.editMode == 1 || state.editBarHasSelection;
            break;
        case Cmd::act_AllCell:
            // Ctrl+A selects all cells only in selection mode.
            active = state.editMode == 1;
            break;
        case Cmd::act_SelAl:
            // act_SelAl declares no key and gets Ctrl+A only in edit-bar mode. Ctrl+A therefore
            // goes to act_AllCell in mode 1, to act_SelAl in mode 3, and to neither in mode 2.
            return state.editMode == 3 ? QList<QKeySequence>{QKeySequence(kCtrl | Qt::Key_A)}
                                       : QList<QKeySequence>{};
        case Cmd::EditUndo1:
            active = false;
            break;
        default:
            break;
    }
    // Every other command keeps its declared shortcut in every state.
    return active ? declaredShortcuts(info) : QList<QKeySequence>{};
}

void applyHint(QAction *action, const QString &hint) {
    // Only the first '|' splits: "a|b|c" gives tooltip "a" and status text "b|c".
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

}  // namespace tabrix
