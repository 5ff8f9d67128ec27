// The command-line twin, run as a program: round trips through every character set, the
// messages and exit codes of refusals, and usage errors.

#include "support/FileFixtures.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

using tabrix::test::TempFiles;

namespace {

// Result of one CLI run; exit stays -1 when the program never started or did not exit normally, so
// such runs fail every exit-code check.
struct CliRun {
    int exit = -1;
    std::string out;
    QString err;
};

// Runs the CLI built at TABRIX_CLI with args, feeds input on stdin and collects both streams.
CliRun cli(const QStringList &args, const std::string &input = {}) {
    QProcess p;
    p.start(QStringLiteral(TABRIX_CLI), args);
    // A start that fails within 30 seconds returns the default CliRun: exit -1 and empty output.
    if (!p.waitForStarted(30000))
        return {};
    p.write(input.data(), qint64(input.size()));
    // Closing stdin after writing lets a command that reads its JSON rows from stdin see end of
    // input instead of waiting.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    const QByteArray out = p.readAllStandardOutput();
    // Stdout is kept as raw bytes for exact comparison, while stderr is decoded as UTF-8 so the
    // Japanese messages can be found with contains().
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            std::string(out.constData(), std::size_t(out.size())),
            QString::fromUtf8(p.readAllStandardError())};
}

// Each test gets its own TempFiles; file() only builds a path inside it, while files.write also
// puts bytes there.
class CliTest : public testing::Test {
protected:
    QString file(const char *name) const { return files.path(QString::fromUtf8(name)); }

    TempFiles files;
};

// Cells that every character set carries, and what is written for them.
const std::string kRowsJson =
    R"({"rows": [["a b","say \"hi\"","c,d",""],["日本語","表","x\\y","end"]]})";
// The read output: a size field, then each row as a JSON array on its own line; expectedRead fills
// %1 with the file's byte size, so the text matches whatever each character set wrote.
const std::string kReadBack =
    "{\"size\": %1, \"rows\": [\n"
    R"(["a b","say \"hi\"","c,d",""],)"
    "\n"
    R"(["日本語","表","x\\y","end"]]})"
    "\n";

std::string expectedRead(qint64 size) {
    return QString::fromStdString(kReadBack).arg(size).toStdString();
}

TEST_F(CliTest, WriteThenReadGivesTheSameRowsInEveryCharacterSet) {
    const char *sets[] = {"sjis", "euc", "jis", "utf16le", "utf16be", "utf8"};
    const char *formats[] = {"csv", "sdf", "tsv", "tsv-sdf"};
    // Formats cycle with i % 4, so the sets take csv, sdf, tsv, tsv-sdf, then csv and sdf again;
    // tab is true for both tsv formats and picks the matching read delimiter.
    for (int i = 0; i < 6; ++i) {
        const char *format = formats[i % 4];
        const bool tab = QByteArray(format).startsWith("tsv");
        const QString path = file("rt.csv");
        const CliRun w = cli({QStringLiteral("write"), path, QStringLiteral("--format"),
                              QString::fromUtf8(format), QStringLiteral("--charset"),
                              QString::fromUtf8(sets[i]), QStringLiteral("--newline=lf")},
                             kRowsJson);
        ASSERT_EQ(w.exit, 0) << sets[i] << w.err.toStdString();
        // The read names the set by its number i rather than its name, which relies on the sets
        // array following the 0 to 5 order in the usage text.
        const CliRun r = cli({QStringLiteral("read"), path, QStringLiteral("--charset"),
                              QString::number(i), QStringLiteral("--delimiter"),
                              tab ? QStringLiteral("tab") : QStringLiteral("comma")});
        ASSERT_EQ(r.exit, 0) << sets[i] << r.err.toStdString();
        EXPECT_EQ(r.out, expectedRead(QFileInfo(path).size())) << sets[i];
    }
}

TEST_F(CliTest, ReadEscapesControlsAndLoneSurrogatesButNotPairs) {
    const QString path =
        files.write(QStringLiteral("u.csv"),
                    tabrix::test::utf16Bytes(u"\uFEFF\"a\x01\tb\",\xD800z,\U0001F600\r\n", false));
    const CliRun r =
        cli({QStringLiteral("read"), path, QStringLiteral("--charset"), QStringLiteral("utf16le"),
             QStringLiteral("--delimiter"), QStringLiteral("comma")});
    ASSERT_EQ(r.exit, 0);
    EXPECT_EQ(r.out, "{\"size\": 30, \"rows\": [\n[\"a\\u0001\\tb\",\"\\ud800z\",\"😀\"]]}\n");

    // A lone surrogate written back by write survives (UTF-8 keeps it in three bytes).
    const QString out = file("s.csv");
    // Format 0 and charset 5 are the numeric forms of csv and utf8 in the usage lists.
    ASSERT_EQ(cli({QStringLiteral("write"), out, QStringLiteral("--format"), QStringLiteral("0"),
                   QStringLiteral("--charset"), QStringLiteral("5"), QStringLiteral("--newline"),
                   QStringLiteral("crlf")},
                  R"({"rows": [["\ud800z"]]})")
                  .exit,
              0);
    EXPECT_EQ(TempFiles::read(out), "\xED\xA0\x80z\r\n");
}

