// The program as a user drives it: start-up, the command line, opening and saving through the
// window's commands with scripted answers, the save confirmation, recent files and settings.

#include "CsvGrid.h"
#include "FileController.h"
#include "MainWindow.h"
#include "core/FileCommands.h"
#include "core/IniFile.h"
#include "support/ScriptedPort.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace tabrix;

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, so comparing against a missing file
    // fails on content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    // Truncate replaces anything an earlier step wrote to the same path.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

/// A window with its own settings folder and a scripted port.
struct Harness {
    // Each harness has its own folder, so tabrix.ini and the other written files never carry over
    // between tests. The folder is removed with the harness.
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    test::ScriptedPort port;
    // Taken front first. An empty list returns an empty name, which the window treats as a
    // cancelled dialog.
    QStringList dialogAnswers;  // file names the file dialogs return, in order

    QString path(const QString &name) const { return dir.filePath(name); }

    void start(const QStringList &args = {}) {
        MainWindowOptions o;
        o.args = args;
        o.settingsDir = dir.path();
        w = std::make_unique<MainWindow>(o);
        w->setPort(&port);
        // The dialog hook is replaced after the window is built and before it is shown, so no real
        // file dialog opens.
        w->files().fileDialog = [this](const FileDialogRequest &) {
            return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
        };
        bool done = false;
        // Connected before show(); QTRY_VERIFY runs the event loop until start-up signals done or
        // the default timeout fails the test.
        QObject::connect(w.get(), &MainWindow::startupDone, [&done] { done = true; });
        w->show();
        QTRY_VERIFY(done);
    }
    QAction *act(Cmd id) { return w->commands().action(id); }
    void trigger(Cmd id) {
        // updateNow() refreshes the enabled states first, so the check sees current state. The
        // failure message names the action.
        w->commands().updateNow();
        QVERIFY2(act(id)->isEnabled(), qPrintable(act(id)->objectName()));
        act(id)->trigger();
    }
    QString ini() const {
        // Reads back the settings file the window writes, which the tests check after close().
        return QString::fromUtf8(readAll(dir.filePath(QStringLiteral("tabrix.ini"))));
    }
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void startsEmptyWithDefaults() {
        Harness h;
        h.start();
        QVERIFY(!h.w->document().gridShown);
        QVERIFY(!h.w->grid()->isVisible());
        QVERIFY(!h.w->editBar()->isEnabled());
        QCOMPARE(h.w->windowTitle(), QStringLiteral("Celvarion 3"));
        // 640x480 is the size expected when no settings file exists.
        QCOMPARE(h.w->size(), QSize(640, 480));
        h.w->commands().updateNow();
        QVERIFY(!h.act(Cmd::FileSaveAs1)->isEnabled());
        QVERIFY(!h.act(Cmd::act_FileSave)->isEnabled());
        QVERIFY(h.port.messages.empty());
    }

    void settingsAreReadAndWrittenBack() {
        Harness h;
        // The Maxmized key is used as spelled. The test expects the colour to be written back as
        // clWhite, the unknown [Mine] section to be kept, the other values to survive, and a
        // tabrix.tfo file to appear beside the ini.
        writeFile(h.path(QStringLiteral("tabrix.ini")),
                  "[Form]\nWidth=700\nHeight=500\nMaxmized=1\n[Table]\nBackColor=$00FFFFFF\n"
                  "[Mine]\nKeep=this\n[File]\nDefaultExt=txt\n");
        h.start();
        QVERIFY(h.w->isMaximized());
        QCOMPARE(h.w->settings().table.backColor, 0x00FFFFFFu);
        QVERIFY(h.w->close());
        const QString ini = h.ini();
        QVERIFY2(ini.contains(QStringLiteral("BackColor=clWhite")), qPrintable(ini));
        QVERIFY(ini.contains(QStringLiteral("Keep=this")));
        QVERIFY(ini.contains(QStringLiteral("Maxmized=1")));
        QVERIFY(ini.contains(QStringLiteral("Width=700")));
        QVERIFY(ini.contains(QStringLiteral("DefaultExt=txt")));
        QVERIFY(QFile::exists(h.path(QStringLiteral("tabrix.tfo"))));
    }

