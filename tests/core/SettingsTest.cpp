/*
 * Tests how Settings and PrintFrmSettings are loaded from and saved to an IniFile, how the
 * recent-file list is read, written and updated, and how SettingsPaths picks the settings folder.
 * Ini builds a file from bytes alone, with no path. Lines and Split turn the written bytes and the
 * expected text into comparable lists. Save tests compare full key order, so a change to the order
 * of writes in a save function breaks them. Loading keeps any key or section it does not know, and
 * an unreadable value falls back to its default.
 */
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/SettingsPaths.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace tabrix;

namespace {

// No path is given, so load and save act on these bytes in memory.
IniFile Ini(QByteArrayView text) {
    IniFile ini;
    ini.setBytes(text);
    return ini;
}

/// The non-blank lines of the written file.
QStringList Lines(const IniFile &ini) {
    // Blank lines are dropped, so the empty separators between sections do not affect a
    // comparison.
    QStringList lines = QString::fromUtf8(ini.bytes()).split(u'\n');
    lines.removeAll(QString());
    return lines;
}

// Splits on spaces, so no expected key or value may contain a space.
QStringList Split(const char *text) {
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

/// The written lines as the keys and values of a fresh file get them from `save`.
QStringList Written(const Settings &s, void (*save)(const Settings &, IniFile &)) {
    IniFile ini;
    save(s, ini);
    return Lines(ini);
}

// A missing file still loads successfully and yields every default. AutoComplete is off.
TEST(SettingsTest, MissingFileGivesDefaults) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("tabrix.ini")));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(LoadSettings(ini), Settings());
    EXPECT_FALSE(LoadAutoComplete(ini));
    EXPECT_EQ(LoadPrintFrm(ini), PrintFrmSettings());
}

// A fresh file shows every default, its encoding and the order in which the keys are written.
TEST(SettingsTest, SaveSettingsWritesEveryKeyInOrder) {
    // In a default save, the ToolBar section and CellEditModeKind are absent. Colours that have a
    // name are written by name; others are written with a "$" prefix.
    const QStringList expected = Split(
        "[Form] Top=20 Left=20 Width=640 Height=480 Maxmized=0 ToolBar=1 EditBar=1 StatusBar=1 "
        "[File] OpenMsgSize=1 DefaultExt=csv CurrentOpenCharSet=0 DefaultOpenCharSet=-1 "
        "CurrentSaveFormat=0 DefaultSaveFormat=-1 CurrentSaveCharSet=0 DefaultSaveCharSet=-1 "
        "CurrentDelimiter=0 DelEndOfKugiri=0 NLCodeFormat=0 NormalTB=1 "
        "[Table] ColWidth=64 FixedColWidth=36 AutoColWidth=0 AutoColWidthMax=9999 "
        "AutoColWidthMin=0 AutoColWidthFile=1 AutoColWidthSave=0 BackColor=clWindow "
        "HBackColor=clBtnFace HeaderColor=clRed RowColColorCtrl=0 RowColColor=$00EBE7E2 "
        "EnterKeyAction=0 FocusCellFrame=0 CellFrameColor=clBlack Align=1 HeaderFirstNum=1 "
        "Undo=10 NewTableRowCount=0 NewTableColCount=0 FileURLJump=1 HalfVisibleCellEnable=1 "
        "MaxRow=99999 MaxCol=999 "
        "[IME] EditBarIMEColor=$00E3EFF2 TopLeftCellChg=1 TopLeftCellTxt=IME "
        "TopLeftCellTxtColor=clBlue "
        "[Search] SearDlgClose=0 AutoComplete=0 "
        "[Recent] MaxVol=4 "
        "[Print] LeftMargin=10 RightMargin=10 TopMargin=10 BottomMargin=10 PreviewWnd=1 "
        "HeaderPenWidth=2 DataPenWidth=2 HeaderEnable=1 "
        "[NumericalDefine] Number=1 Decimal=1 Plus=1 Minus=1");
    EXPECT_EQ(Written(Settings(), SaveSettings), expected);
}

