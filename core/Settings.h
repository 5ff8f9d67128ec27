#pragma once

#include "ColorNames.h"

#include <QString>
#include <QStringList>

namespace tabrix {

class IniFile;

/// Section `Form`: the main window.
struct FormSettings {
    int left = 20;          ///< `Left`: normal (not maximised) position
    int top = 20;           ///< `Top`
    int width = 640;        ///< `Width`
    int height = 480;       ///< `Height`
    bool maxmized = false;  ///< `Maxmized` (the key is spelt so)
    bool toolBar = true;    ///< `ToolBar`: toolbar shown
    bool editBar = true;    ///< `EditBar`: edit bar shown
    bool statusBar = true;  ///< `StatusBar`: status bar shown

    bool operator==(const FormSettings &) const = default;
};

/// Section `File`.
struct FileSettings {
    int openMsgSize = 1;                         ///< `OpenMsgSize`: MiB above which opening asks
    QString defaultExt = QStringLiteral("csv");  ///< `DefaultExt`, without period
    int currentOpenCharSet = 0;                  ///< `CurrentOpenCharSet`
    int defaultOpenCharSet = -1;                 ///< `DefaultOpenCharSet`: -1 asks
    int currentSaveFormat = 0;                   ///< `CurrentSaveFormat`
    int defaultSaveFormat = -1;                  ///< `DefaultSaveFormat`: -1 asks
    int currentSaveCharSet = 0;                  ///< `CurrentSaveCharSet`
    int defaultSaveCharSet = -1;                 ///< `DefaultSaveCharSet`: -1 asks
    int currentDelimiter = 0;                    ///< `CurrentDelimiter`: 0..2
    bool delEndOfKugiri = false;                 ///< `DelEndOfKugiri`
    int nlCodeFormat = 0;                        ///< `NLCodeFormat`: 0 CR LF, 1 LF
    bool normalTB = true;                        ///< `NormalTB`: false = stored toolbar layout

    bool operator==(const FileSettings &) const = default;
};

/// Section `Table`.
struct TableSettings {
    int colWidth = 64;                    ///< `ColWidth`
    int fixedColWidth = 36;               ///< `FixedColWidth`
    bool autoColWidth = false;            ///< `AutoColWidth`
    int autoColWidthMax = 9999;           ///< `AutoColWidthMax`
    int autoColWidthMin = 0;              ///< `AutoColWidthMin`
    bool autoColWidthFile = true;         ///< `AutoColWidthFile`
    bool autoColWidthSave = false;        ///< `AutoColWidthSave`
    ColorValue backColor = clWindow;      ///< `BackColor`
    ColorValue hBackColor = clBtnFace;    ///< `HBackColor`
    ColorValue headerColor = clRed;       ///< `HeaderColor`
    int rowColColorCtrl = 0;              ///< `RowColColorCtrl`: striping 0..4
    ColorValue rowColColor = 0x00EBE7E2;  ///< `RowColColor`
    int enterKeyAction = 0;               ///< `EnterKeyAction`: 0..4
    bool focusCellFrame = false;          ///< `FocusCellFrame`
    ColorValue cellFrameColor = clBlack;  ///< `CellFrameColor`
    int align = 1;                        ///< `Align`: 1 left, 2 centre, 3 right
    int headerFirstNum = 1;               ///< `HeaderFirstNum`
    int undo = 10;                        ///< `Undo`: undo depth
    int newTableRowCount = 0;             ///< `NewTableRowCount`: 0 asks
    int newTableColCount = 0;             ///< `NewTableColCount`: 0 asks
    bool fileURLJump = true;              ///< `FileURLJump`
    bool halfVisibleCellEnable = true;    ///< `HalfVisibleCellEnable`
    int cellEditModeKind = 1;             ///< `CellEditModeKind`: stored by the Options dialog only
    int maxRow = 99999;                   ///< `MaxRow`: kept and written back unchanged
    int maxCol = 999;                     ///< `MaxCol`: kept and written back unchanged

    bool operator==(const TableSettings &) const = default;
};

/// Section `IME`: the input method's state display.
struct ImeSettings {
    ColorValue editBarIMEColor = 0x00E3EFF2;         ///< `EditBarIMEColor`
    bool topLeftCellChg = true;                      ///< `TopLeftCellChg`
    QString topLeftCellTxt = QStringLiteral("IME");  ///< `TopLeftCellTxt`
    ColorValue topLeftCellTxtColor = clBlue;         ///< `TopLeftCellTxtColor`