// Without --trim-trailing the short row is padded with commas to the widest row's three columns;
// with it the padding is dropped.
TEST_F(CliTest, WritePadsRaggedRowsAndTrimsOnRequest) {
    const QString path = file("p.csv");
    const QStringList args = {QStringLiteral("write"),     path,
                              QStringLiteral("--format"),  QStringLiteral("csv"),
                              QStringLiteral("--charset"), QStringLiteral("utf8"),
                              QStringLiteral("--newline"), QStringLiteral("crlf")};
    ASSERT_EQ(cli(args, R"({"rows": [["a"],["b","c","d"]]})").exit, 0);
    EXPECT_EQ(TempFiles::read(path), "a,,\r\nb,c,d\r\n");
    ASSERT_EQ(cli(args + QStringList{QStringLiteral("--trim-trailing")},
                  R"({"size": 1, "rows": [["a"],["b","c","d"]]})")
                  .exit,
              0);
    EXPECT_EQ(TempFiles::read(path), "a\r\nb,c,d\r\n");
}

// Delimiter 0 is comma-tab; the first run encrypts with --out-password, the second decrypts with
// --in-password and writes plain Shift-JIS.
TEST_F(CliTest, ConvertReadsEncryptedAndWritesEncrypted) {
    const QString plain = files.write(QStringLiteral("in.csv"), "x,日本\n");
    const QString enc = file("enc.csv");
    const QString back = file("back.csv");
    ASSERT_EQ(
        cli({QStringLiteral("convert"), plain, enc, QStringLiteral("--in-charset"),
             QStringLiteral("utf8"), QStringLiteral("--delimiter"), QStringLiteral("0"),
             QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--out-charset"),
             QStringLiteral("sjis"), QStringLiteral("--newline"), QStringLiteral("crlf"),
             QStringLiteral("--out-password"), QStringLiteral("秘密")})
            .exit,
        0);
    // Only the 24-byte marker at byte offset 8 is checked, not the rest of the encrypted layout.
    EXPECT_EQ(TempFiles::read(enc).substr(8, 24), "Celvarion3 Encryption001");
    ASSERT_EQ(
        cli({QStringLiteral("convert"), enc, back, QStringLiteral("--in-charset"),
             QStringLiteral("sjis"), QStringLiteral("--delimiter"), QStringLiteral("0"),
             QStringLiteral("--in-password"), QStringLiteral("秘密"), QStringLiteral("--format"),
             QStringLiteral("csv"), QStringLiteral("--out-charset"), QStringLiteral("sjis"),
             QStringLiteral("--newline"), QStringLiteral("crlf")})
            .exit,
        0);
    EXPECT_EQ(TempFiles::read(back), "x,\x93\xFA\x96\x7B\r\n");  // plain again

    const CliRun info =
        cli({QStringLiteral("info"), enc, QStringLiteral("--charset"), QStringLiteral("sjis"),
             QStringLiteral("--delimiter"), QStringLiteral("comma-tab"),
             QStringLiteral("--password"), QStringLiteral("秘密")});
    ASSERT_EQ(info.exit, 0);
    // Size 8 is the eight decrypted bytes that back.csv also holds, not the encrypted file, which
    // the marker alone makes at least 32 bytes long.
    EXPECT_EQ(info.out, "{\"size\": 8, \"rows\": 1, \"cols\": 2}\n");
}