TEST(SettingsTest, SaveOptionsSettingsWritesItsKeysInOrder) {
    Settings s;
    s.recent.files = QStringList{QStringLiteral("/a.csv")};
    // Shows that SaveOptionsSettings writes a different set of keys in a different order. It
    // includes CellEditModeKind and the recent files, and leaves out the window position, the
    // print settings and the table limits.
    const QStringList expected = Split(
        "[Table] ColWidth=64 FixedColWidth=36 AutoColWidth=0 AutoColWidthMax=9999 "
        "AutoColWidthMin=0 BackColor=clWindow HBackColor=clBtnFace HeaderColor=clRed "
        "RowColColorCtrl=0 RowColColor=$00EBE7E2 EnterKeyAction=0 FocusCellFrame=0 "
        "CellFrameColor=clBlack HeaderFirstNum=1 Undo=10 NewTableRowCount=0 NewTableColCount=0 "
        "FileURLJump=1 HalfVisibleCellEnable=1 CellEditModeKind=1 "
        "[File] OpenMsgSize=1 DefaultExt=csv CurrentOpenCharSet=0 DefaultOpenCharSet=-1 "
        "CurrentSaveFormat=0 DefaultSaveFormat=-1 CurrentSaveCharSet=0 DefaultSaveCharSet=-1 "
        "CurrentDelimiter=0 DelEndOfKugiri=0 NLCodeFormat=0 "
        "[Form] ToolBar=1 EditBar=1 StatusBar=1 "
        "[IME] EditBarIMEColor=$00E3EFF2 TopLeftCellChg=1 TopLeftCellTxt=IME "
        "TopLeftCellTxtColor=clBlue "
        "[NumericalDefine] Number=1 Decimal=1 Plus=1 Minus=1 "
        "[Recent] MaxVol=4 File0=/a.csv");
    EXPECT_EQ(Written(s, SaveOptionsSettings), expected);
}