    bool operator==(const ImeSettings &) const = default;
};

/// Section `Search`.
struct SearchSettings {
    bool searDlgClose = false;  ///< `SearDlgClose`
    bool autoComplete = false;  ///< `AutoComplete`: read by LoadAutoComplete, not LoadSettings

    bool operator==(const SearchSettings &) const = default;
};

/// Section `Recent`.
struct RecentSettings {
    int maxVol = 4;     ///< `MaxVol`: 0..16
    QStringList files;  ///< "File0" ..: full paths, most recent first

    bool operator==(const RecentSettings &) const = default;
};

/// Section `Print`.
struct PrintSettings {
    int leftMargin = 10;       ///< `LeftMargin`
    int rightMargin = 10;      ///< `RightMargin`
    int topMargin = 10;        ///< `TopMargin`
    int bottomMargin = 10;     ///< `BottomMargin`
    bool previewWnd = true;    ///< `PreviewWnd`
    int headerPenWidth = 2;    ///< `HeaderPenWidth`
    int dataPenWidth = 2;      ///< `DataPenWidth`
    bool headerEnable = true;  ///< `HeaderEnable`

    bool operator==(const PrintSettings &) const = default;
};

/// Section `PrintFrm`: the print settings dialog's last placement (all 0: its own placement).
/// Read by LoadPrintFrm when the dialog opens, written by SavePrintFrm when it closes.
struct PrintFrmSettings {
    int top = 0;            ///< `Top`
    int left = 0;           ///< `Left`
    int width = 0;          ///< `Width`
    int height = 0;         ///< `Height`
    bool maxmized = false;  ///< `Maxmized`

    bool operator==(const PrintFrmSettings &) const = default;
};

/// Section `ToolBar`.
struct ToolBarSettings {
    QString button;  ///< `Button`: command indexes and -1 for separators, comma-separated

    bool operator==(const ToolBarSettings &) const = default;
};

/// Section `NumericalDefine`: the character classes a numeric cell may hold.
struct NumericalDefineSettings {
    bool number = true;   ///< `Number`
    bool decimal = true;  ///< `Decimal`
    bool plus = true;     ///< `Plus`
    bool minus = true;    ///< `Minus`

    bool operator==(const NumericalDefineSettings &) const = default;
};

/// Every setting of the settings file, with its default.
struct Settings {
    FormSettings form;
    FileSettings file;
    TableSettings table;
    ImeSettings ime;
    SearchSettings search;
    RecentSettings recent;
    PrintSettings print;
    PrintFrmSettings printFrm;
    ToolBarSettings toolBar;
    NumericalDefineSettings numericalDefine;

    bool operator==(const Settings &) const = default;
};

/// Most recent files the list keeps at most, whatever `MaxVol` says.
inline constexpr int kMaxRecentFiles = 16;

/// Reads the settings of start-up: every key except `Search`/`AutoComplete` and the section
/// `PrintFrm`, which stay at their defaults. A missing key, or a value that cannot be read
/// (a non-number for an integer or boolean, a colour text that is neither a colour name nor a
/// number), gives the key's default. Recent files whose file no longer exists are left out.
Settings LoadSettings(const IniFile &ini);
/// `Search`/`AutoComplete`, read when the main window is first shown.
bool LoadAutoComplete(const IniFile &ini);
/// The section `PrintFrm`.
PrintFrmSettings LoadPrintFrm(const IniFile &ini);

/// Writes the settings kept at close, in their fixed order: `CellEditModeKind` and `PrintFrm`
/// are not written, `ToolBar`/`Button` only while `NormalTB` is false.
void SaveSettings(const Settings &s, IniFile &ini);
/// Writes the settings the Options dialog changes, in its fixed order (`CellEditModeKind`
/// included; window placement, `AutoColWidthFile`, `AutoColWidthSave`, `Align`, `Search`,
/// `Print`, the toolbar, `MaxRow` and `MaxCol` not).
void SaveOptionsSettings(const Settings &s, IniFile &ini);
/// Writes the section `PrintFrm`.
void SavePrintFrm(const PrintFrmSettings &frm, IniFile &ini);

/// Writes the recent files as "File0" .. in list order (at most 16) and deletes the keys of
/// the numbers after them up to "File15".
void SaveRecentFiles(const QStringList &files, IniFile &ini);

/// Puts `path` at the top of the recent files: a path already listed moves up, a new one is
/// inserted. The list is then cut to `maxVol` entries (0..16). Paths are compared exactly,
/// as the file system does; an empty path only cuts the list.
void AddRecentFile(QStringList &files, const QString &path, int maxVol);

}  // namespace tabrix