// Every refusal exits 1 and puts the message on stderr.
TEST_F(CliTest, RefusalsExitWithOneAndTheSystemMessage) {
    const QString enc = file("enc.csv");
    ASSERT_EQ(cli({QStringLiteral("write"), enc, QStringLiteral("--format"), QStringLiteral("csv"),
                   QStringLiteral("--charset"), QStringLiteral("utf8"), QStringLiteral("--newline"),
                   QStringLiteral("lf"), QStringLiteral("--password"), QStringLiteral("pw")},
                  R"({"rows": [["a"]]})")
                  .exit,
              0);
    // Reading an encrypted file without --password prints nothing to stdout.
    const CliRun noPassword =
        cli({QStringLiteral("read"), enc, QStringLiteral("--charset"), QStringLiteral("utf8"),
             QStringLiteral("--delimiter"), QStringLiteral("comma")});
    EXPECT_EQ(noPassword.exit, 1);
    EXPECT_TRUE(noPassword.out.empty());
    EXPECT_TRUE(noPassword.err.contains(QStringLiteral("このファイルは暗号化されています。")));

    const QString refused = file("refused.csv");
    // The first row is fine, yet the refused second row keeps the file from being created at all,
    // so no partial output is left.
    const CliRun sentinel =
        cli({QStringLiteral("write"), refused, QStringLiteral("--format"), QStringLiteral("csv"),
             QStringLiteral("--charset"), QStringLiteral("utf8"), QStringLiteral("--newline"),
             QStringLiteral("lf")},
            R"({"rows": [["ok"],["a*/?%&$#+)(\\b"]]})");
    EXPECT_EQ(sentinel.exit, 1);
    EXPECT_TRUE(sentinel.err.contains(QStringLiteral("使用出来ない文字があります。")));
    EXPECT_FALSE(QFile::exists(refused));

    // An empty file cannot be read.
    const CliRun empty = cli({QStringLiteral("read"), files.write(QStringLiteral("e.csv"), ""),
                              QStringLiteral("--charset"), QStringLiteral("utf8"),
                              QStringLiteral("--delimiter"), QStringLiteral("comma")});
    EXPECT_EQ(empty.exit, 1);
    EXPECT_TRUE(empty.err.contains(QStringLiteral("読み込めないファイルです。")));

    // Writing into a folder that does not exist fails instead of creating it.
    const CliRun noFolder =
        cli({QStringLiteral("write"), file("gone/x.csv"), QStringLiteral("--format"),
             QStringLiteral("csv"), QStringLiteral("--charset"), QStringLiteral("utf8"),
             QStringLiteral("--newline"), QStringLiteral("lf")},
            R"({"rows": [["a"]]})");
    EXPECT_EQ(noFolder.exit, 1);
    EXPECT_TRUE(noFolder.err.contains(QStringLiteral("ファイルを保存できませんでした。")));

    // A number where a string cell is expected is refused and leaves no file.
    const CliRun badJson =
        cli({QStringLiteral("write"), file("j.csv"), QStringLiteral("--format"),
             QStringLiteral("csv"), QStringLiteral("--charset"), QStringLiteral("utf8"),
             QStringLiteral("--newline"), QStringLiteral("lf")},
            R"({"rows": [["a", 1]]})");
    EXPECT_EQ(badJson.exit, 1);
    EXPECT_FALSE(QFile::exists(file("j.csv")));
}

// Usage errors exit 2, name the offending option or the allowed choices on stderr, print nothing
// on stdout and leave f untouched.
TEST_F(CliTest, UsageErrorsExitWithTwoAndNameTheOption) {
    const QString f = files.write(QStringLiteral("f.csv"), "a\n");
    struct Case {
        QStringList args;
        const char *mentions;
    };
    // Cases: no arguments, an unknown command, a missing --charset, an unknown set, delimiter,
    // format or newline, an unknown option, an empty --password= value, and info without its FILE.
    const Case cases[] = {
        {{}, "no command"},
        {{QStringLiteral("frobnicate")}, "frobnicate"},
        {{QStringLiteral("read"), f, QStringLiteral("--delimiter"), QStringLiteral("0")},
         "--charset"},
        {{QStringLiteral("read"), f, QStringLiteral("--charset"), QStringLiteral("latin1"),
          QStringLiteral("--delimiter"), QStringLiteral("0")},
         "0|sjis 1|euc 2|jis 3|utf16le 4|utf16be 5|utf8"},
        {{QStringLiteral("read"), f, QStringLiteral("--charset"), QStringLiteral("0"),
          QStringLiteral("--delimiter"), QStringLiteral("semicolon")},
         "0|comma-tab 1|comma 2|tab"},
        {{QStringLiteral("write"), f, QStringLiteral("--format"), QStringLiteral("xls"),
          QStringLiteral("--charset"), QStringLiteral("0"), QStringLiteral("--newline"),
          QStringLiteral("lf")},
         "0|csv 1|sdf 2|tsv 3|tsv-sdf"},
        {{QStringLiteral("write"), f, QStringLiteral("--format"), QStringLiteral("0"),
          QStringLiteral("--charset"), QStringLiteral("0"), QStringLiteral("--newline"),
          QStringLiteral("cr")},
         "crlf lf"},
        {{QStringLiteral("read"), f, QStringLiteral("--charset"), QStringLiteral("0"),
          QStringLiteral("--delimiter"), QStringLiteral("0"), QStringLiteral("--colour")},
         "--colour"},
        {{QStringLiteral("read"), f, QStringLiteral("--charset"), QStringLiteral("0"),
          QStringLiteral("--delimiter"), QStringLiteral("0"), QStringLiteral("--password=")},
         "--password"},
        {{QStringLiteral("info"), QStringLiteral("--charset"), QStringLiteral("0"),
          QStringLiteral("--delimiter"), QStringLiteral("0")},
         "FILE"},
    };
    for (const Case &c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exit, 2) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.mentions)))
            << c.mentions << " not in: " << r.err.toStdString();
        EXPECT_TRUE(r.out.empty());
    }
    // f is still unchanged although two cases named it as a write target.
    EXPECT_EQ(TempFiles::read(f), "a\n");
}

// --help exits 0 and prints the bilingual usage text on stdout.
TEST_F(CliTest, HelpIsInJapaneseAndEnglish) {
    const CliRun r = cli({QStringLiteral("--help")});
    EXPECT_EQ(r.exit, 0);
    const QString text = QString::fromStdString(r.out);
    EXPECT_TRUE(text.contains(QStringLiteral("使い方 / Usage")));
    EXPECT_TRUE(text.contains(QStringLiteral("tabrix-cli convert IN OUT")));
    EXPECT_TRUE(text.contains(QStringLiteral("終了コード / Exit status")));
}

}  // namespace