// Each case gives one section and key. "$" and "0x" both mean hex, so 20 in hex reads as 32.
// Section and key names ignore case. Trailing text, an empty value or an overflow keeps the
// default of 20. Maxmized turns any nonzero number into 1, and a word becomes 0. A colour reads as
// a number or as a name in any case. MaxVol is clamped to the range 0 to 16.
TEST(SettingsTest, ReadingRules) {
    using Get = std::function<qint64(const Settings &)>;
    const struct {
        const char *ini;
        Get get;
        qint64 expected;
    } cases[] = {
        {"[Form]\nLeft=$20", [](auto &s) { return s.form.left; }, 32},
        {"[Form]\nLeft=0x20", [](auto &s) { return s.form.left; }, 32},
        {"[form]\nleft=-5", [](auto &s) { return s.form.left; }, -5},
        {"[Form]\nLeft=12abc", [](auto &s) { return s.form.left; }, 20},
        {"[Form]\nLeft=", [](auto &s) { return s.form.left; }, 20},
        {"[Form]\nLeft=99999999999", [](auto &s) { return s.form.left; }, 20},
        {"[Form]\nMaxmized=2", [](auto &s) { return s.form.maxmized; }, 1},
        {"[Form]\nMaxmized=-1", [](auto &s) { return s.form.maxmized; }, 1},
        {"[Form]\nMaxmized=yes", [](auto &s) { return s.form.maxmized; }, 0},
        {"[Form]\nToolBar=0", [](auto &s) { return s.form.toolBar; }, 0},
        {"[Form]\nToolBar=true", [](auto &s) { return s.form.toolBar; }, 1},
        {"[Table]\nBackColor=$00FFFFFF", [](auto &s) { return s.table.backColor; }, 0xFFFFFF},
        {"[Table]\nBackColor=CLWHITE", [](auto &s) { return s.table.backColor; }, 0xFFFFFF},
        {"[Table]\nBackColor=0xFF00000F", [](auto &s) { return s.table.backColor; }, clBtnFace},
        {"[Table]\nBackColor=255", [](auto &s) { return s.table.backColor; }, clRed},
        {"[Table]\nBackColor=white", [](auto &s) { return s.table.backColor; }, clWindow},
        {"[Table]\nBackColor=", [](auto &s) { return s.table.backColor; }, clWindow},
        {"[IME]\nTopLeftCellTxtColor=clNavy", [](auto &s) { return s.ime.topLeftCellTxtColor; },
         0x800000},
        {"[Table]\nCellEditModeKind=2", [](auto &s) { return s.table.cellEditModeKind; }, 2},
        {"[Table]\nMaxRow=$FFFF", [](auto &s) { return s.table.maxRow; }, 65535},
        {"[Recent]\nMaxVol=20", [](auto &s) { return s.recent.maxVol; }, 16},
        {"[Recent]\nMaxVol=-3", [](auto &s) { return s.recent.maxVol; }, 0},
        {"[Recent]\nMaxVol=$10", [](auto &s) { return s.recent.maxVol; }, 16},
        {"[NumericalDefine]\nPlus=0", [](auto &s) { return s.numericalDefine.plus; }, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.get(LoadSettings(Ini(c.ini))), c.expected) << c.ini;

    // Text keys keep an empty value when the key is present. The toolbar layout is kept as the raw
    // string. LoadSettings does not read AutoComplete; LoadAutoComplete reads it on its own.
    const Settings text =
        LoadSettings(Ini("[File]\nDefaultExt=txt\n[IME]\nTopLeftCellTxt=\n"
                         "[ToolBar]\nButton=1,-1,3\n[Search]\nAutoComplete=1"));
    EXPECT_EQ(text.file.defaultExt, u"txt");
    EXPECT_EQ(text.ime.topLeftCellTxt, u"");  // present but empty is not missing
    EXPECT_EQ(text.toolBar.button, u"1,-1,3");
    EXPECT_FALSE(text.search.autoComplete);  // read at the first show, not at start-up
    EXPECT_TRUE(LoadAutoComplete(Ini("[Search]\nAutoComplete=1")));
}

// After a load and a save, a numeric white is written as "clWhite", a lower-case name comes back
// in its usual case, and a bad value comes back as the default name.
TEST(SettingsTest, NamedColourComesBackByName) {
    IniFile ini = Ini("[Table]\nBackColor=$00FFFFFF\nRowColColor=clwindow\nHeaderColor=bad\n");
    SaveSettings(LoadSettings(ini), ini);
    EXPECT_EQ(ini.ReadString(u"Table", u"BackColor"), u"clWhite");
    EXPECT_EQ(ini.ReadString(u"Table", u"RowColColor"), u"clWindow");
    EXPECT_EQ(ini.ReadString(u"Table", u"HeaderColor"), u"clRed");  // unreadable: the default
}

// A save keeps comments, unknown keys and unknown sections where they were. The toolbar layout is
// left alone while NormalTB is 1. Loading the result again gives equal settings.
TEST(SettingsTest, LoadSaveKeepsWhatItDoesNotKnow) {
    IniFile ini =
        Ini("; comment\n[Form]\nLeft=5\nFutureKey=abc\n[Custom]\nx=1\n[ToolBar]\nButton=4,5\n"
            "[PrintFrm]\nTop=3\n");
    Settings s = LoadSettings(ini);
    EXPECT_EQ(s.form.left, 5);
    SaveSettings(s, ini);
    const QStringList lines = Lines(ini);
    EXPECT_EQ(lines.mid(0, 4),
              QStringList({QStringLiteral("; comment"), QStringLiteral("[Form]"),
                           QStringLiteral("Left=5"), QStringLiteral("FutureKey=abc")}));
    EXPECT_EQ(ini.ReadString(u"Custom", u"x"), u"1");
    EXPECT_EQ(ini.ReadString(u"ToolBar", u"Button"), u"4,5");  // NormalTB: layout untouched
    EXPECT_EQ(ini.ReadString(u"PrintFrm", u"Top"), u"3");
    EXPECT_EQ(LoadSettings(ini), s);
}

// The layout is written only when normalTB is false. It is then the seventh to ninth sections that
// are checked, at index 6 onward.
TEST(SettingsTest, ToolbarLayoutIsWrittenOnlyWhenCustomised) {
    Settings s;
    s.toolBar.button = QStringLiteral("2,-1,7");
    IniFile ini;
    SaveSettings(s, ini);
    EXPECT_FALSE(ini.ValueExists(u"ToolBar", u"Button"));
    s.file.normalTB = false;
    IniFile fresh;
    SaveSettings(s, fresh);
    EXPECT_EQ(fresh.ReadString(u"ToolBar", u"Button"), u"2,-1,7");
    // It stands after Print and before the table limits.
    EXPECT_EQ(fresh.ReadSections().mid(6, 3), Split("Print ToolBar NumericalDefine"));
}

// SaveSettings never writes this key, and after the key is deleted it does not add it back. Only
// SaveOptionsSettings stores it.
TEST(SettingsTest, CellEditModeKindIsStoredOnlyByTheOptionsDialog) {
    Settings s;
    s.table.cellEditModeKind = 2;
    IniFile ini;
    SaveSettings(s, ini);
    EXPECT_FALSE(ini.ValueExists(u"Table", u"CellEditModeKind"));
    SaveOptionsSettings(s, ini);
    EXPECT_EQ(LoadSettings(ini).table.cellEditModeKind, 2);
    ini.DeleteKey(u"Table", u"CellEditModeKind");
    SaveSettings(LoadSettings(ini), ini);
    EXPECT_FALSE(ini.ValueExists(u"Table", u"CellEditModeKind"));
}

TEST(SettingsTest, PrintFrmRoundTrip) {
    // The fields are written as Top, Left, Width, Height, Maxmized, with true written as 1.
    PrintFrmSettings frm{1, 2, 300, 400, true};
    IniFile ini;
    SavePrintFrm(frm, ini);
    EXPECT_EQ(Lines(ini), Split("[PrintFrm] Top=1 Left=2 Width=300 Height=400 Maxmized=1"));
    EXPECT_EQ(LoadPrintFrm(ini), frm);
}

class RecentFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    /// Path of a file in the temporary folder, created unless `exists` is false.
    QString file(const QString &name, bool exists = true) {
        const QString path = m_dir.filePath(name);
        if (exists) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        return path;
    }
    // A null entry writes no key, which leaves a gap in the File numbering.
    QStringList load(const QStringList &values) {
        IniFile ini;
        for (int i = 0; i < values.size(); ++i) {
            if (!values[i].isNull())
                ini.WriteString(u"Recent", QStringLiteral("File%1").arg(i), values[i]);
        }
        return LoadSettings(ini).recent.files;
    }

    QTemporaryDir m_dir;
};