    void commandLineForms_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("saveLock");
        QTest::addColumn<bool>("moved");
        // The first column is put before the path and the second is a separate argument. /ns in
        // lower case gives lock 1, /FNS gives 9, and /X is ignored. The "**" prefix is expected to
        // move the window to 45,45.
        QTest::newRow("path") << QString() << QString() << 0 << false;
        QTest::newRow("marker") << QStringLiteral("**") << QString() << 0 << true;
        QTest::newRow("ns lower case") << QString() << QStringLiteral("/ns") << 1 << false;
        QTest::newRow("fns") << QString() << QStringLiteral("/FNS") << 9 << false;
        QTest::newRow("other switch") << QString() << QStringLiteral("/X") << 0 << false;
    }
    void commandLineForms() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, saveLock);
        QFETCH(bool, moved);
        Harness h;
        writeFile(h.path(QStringLiteral("a.csv")), "x,y\n1,2\n");
        // Every test that opens a file without queuing an open choice writes this setting first.
        writeFile(h.path(QStringLiteral("tabrix.ini")), "[File]\nDefaultOpenCharSet=5\n");
        QStringList args{first + h.path(QStringLiteral("a.csv"))};
        if (!second.isEmpty())
            args << second;
        h.start(args);
        const Document &doc = h.w->document();
        QVERIFY(doc.gridShown);
        QCOMPARE(doc.currentFile, h.path(QStringLiteral("a.csv")));
        // Cells are 1-based: row 2, column 2 is the second field of the file's second line.
        QCOMPARE(doc.table.cellText(2, 2), QStringLiteral("2"));
        QCOMPARE(doc.saveLock, saveLock);
        QCOMPARE(h.w->panel(4)->text(), saveLock ? QStringLiteral("保存不可") : QString());
        QCOMPARE(h.w->pos() == QPoint(20 + 25, 20 + 25), moved);
        QCOMPARE(h.w->windowTitle(), QStringLiteral("Celvarion 3 - a.csv"));
        QCOMPARE(h.w->panel(5)->text(), QStringLiteral("選択セル数：1"));
    }

    void missingCommandLineFileIsReported() {
        Harness h;
        // A missing file with /NS leaves the lock at 0 and gives exactly one message.
        h.start({h.path(QStringLiteral("gone.csv")), QStringLiteral("/NS")});
        QVERIFY(!h.w->document().gridShown);
        QCOMPARE(h.w->document().saveLock, 0);
        QCOMPARE(h.port.texts(),
                 std::vector<QString>{QStringLiteral("指定のファイルは存在しません。")});
    }

    void openEditSaveRoundTrip() {
        Harness h;
        h.start();
        const QString src = h.path(QStringLiteral("in.csv"));
        writeFile(src, "\x82\xa0,b\r\nc,d\r\n");  // Shift-JIS "あ"
        h.dialogAnswers << src;
        // The test expects the first field to become the open character set and the second the
        // delimiter.
        h.port.openChoices.push_back(OpenCharSetChoice{0, 1, false});
        h.trigger(Cmd::act_Open);
        Document &doc = h.w->document();
        QVERIFY(doc.gridShown);
        QCOMPARE(doc.table.cellText(1, 1), QStringLiteral("あ"));
        QCOMPARE(doc.currentOpenCharSet, 0);
        QCOMPARE(doc.currentDelimiter, 1);

        // Typing into the edit bar changes the current cell and records an undo step.
        h.w->editBar()->setFocus();
        h.w->editBar()->selectAll();
        QTest::keyClicks(h.w->editBar(), QStringLiteral("xyz"));
        QCOMPARE(doc.table.cellText(1, 1), QStringLiteral("xyz"));
        QVERIFY(doc.dataModified);
        QVERIFY(doc.undo.canUndo());

        // With this choice, the test expects commas and LF endings, although the file was read
        // with CRLF.
        h.port.saveChoices.push_back(SaveFormatChoice{0, 5, 1, false, false});
        h.trigger(Cmd::act_FileSave);
        QVERIFY(!doc.dataModified);
        QCOMPARE(readAll(src), QByteArray("xyz,b\nc,d\n"));

        // Save under a new name, then the title follows it.
        const QString copy = h.path(QStringLiteral("copy.csv"));
        h.dialogAnswers << copy;
        // This choice is expected to give tabs and CRLF, and the window then tracks the new name.
        h.port.saveChoices.push_back(SaveFormatChoice{2, 0, 0, false, false});
        h.trigger(Cmd::FileSaveAs1);
        QCOMPARE(readAll(copy), QByteArray("xyz\tb\r\nc\td\r\n"));
        QCOMPARE(doc.currentFile, copy);
        QCOMPARE(h.w->windowTitle(), QStringLiteral("Celvarion 3 - copy.csv"));
    }

    void confirmSaveOnClose() {
        Harness h;
        writeFile(h.path(QStringLiteral("tabrix.ini")),
                  "[Table]\nNewTableRowCount=2\nNewTableColCount=3\n");
        h.start();
        h.trigger(Cmd::act_FileNew);
        Document &doc = h.w->document();
        // As with rows, the count is one more than asked: 3 columns give 4 and 2 rows give 3.
        QCOMPARE(doc.table.colCount(), 4);
        QCOMPARE(doc.table.rowCount(), 3);
        doc.table.setCell(1, 1, u"x");
        doc.dataModified = true;
        const QString question = QStringLiteral(
            "Celvarion 3 保存確認\r\n\r\nCSVデータの変更があります。\r\n保存しますか？");

        // Cancel keeps the window, its table and writes no settings.
        h.port.answers.push_back(Answer::Cancel);
        QVERIFY(!h.w->close());
        QVERIFY(h.w->isVisible());
        QCOMPARE(h.port.messages.back().text, question);
        QCOMPARE(h.port.messages.back().buttons, Buttons::YesNoCancel);
        QVERIFY(!h.ini().contains(QStringLiteral("[Form]")));  // no settings written

        // Yes on an untitled table asks for a name; a cancelled name keeps the window open.
        h.port.answers.push_back(Answer::Yes);
        QVERIFY(!h.w->close());
        QVERIFY(doc.dataModified);

        // Yes with a name saves, then the file-information question follows.
        doc.infoModified = true;
        doc.currentFile = h.path(QStringLiteral("t.csv"));
        h.port.answers.push_back(Answer::Yes);
        h.port.saveChoices.push_back(SaveFormatChoice{0, 5, 1, true, false});
        h.port.answers.push_back(Answer::No);
        const auto before = h.port.messages.size();
        QVERIFY(h.w->close());
        QCOMPARE(readAll(h.path(QStringLiteral("t.csv"))), QByteArray("x\n\n"));
        // Exactly two messages are added: the save confirmation and the file-information question.
        QCOMPARE(h.port.messages.size(), before + 2);
        QCOMPARE(
            h.port.messages.back().text,
            QStringLiteral("Celvarion 3 "
                           "保存確認\r\n\r\nファイル固有情報の変更があります。\r\n保存しますか？"));
        QVERIFY(h.ini().contains(QStringLiteral("[Form]")));
    }

    void tableTooLargeIsRefused() {
        Harness h;
        writeFile(h.path(QStringLiteral("tabrix.ini")),
                  "[Table]\nNewTableRowCount=999999999\nNewTableColCount=999999999\n");
        h.start();
        h.trigger(Cmd::act_FileNew);
        QVERIFY(!h.w->document().gridShown);
        QCOMPARE(h.port.texts(),
                 std::vector<QString>{QStringLiteral("表が大きすぎるため作成できません。\r\n"
                                                     "列数と行数を小さくしてください。")});
        // The limit is also checked directly: a 999 by 99999 table fits, and the sizes from the
        // settings above do not.
        QVERIFY(CanHoldTable(999, 99999));
        QVERIFY(!CanHoldTable(999999999, 999999999));
    }

    void saveLockSkipsTheQuestion() {
        Harness h;
        writeFile(h.path(QStringLiteral("a.csv")), "1\n");
        writeFile(h.path(QStringLiteral("tabrix.ini")), "[File]\nDefaultOpenCharSet=5\n");
        h.start({h.path(QStringLiteral("a.csv")), QStringLiteral("/NS")});
        h.w->document().dataModified = true;
        h.w->commands().updateNow();
        // /NS disables both save commands, and close() asks nothing although the data is marked
        // modified.
        QVERIFY(!h.act(Cmd::act_FileSave)->isEnabled());
        QVERIFY(!h.act(Cmd::FileSaveAs1)->isEnabled());
        QVERIFY(h.w->close());
        QVERIFY(h.port.messages.empty());
    }

    void recentFilesOrderAndLimit() {
        Harness h;
        writeFile(h.path(QStringLiteral("tabrix.ini")),
                  "[File]\nDefaultOpenCharSet=5\n[Recent]\nMaxVol=3\n");
        QStringList files;
        for (const char *n : {"1.csv", "2.csv", "3.csv", "4.csv"}) {
            files << h.path(QString::fromLatin1(n));
            writeFile(files.back(), "a\n");
        }
        h.start();
        for (const QString &f : files)
            QVERIFY(h.w->files().openPath(f));
        QCOMPARE(h.w->settings().recent.files, (QStringList{files[3], files[2], files[1]}));
        QVERIFY(h.w->files().openPath(files[1]));  // the third entry moves to the top
        QCOMPARE(h.w->settings().recent.files, (QStringList{files[1], files[3], files[2]}));
        QVERIFY(h.w->files().openPath(files[1]));  // already at the top: unchanged
        QCOMPARE(h.w->settings().recent.files, (QStringList{files[1], files[3], files[2]}));
        const QList<QAction *> items = h.w->menus().recentFileMenu()->actions();
        QCOMPARE(items.size(), 3);
        // The menu text is an &-numbered index followed by the file name only. files[1] is 2.csv.
        QCOMPARE(items[0]->text(), QStringLiteral("&0 2.csv"));
        QVERIFY(h.w->close());
        const QString ini = h.ini();
        QVERIFY(ini.contains(QStringLiteral("File0=") + files[1]));
        QVERIFY(ini.contains(QStringLiteral("File2=") + files[2]));
        // Only File0 to File2 are written, matching the limit of 3.
        QVERIFY(!ini.contains(QStringLiteral("File3=")));
    }

    void readOnlyFileShowsInTheTitle() {
        Harness h;
        const QString ro = h.path(QStringLiteral("ro.csv"));
        writeFile(ro, "a\n");
        QFile::setPermissions(ro, QFileDevice::ReadOwner);
        writeFile(h.path(QStringLiteral("tabrix.ini")), "[File]\nDefaultOpenCharSet=5\n");
        h.start({ro});
        // The check comes after start() because some users can write a file even after its
        // permissions are cut to read-only for the owner.
        if (QFileInfo(ro).isWritable())
            QSKIP("running as a user who can write any file");
        QCOMPARE(h.w->windowTitle(), QStringLiteral("Celvarion 3 - ro.csv 【読み出し専用】"));
        h.w->document().dataModified = true;
        h.w->commands().updateNow();
        QVERIFY(!h.act(Cmd::act_FileSave)->isEnabled());
        QVERIFY(!h.act(Cmd::act_Encryption)->isEnabled());
    }

    void undoAndRedoThroughCommands() {
        Harness h;
        writeFile(h.path(QStringLiteral("tabrix.ini")),
                  "[Table]\nNewTableRowCount=1\nNewTableColCount=1\n");
        h.start();
        h.trigger(Cmd::act_FileNew);
        h.w->grid()->setFocus();
        // Focus passes through the grid to the edit bar. A new 1x1 table starts empty, so undo
        // returns the cell to an empty string while it stays marked modified.
        h.w->editBar()->setFocus();
        QTest::keyClicks(h.w->editBar(), QStringLiteral("a"));
        h.w->grid()->setFocus();
        h.trigger(Cmd::act_Undo);
        QCOMPARE(h.w->document().table.cellText(1, 1), QString());
        QVERIFY(h.w->document().dataModified);
        h.trigger(Cmd::act_Redo);
        QCOMPARE(h.w->document().table.cellText(1, 1), QStringLiteral("a"));
    }

    void shiftDropOpensInANewWindow() {
        Harness h;
        h.start();
        const QString file = h.path(QStringLiteral("d.csv"));
        writeFile(file, "a\n");
        QString program;
        QStringList args;
        // The process start is captured and not run. An empty return is taken as success, and any
        // other text as the error shown.
        h.w->files().startProcess = [&](const QString &p, const QStringList &a) {
            program = p;
            args = a;
            return QString();
        };
        // The second argument true is the shift case. The file is handed to a new program instance
        // with the "**" prefix, is not opened here, yet joins the recent list.
        h.w->files().dropFile(file, true);
        QCOMPARE(program, h.w->options().executable);
        QCOMPARE(args, QStringList{QStringLiteral("**") + file});
        QVERIFY(h.w->document().currentFile.isEmpty());
        QVERIFY(!h.w->document().gridShown);
        QCOMPARE(h.w->settings().recent.files, QStringList{file});

        // A missing file and a failed start are reported; nothing starts.
        h.w->files().dropFile(h.path(QStringLiteral("none.csv")), true);
        h.w->files().startProcess = [](const QString &, const QStringList &) {
            return QStringLiteral("no such program");
        };
        h.w->files().dropFile(file, true);
        const auto texts = h.port.texts();
        QCOMPARE(texts.size(), std::size_t(2));
        QCOMPARE(texts[0],
                 QStringLiteral("別ウィンドウで起動するファイルが見つかりませんでした。\r\n") +
                     h.path(QStringLiteral("none.csv")));
        QVERIFY(texts[1].startsWith(QStringLiteral("別ウィンドウで起動できませんでした。Code=")));
        QVERIFY(texts[1].endsWith(QStringLiteral("\r\nno such program")));
    }

    void encryptionCommandAndEncryptedRoundTrip() {
        Harness h;
        writeFile(h.path(QStringLiteral("tabrix.ini")),
                  "[File]\nDefaultOpenCharSet=5\nDefaultSaveFormat=0\nDefaultSaveCharSet=5\n"
                  "[Table]\nNewTableRowCount=1\nNewTableColCount=2\n");
        h.start();
        h.trigger(Cmd::act_FileNew);
        Document &doc = h.w->document();
        doc.table.setCell(1, 1, u"秘密");

        // std::nullopt stands for a cancelled password prompt, which leaves the table unencrypted.
        h.port.passwords.push_back(std::nullopt);  // cancelled: stays plain
        h.trigger(Cmd::act_Encryption);
        QVERIFY(!h.act(Cmd::act_Encryption)->isChecked());
        QVERIFY(!doc.encryption);
        QCOMPARE(h.port.passwordAsked.back().first, QStringLiteral("保存時に暗号化します。"));

        h.port.passwords.push_back(QStringLiteral("pw"));
        h.trigger(Cmd::act_Encryption);
        QVERIFY(h.act(Cmd::act_Encryption)->isChecked());
        QVERIFY(doc.encryption);
        QVERIFY(doc.dataModified);
        const QString file = h.path(QStringLiteral("s.csv"));
        h.dialogAnswers << file;
        h.trigger(Cmd::act_FileSave);
        // The size 32 is given because the header has embedded zero bytes, which a plain C-string
        // constructor would stop at.
        QVERIFY(readAll(file).startsWith(
            QByteArray("\xFF\xFF\xFF\xFF\0\0\0\0Celvarion3 Encryption001", 32)));

        // Opening it again asks for the password and shows the command checked.
        h.trigger(Cmd::act_FileNew);
        h.port.passwords.push_back(QStringLiteral("pw"));
        QVERIFY(h.w->files().openPath(file));
        QCOMPARE(doc.table.cellText(1, 1), QStringLiteral("秘密"));
        QVERIFY(h.act(Cmd::act_Encryption)->isChecked());
        QCOMPARE(h.port.passwordAsked.back().first,
                 QStringLiteral("このファイルは暗号化されています。"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
