/*
 * Maps every field of `Settings` to its section and key in the settings file and reads and writes
 * them through `IniFile`. `ForEachKey` is the single list of keys. `LoadSettings`, `SaveSettings`
 * and `SaveOptionsSettings` each walk it with a generic lambda, filter by the key's note, and
 * dispatch on the field's type to `ReadValue` or `WriteValue`. `PrintFrm` and
 * `Search`/`AutoComplete` are read by their own functions. The recent-file list is spread over
 * numbered keys by `ReadRecentFiles` and `SaveRecentFiles`.
 */
#include "Settings.h"

#include "IniFile.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <type_traits>

namespace tabrix {

namespace {

// Sections.
constexpr QStringView kForm = u"Form";
constexpr QStringView kFile = u"File";
constexpr QStringView kTable = u"Table";
constexpr QStringView kIme = u"IME";
constexpr QStringView kSearch = u"Search";
constexpr QStringView kRecent = u"Recent";
constexpr QStringView kPrint = u"Print";
constexpr QStringView kPrintFrm = u"PrintFrm";
constexpr QStringView kToolBar = u"ToolBar";
constexpr QStringView kNumericalDefine = u"NumericalDefine";

/// Key of the recent-file list; entry n is stored under "File" + n.
constexpr QStringView kRecentFile = u"File";

/// Which of the general readers and writers handle a key. Keys without a note are read at
/// start-up and written at close.
enum KeyNote {
    Always,
    NotAtStartup,  // read when it is needed, not by LoadSettings
    NotAtClose,    // stored by the Options dialog only
    CustomToolbar  // written at close only while the stored toolbar layout is in use
};

/// Calls `f(section, key, field, note)` for every key of `Settings` except `PrintFrm`, in the
/// order in which SaveSettings writes them. `S` is `Settings` or `const Settings`; a field is
/// an int, bool, QString, ColorValue or the recent-file list.
template <class S, class F>
void ForEachKey(S &s, F &&f) {
    // With `S` const, each `auto &` binds a const reference, so one key list serves both the
    // readers, which assign fields, and the writers, which only look at them.
    auto &form = s.form;
    f(kForm, u"Top", form.top, Always);
    f(kForm, u"Left", form.left, Always);
    f(kForm, u"Width", form.width, Always);
    f(kForm, u"Height", form.height, Always);
    // Keys are looked up by their text, so a different spelling here would no longer find values
    // stored under this one.
    f(kForm, u"Maxmized", form.maxmized, Always);
    f(kForm, u"ToolBar", form.toolBar, Always);
    f(kForm, u"EditBar", form.editBar, Always);
    f(kForm, u"StatusBar", form.statusBar, Always);

    auto &file = s.file;
    f(kFile, u"OpenMsgSize", file.openMsgSize, Always);
    f(kFile, u"DefaultExt", file.defaultExt, Always);
    f(kFile, u"CurrentOpenCharSet", file.currentOpenCharSet, Always);
    f(kFile, u"DefaultOpenCharSet", file.defaultOpenCharSet, Always);
    f(kFile, u"CurrentSaveFormat", file.currentSaveFormat, Always);
    f(kFile, u"DefaultSaveFormat", file.defaultSaveFormat, Always);
    f(kFile, u"CurrentSaveCharSet", file.currentSaveCharSet, Always);
    f(kFile, u"DefaultSaveCharSet", file.defaultSaveCharSet, Always);
    f(kFile, u"CurrentDelimiter", file.currentDelimiter, Always);
    f(kFile, u"DelEndOfKugiri", file.delEndOfKugiri, Always);
    f(kFile, u"NLCodeFormat", file.nlCodeFormat, Always);
    f(kFile, u"NormalTB", file.normalTB, Always);

    auto &table = s.table;
    f(kTable, u"ColWidth", table.colWidth, Always);
    f(kTable, u"FixedColWidth", table.fixedColWidth, Always);
    f(kTable, u"AutoColWidth", table.autoColWidth, Always);
    f(kTable, u"AutoColWidthMax", table.autoColWidthMax, Always);
    f(kTable, u"AutoColWidthMin", table.autoColWidthMin, Always);
    f(kTable, u"AutoColWidthFile", table.autoColWidthFile, Always);
    f(kTable, u"AutoColWidthSave", table.autoColWidthSave, Always);
    f(kTable, u"BackColor", table.backColor, Always);
    f(kTable, u"HBackColor", table.hBackColor, Always);
    f(kTable, u"HeaderColor", table.headerColor, Always);
    f(kTable, u"RowColColorCtrl", table.rowColColorCtrl, Always);
    f(kTable, u"RowColColor", table.rowColColor, Always);
    f(kTable, u"EnterKeyAction", table.enterKeyAction, Always);
    f(kTable, u"FocusCellFrame", table.focusCellFrame, Always);
    f(kTable, u"CellFrameColor", table.cellFrameColor, Always);
    f(kTable, u"Align", table.align, Always);
    f(kTable, u"HeaderFirstNum", table.headerFirstNum, Always);
    f(kTable, u"Undo", table.undo, Always);
    f(kTable, u"NewTableRowCount", table.newTableRowCount, Always);
    f(kTable, u"NewTableColCount", table.newTableColCount, Always);
    f(kTable, u"FileURLJump", table.fileURLJump, Always);
    f(kTable, u"HalfVisibleCellEnable", table.halfVisibleCellEnable, Always);
    // `LoadSettings` still reads this key; only `SaveSettings` skips it. `SaveOptionsSettings`
    // ignores notes and writes it.
    f(kTable, u"CellEditModeKind", table.cellEditModeKind, NotAtClose);

    auto &ime = s.ime;
    f(kIme, u"EditBarIMEColor", ime.editBarIMEColor, Always);
    f(kIme, u"TopLeftCellChg", ime.topLeftCellChg, Always);
    f(kIme, u"TopLeftCellTxt", ime.topLeftCellTxt, Always);
    f(kIme, u"TopLeftCellTxtColor", ime.topLeftCellTxtColor, Always);

    f(kSearch, u"SearDlgClose", s.search.searDlgClose, Always);
    // `SaveSettings` still writes this key, so at close it stores whatever the field holds, which
    // is the default unless the caller set it.
    f(kSearch, u"AutoComplete", s.search.autoComplete, NotAtStartup);

    f(kRecent, u"MaxVol", s.recent.maxVol, Always);
    // The section and key are ignored for the list type: `ReadValue` and `WriteValue` hand it to
    // `ReadRecentFiles` and `SaveRecentFiles`, which use "File0", "File1" and so on.
    f(kRecent, kRecentFile, s.recent.files, Always);

    auto &print = s.print;
    f(kPrint, u"LeftMargin", print.leftMargin, Always);
    f(kPrint, u"RightMargin", print.rightMargin, Always);
    f(kPrint, u"TopMargin", print.topMargin, Always);
    f(kPrint, u"BottomMargin", print.bottomMargin, Always);
    f(kPrint, u"PreviewWnd", print.previewWnd, Always);
    f(kPrint, u"HeaderPenWidth", print.headerPenWidth, Always);
    f(kPrint, u"DataPenWidth", print.dataPenWidth, Always);
    f(kPrint, u"HeaderEnable", print.headerEnable, Always);

    // Read at start-up whatever `NormalTB` says; only writing depends on it.
    f(kToolBar, u"Button", s.toolBar.button, CustomToolbar);

    // These two keys belong to `Table`, but they stand here because the list order is the order in
    // which `SaveSettings` writes.
    f(kTable, u"MaxRow", table.maxRow, Always);
    f(kTable, u"MaxCol", table.maxCol, Always);

    auto &numerical = s.numericalDefine;
    f(kNumericalDefine, u"Number", numerical.number, Always);
    f(kNumericalDefine, u"Decimal", numerical.decimal, Always);
    f(kNumericalDefine, u"Plus", numerical.plus, Always);
    f(kNumericalDefine, u"Minus", numerical.minus, Always);
}

// The views point at string literals and the section constants, which have static storage, so
// `kOptionsOrder` can be constexpr.
struct KeyName {
    QStringView section;
    QStringView key;
};

/// The keys the Options dialog stores, in the order it writes them.
constexpr std::array<KeyName, 44> kOptionsOrder = {{
    {kTable, u"ColWidth"},
    {kTable, u"FixedColWidth"},
    {kTable, u"AutoColWidth"},
    {kTable, u"AutoColWidthMax"},
    {kTable, u"AutoColWidthMin"},
    {kTable, u"BackColor"},
    {kTable, u"HBackColor"},
    {kTable, u"HeaderColor"},
    {kTable, u"RowColColorCtrl"},
    {kTable, u"RowColColor"},
    {kTable, u"EnterKeyAction"},
    {kTable, u"FocusCellFrame"},
    {kTable, u"CellFrameColor"},
    {kFile, u"OpenMsgSize"},
    {kTable, u"HeaderFirstNum"},
    {kForm, u"ToolBar"},
    {kForm, u"EditBar"},
    {kForm, u"StatusBar"},
    {kTable, u"Undo"},
    {kFile, u"DefaultExt"},
    {kFile, u"CurrentOpenCharSet"},
    {kFile, u"DefaultOpenCharSet"},
    {kFile, u"CurrentSaveFormat"},
    {kFile, u"DefaultSaveFormat"},
    {kFile, u"CurrentSaveCharSet"},
    {kFile, u"DefaultSaveCharSet"},
    {kFile, u"CurrentDelimiter"},
    {kFile, u"DelEndOfKugiri"},
    {kFile, u"NLCodeFormat"},
    {kTable, u"NewTableRowCount"},
    {kTable, u"NewTableColCount"},
    {kTable, u"FileURLJump"},
    {kTable, u"HalfVisibleCellEnable"},
    {kTable, u"CellEditModeKind"},
    {kIme, u"EditBarIMEColor"},
    {kIme, u"TopLeftCellChg"},
    {kIme, u"TopLeftCellTxt"},
    {kIme, u"TopLeftCellTxtColor"},
    {kNumericalDefine, u"Number"},
    {kNumericalDefine, u"Decimal"},
    {kNumericalDefine, u"Plus"},
    {kNumericalDefine, u"Minus"},
    {kRecent, u"MaxVol"},
    {kRecent, kRecentFile},
}};

// For example, `RecentKey(3)` gives "File3".
QString RecentKey(int n) {
    return kRecentFile.toString() + QString::number(n);
}

/// The recent files as stored: "File0", "File1" ... up to the first missing or empty key, at
/// most 16, without the paths whose file is gone.
QStringList ReadRecentFiles(const IniFile &ini) {
    QStringList files;
    for (int n = 0; n < kMaxRecentFiles; ++n) {
        const QString path = ini.ReadString(kRecent, RecentKey(n));
        // A gap ends the list. If "File1" is empty, "File2" and later keys are never read.
        if (path.isEmpty())
            break;
        // A vanished file is skipped but reading goes on. If File0 exists, File1 is gone and File2
        // exists, the result has two entries. Each entry costs one file-system lookup.
        if (QFileInfo::exists(path))
            files.append(path);
    }
    return files;
}

// Each branch passes the field's current value, its default, as the fallback, so a missing or
// unreadable key leaves the field unchanged.
template <class T>
void ReadValue(const IniFile &ini, QStringView section, QStringView key, T &value) {
    if constexpr (std::is_same_v<T, bool>) {
        value = ini.ReadBool(section, key, value);
    } else if constexpr (std::is_same_v<T, int>) {
        value = ini.ReadInteger(section, key, value);
    } else if constexpr (std::is_same_v<T, ColorValue>) {
        // A colour that cannot be read keeps its default, as any unreadable value does.
        value = StringToColor(ini.ReadString(section, key)).value_or(value);
    } else if constexpr (std::is_same_v<T, QString>) {
        value = ini.ReadString(section, key, value);
    } else {
        // A field of any other type in `ForEachKey` fails to compile here instead of being
        // silently skipped.
        static_assert(std::is_same_v<T, QStringList>);
        value = ReadRecentFiles(ini);
    }
}

template <class T>
void WriteValue(IniFile &ini, QStringView section, QStringView key, const T &value) {
    if constexpr (std::is_same_v<T, bool>) {
        ini.WriteBool(section, key, value);
    } else if constexpr (std::is_same_v<T, int>) {
        ini.WriteInteger(section, key, value);
    } else if constexpr (std::is_same_v<T, ColorValue>) {
        ini.WriteString(section, key, ColorToString(value));
    } else if constexpr (std::is_same_v<T, QString>) {
        ini.WriteString(section, key, value);
    } else {
        static_assert(std::is_same_v<T, QStringList>);
        // `SaveRecentFiles` also deletes the numbered keys after the list.
        SaveRecentFiles(value, ini);
    }
}

}  // namespace

Settings LoadSettings(const IniFile &ini) {
    // Starts from the defaults, so keys skipped by the note filter keep them.
    Settings s;
    ForEachKey(s, [&](QStringView section, QStringView key, auto &value, KeyNote note) {
        if (note != NotAtStartup)
            ReadValue(ini, section, key, value);
    });
    // For example, a stored 40 becomes 16 and -3 becomes 0. The list itself is not cut to `maxVol`
    // here: with `MaxVol` 4 and six existing files stored, all six stay.
    s.recent.maxVol = std::clamp(s.recent.maxVol, 0, kMaxRecentFiles);
    return s;
}

bool LoadAutoComplete(const IniFile &ini) {
    // Falls back to the default of a fresh `SearchSettings`, so it always agrees with the field's
    // declared default.
    return ini.ReadBool(kSearch, u"AutoComplete", SearchSettings().autoComplete);
}

PrintFrmSettings LoadPrintFrm(const IniFile &ini) {
    PrintFrmSettings frm;
    // Every key falls back to the zero placement of a default `PrintFrmSettings`.
    frm.top = ini.ReadInteger(kPrintFrm, u"Top", frm.top);
    frm.left = ini.ReadInteger(kPrintFrm, u"Left", frm.left);
    frm.width = ini.ReadInteger(kPrintFrm, u"Width", frm.width);
    frm.height = ini.ReadInteger(kPrintFrm, u"Height", frm.height);
    frm.maxmized = ini.ReadBool(kPrintFrm, u"Maxmized", frm.maxmized);
    return frm;
}

void SaveSettings(const Settings &s, IniFile &ini) {
    ForEachKey(s, [&](QStringView section, QStringView key, const auto &value, KeyNote note) {
        // For example, with `normalTB` true the toolbar's `Button` key is left as it is in the
        // file. With it false, the key is overwritten.
        if (note == NotAtClose || (note == CustomToolbar && s.file.normalTB))
            return;
        WriteValue(ini, section, key, value);
    });
}

// Ignores the key notes: whatever `kOptionsOrder` names is written, `CellEditModeKind` included. A
// name missing from `ForEachKey` writes nothing, and a name listed twice is written twice.
void SaveOptionsSettings(const Settings &s, IniFile &ini) {
    // Few keys, written rarely: a search of the key list per key is cheap enough.
    for (const KeyName &wanted : kOptionsOrder) {
        ForEachKey(s, [&](QStringView section, QStringView key, const auto &value, KeyNote) {
            // `QStringView` compares by content, so the literals need not be the same objects.
            if (section == wanted.section && key == wanted.key)
                WriteValue(ini, section, key, value);
        });
    }
}

void SavePrintFrm(const PrintFrmSettings &frm, IniFile &ini) {
    // Uses the same keys that `LoadPrintFrm` reads, so a saved placement comes back on the next
    // open.
    ini.WriteInteger(kPrintFrm, u"Top", frm.top);
    ini.WriteInteger(kPrintFrm, u"Left", frm.left);
    ini.WriteInteger(kPrintFrm, u"Width", frm.width);
    ini.WriteInteger(kPrintFrm, u"Height", frm.height);
    ini.WriteBool(kPrintFrm, u"Maxmized", frm.maxmized);
}

void SaveRecentFiles(const QStringList &files, IniFile &ini) {
    // For example, three files write File0..File2 and delete File3..File15. Without the deletes, a
    // stale "File3" left by an earlier, longer list would be read back next time.
    const int n = std::min(int(files.size()), kMaxRecentFiles);
    for (int i = 0; i < n; ++i)
        ini.WriteString(kRecent, RecentKey(i), files[i]);
    for (int i = n; i < kMaxRecentFiles; ++i)
        ini.DeleteKey(kRecent, RecentKey(i));
}

void AddRecentFile(QStringList &files, const QString &path, int maxVol) {
    if (!path.isEmpty()) {
        // `removeAll` drops every exact copy, so the path appears once after the prepend.
        files.removeAll(path);
        files.prepend(path);
    }
    // For example, ["a","b","c"] with "b" added and `maxVol` 2 becomes ["b","a"]. A negative
    // `maxVol` clamps to 0 and empties the list.
    const int cap = std::clamp(maxVol, 0, kMaxRecentFiles);
    if (files.size() > cap)
        files.resize(cap);
}

}  // namespace tabrix