TEST_F(RecentFilesTest, Reading) {
    const QString a = file(QStringLiteral("a.csv"));
    const QString b = file(QStringLiteral("b.csv"));
    const QString gone = file(QStringLiteral("gone.csv"), false);
    // A missing number, or an empty value, ends the list. A file that does not exist is skipped
    // and reading goes on. The list holds at most 16 entries.
    EXPECT_EQ(load({a, QString(), b}), QStringList{a});  // no File1: reading stops
    EXPECT_EQ(load({a, QStringLiteral(""), b}), QStringList{a});
    EXPECT_EQ(load({gone, a, gone, b}), (QStringList{a, b}));
    QStringList many;
    for (int i = 0; i < 18; ++i)
        many.append(file(QStringLiteral("f%1.csv").arg(i)));
    EXPECT_EQ(load(many), many.mid(0, 16));
}

// Writing two paths rewrites File0 and File1 and deletes File2 to File15. File16 lies past the
// 16-entry range and is left alone.
TEST_F(RecentFilesTest, WritingDeletesTheKeysAfterTheList) {
    IniFile ini;
    for (int i = 0; i < 16; ++i)
        ini.WriteString(u"Recent", QStringLiteral("File%1").arg(i), QStringLiteral("old"));
    ini.WriteString(u"Recent", u"File16", QStringLiteral("not ours"));
    SaveRecentFiles({QStringLiteral("/x.csv"), QStringLiteral("/y.csv")}, ini);
    EXPECT_EQ(ini.ReadSection(u"Recent"), Split("File0 File1 File16"));
    EXPECT_EQ(ini.ReadString(u"Recent", u"File1"), u"/y.csv");
}

// The path moves to or is added at the top. The list is then cut to the smaller of maxVol and 16.
// Paths are compared with letter case.
TEST(AddRecentFileTest, Cases) {
    const QStringList four = Split("/a /b /c /d");
    const struct {
        QStringList before;
        const char *path;
        int maxVol;
        QStringList after;
    } cases[] = {
        {four, "/a", 4, four},                      // already on top
        {four, "/c", 4, Split("/c /a /b /d")},      // moves up
        {four, "/e", 4, Split("/e /a /b /c")},      // the last one drops out
        {four, "/A", 5, Split("/A /a /b /c /d")},   // letter case makes another file
        {{}, "/e", 0, {}},                          // no list at all
        {four, "/b", 2, Split("/b /a")},            // a lowered limit cuts the list
        {four, "", 3, Split("/a /b /c")},           // no path: only the cut
        {four, "/e", 99, Split("/e /a /b /c /d")},  // at most 16
    };
    for (const auto &c : cases) {
        QStringList files = c.before;
        AddRecentFile(files, QString::fromUtf8(c.path), c.maxVol);
        EXPECT_EQ(files, c.after) << c.path << " " << c.maxVol;
    }
}

