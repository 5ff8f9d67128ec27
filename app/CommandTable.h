#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringView>

#include <span>

class QAction;

namespace tabrix {

// Commands by their command index: the position of the command in the main window's command
// list. Stored toolbar layouts hold these numbers, so they never change; 47 is reserved and
// belongs to no command.
enum class Cmd : int {
    act_FileNew = 0,
    act_Open = 1,
    act_NewOpen = 2,
    act_FileSave = 3,
    FileSaveAs1 = 4,
    EditCut1 = 5,
    EditCopy1 = 6,
    EditPaste1 = 7,
    EditUndo1 = 8,
    EditDelete1 = 9,
    act_Ins = 10,
    act_RowColDel = 11,
    act_Search = 12,
    act_SaveFileInf = 13,
    act_Encryption = 14,
    act_PrintSet = 15,
    act_Print = 16,
    act_FileInf = 17,
    act_CSVRange = 18,
    FileExit1 = 19,
    act_Undo = 20,
    act_Option = 21,
    act_Redo = 22,
    HelpContents1 = 23,
    act_Replace = 24,
    act_MoveBefore = 25,
    act_MoveAfter = 26,
    act_AddRow = 27,
    act_AddCol = 28,
    act_RowColJump = 29,
    act_ColWidthM = 30,
    act_ColWidth = 31,
    act_AutoColWidthOpt = 32,
    act_ColWidthDefa = 33,
    act_SaveColWidth = 34,
    act_OpenColWidth = 35,
    act_RepColRow = 36,
    act_Sort = 37,
    act_SelAl = 38,
    act_AllCell = 39,
    act_Comma = 40,
    act_SortOne = 41,
    act_Reverse = 42,
    act_LeftPos = 43,
    act_CenterPos = 44,
    act_RightPos = 45,
    act_Jump = 46,
    // 47 is reserved.
    act_TBCustomize = 48,
    act_SimpleCalc = 49,
    act_Import = 50,
    act_CellFill = 51,
    act_ColDefaultPos = 52,
    act_ColLeftPos = 53,
    act_ColCenterPos = 54,
    act_ColRightPos = 55,
};

// One past the highest command index.
inline constexpr int kCommandSlots = 56;

constexpr int commandIndex(Cmd id) {
    return static_cast<int>(id);
}

// Whether a command shows a check mark: Item toggles on its own, the DefaultAlign commands form
// one radio group.
enum class Check { None, Item, DefaultAlign };

// One row of the command table. Texts are UTF-8.
struct CommandInfo {
    Cmd id;               // its value is the command index
    const char *name;     // the object name of the command's action
    const char *caption;  // menu text; "&X" marks the access key X; empty for act_SelAl
    QKeyCombination key;  // the shortcut; Qt::Key_unknown for none
    const char *hint;     // "tooltip|status text", or one text for both
    int tag;              // 1 left, 2 centre, 3 right for the column-alignment commands
    int image;            // index in the toolbar image list, -1 for none
    Check check;
};

// The whole table in menu order (File, Edit, rows and columns, search, settings, help).
std::span<const CommandInfo> commandTable();

const CommandInfo &commandInfo(Cmd id);
// nullptr for the reserved index 47 and anything out of range.
const CommandInfo *commandByIndex(int index);
const CommandInfo *commandByName(QStringView name);

QString commandName(Cmd id);
QString commandCaption(const CommandInfo &info);

// Whether the toolbar customisation may offer the command: it has an image and is not one of
// the two text-editing commands that live on no toolbar.
bool offeredOnToolbar(const CommandInfo &info);

// The shortcut as the table declares it; Alt+Enter is answered on both Enter keys.
QList<QKeySequence> declaredShortcuts(const CommandInfo &info);

// What the grid and the edit bar are doing; it decides which of the keys shared with text
// editing the commands own at the moment.
struct EditState {
    int editMode = 1;  // 1 selection, 2 editing in a cell, 3 editing in the edit bar
    bool editBarHasSelection = false;  // the edit bar holds selected text
};

// The shortcuts a command answers to in the given state. Del belongs to EditDelete1 only in
// selection mode or while the edit bar has selected text, so that otherwise it reaches the text
// being edited; Ctrl+A selects all cells in selection mode and the edit bar's text in edit-bar
// mode. EditUndo1 never takes Ctrl+Z itself: act_Undo owns the key in every mode and hands it
// on to the text undo while text is edited, so the key never reaches two commands.
QList<QKeySequence> activeShortcuts(const CommandInfo &info, EditState state);

// Puts a hint on an action: the part before "|" becomes the tooltip, the part after it the
// status text; a hint without "|" serves as both.
void applyHint(QAction *action, const QString &hint);

}  // namespace tabrix