// A writable executable folder is used as it is, with its trailing slash dropped. Otherwise the
// settings go in an absolute XDG folder, or in home/.config when that folder is empty or relative,
// with the application's folder name added. The file names are fixed within the chosen folder.
TEST(SettingsPathsTest, Choice) {
    const struct {
        const char *exeDir;
        bool writable;
        const char *xdg;
        const char *home;
        const char *dir;
    } cases[] = {
        {"/opt/tabrix/", true, "/x", "/home/u", "/opt/tabrix"},
        {"/usr/bin", false, "/home/u/cfg", "/home/u", "/home/u/cfg/celvarion3"},
        {"/usr/bin", false, "", "/home/u", "/home/u/.config/celvarion3"},
        {"/usr/bin", false, "relative/cfg", "/home/u", "/home/u/.config/celvarion3"},
    };
    for (const auto &c : cases) {
        const SettingsPaths p =
            SettingsPaths::choose(QString::fromUtf8(c.exeDir), c.writable, QString::fromUtf8(c.xdg),
                                  QString::fromUtf8(c.home));
        EXPECT_EQ(p.dir(), QString::fromUtf8(c.dir)) << c.exeDir << " " << c.xdg;
        EXPECT_EQ(p.portable(), c.writable);
    }
    const SettingsPaths p = SettingsPaths::choose(QStringLiteral("/p"), true, {}, {});
    EXPECT_EQ(QStringList({p.iniFile(), p.tableFontFile(), p.headerFontFile(), p.printFontFile(),
                           p.searchHistoryFile(), p.replaceHistoryFile()}),
              Split("/p/tabrix.ini /p/tabrix.tfo /p/tabrix.hfo /p/tabrix.mfo /p/SearTxt.dat "
                    "/p/RepTxt.dat"));
}

class SettingsPathsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(m_exeDir));
        // HOME is set only in m_env, which is passed to forExecutable, so the real environment is
        // never read or changed.
        m_env.insert(QStringLiteral("HOME"), m_home);
    }

    QTemporaryDir m_tmp;
    QString m_exeDir = m_tmp.filePath(QStringLiteral("bin"));
    QString m_home = m_tmp.filePath(QStringLiteral("home"));
    QString m_userDir = m_home + QStringLiteral("/.config/celvarion3");
    QProcessEnvironment m_env;
};

TEST_F(SettingsPathsFolderTest, WritableExecutableFolderIsUsed) {
    const SettingsPaths paths = SettingsPaths::forExecutable(m_exeDir, m_env);
    EXPECT_TRUE(paths.portable());
    EXPECT_EQ(paths.dir(), m_exeDir);
}

// The chosen per-user folder is created only by ensureDir(), and calling it again on an existing
// folder succeeds.
TEST_F(SettingsPathsFolderTest, PerUserFolderIsCreatedWhenNeeded) {
    const SettingsPaths paths =
        SettingsPaths::forExecutable(m_tmp.filePath(QStringLiteral("no/such/bin")), m_env);
    EXPECT_FALSE(paths.portable());
    EXPECT_EQ(paths.dir(), m_userDir);
    EXPECT_FALSE(QFileInfo::exists(paths.dir()));
    EXPECT_TRUE(paths.ensureDir());
    EXPECT_TRUE(QFileInfo(paths.dir()).isDir());
    EXPECT_TRUE(paths.ensureDir());  // an existing folder is fine
}

TEST_F(SettingsPathsFolderTest, ReadOnlyExecutableFolderIsNotUsed) {
    // Root can write to any folder, so the read-only case cannot occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "every folder is writable for root";
    const auto rx = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(m_exeDir, rx));
    EXPECT_EQ(SettingsPaths::forExecutable(m_exeDir, m_env).dir(), m_userDir);
    // Gives write permission back so the temporary folder can be removed.
    QFile::setPermissions(m_exeDir, rx | QFileDevice::WriteOwner);
}

}  // namespace
