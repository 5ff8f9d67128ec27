/*
 * Runs the read, write, convert and info commands of the command-line tool. Each parses its
 * arguments with CliOptions, turns them into a ReadSpec or WriteSpec, sets the matching Document
 * fields and calls ReadTable or WriteTable with a CliPort that never asks. Every spec is built
 * before any file or standard input is touched, so a usage error leaves nothing half done. read
 * and info print JSON through JsonOut, and write takes its rows as JSON from standard input.
 */
#include "Commands.h"

#include "CliOptions.h"
#include "CliPort.h"
#include "JsonOut.h"
#include "core/Document.h"
#include "core/ReadTable.h"
#include "core/WriteTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <vector>

namespace tabrix::cli {

namespace {

// Option name without the dashes; readSpec adds "--" for messages.
const QString kPassword = QStringLiteral("password");

/// How to read a file: its path, character set, delimiter mode and password.
struct ReadSpec {
    QString path;
    int charSet = 0;
    int delimiter = 0;
    // Empty when the option was not given; a given but empty value is already a UsageError.
    std::optional<QString> password;
    QString passwordOption;
};

/// How to write a file.
struct WriteSpec {
    QString path;
    int format = 0;
    int charSet = 0;
    int newline = 0;
    bool trimTrailing = false;
    std::optional<QString> password;
};

ReadSpec readSpec(const CliOptions &o, const QString &path, const QString &charSetOption,
                  const QString &passwordOption) {
    // Character set and delimiter are required, as choice throws when they are missing; braced
    // initialisation evaluates left to right, so a missing character set is reported before a
    // missing delimiter.
    return ReadSpec{path, o.choice(charSetOption, kCharSetChoices),
                    o.choice(QStringLiteral("delimiter"), kDelimiterChoices),
                    o.text(passwordOption), QStringLiteral("--") + passwordOption};
}

WriteSpec writeSpec(const CliOptions &o, const QString &path, const QString &charSetOption,
                    const QString &passwordOption) {
    // The newline option takes names only, so "lf" is accepted and "1" is not, as the help text
    // shows.
    return WriteSpec{path,
                     o.choice(QStringLiteral("format"), kFormatChoices),
                     o.choice(charSetOption, kCharSetChoices),
                     o.choice(QStringLiteral("newline"), kNewlineChoices, false),
                     o.flag(QStringLiteral("trim-trailing")),
                     o.text(passwordOption)};
}

/// Reads a file as the program does with a fixed character set, without the size question.
std::int64_t readFile(Document &doc, const ReadSpec &req) {
    // The character set and delimiter are passed by setting the document's fields, not as
    // arguments.
    doc.defaultOpenCharSet = req.charSet;
    doc.currentDelimiter = req.delimiter;
    CliPort port(req.password, req.passwordOption);
    ReadOptions opt;
    opt.skipSizeQuestion = true;
    return ReadTable(doc, req.path, port, nullptr, opt);
}

/// Writes the document's table as the program does with a fixed save format.
bool writeFile(Document &doc, const WriteSpec &req) {
    doc.currentFile = req.path;
    doc.defaultSaveFormat = req.format;
    doc.defaultSaveCharSet = req.charSet;
    doc.nlCodeFormat = req.newline;
    doc.delEndOfKugiri = req.trimTrailing;
    // Encryption is on exactly when a password was given; without one the stored password is
    // empty.
    doc.encryption = req.password.has_value();
    doc.filePassword = req.password.value_or(QString());
    CliPort port;
    return WriteTable(doc, port);
}

/// The rows of `{"rows": [[cell, ...], ...]}` on standard input into the table; ragged rows
/// are padded to the widest. False, after a message, when the input is not of that form.
bool readRowsFromStdin(Table &table) {
    QFile in;
    // Standard input is opened through its FILE handle, so the whole stream can be read at once
    // below.
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        PrintError(QStringLiteral("tabrix-cli: cannot read standard input"));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(in.readAll(), &error);
    if (json.isNull()) {
        PrintError(QStringLiteral("tabrix-cli: standard input is not JSON: %1 (offset %2)")
                       .arg(error.errorString())
                       .arg(error.offset));
        return false;
    }
    // On a non-object document object() is empty, so rows is undefined; the test below reports
    // both cases with one message.
    const QJsonValue rows = json.object().value(QStringLiteral("rows"));
    if (!json.isObject() || !rows.isArray()) {
        PrintError(QStringLiteral("tabrix-cli: standard input must be {\"rows\": [[...], ...]}"));
        return false;
    }
    // cells owns the strings and views points into them; views are rebuilt only after a row's
    // cells are all collected, and cells is not cleared until the next row, so every view is valid
    // through setRowFields.
    std::vector<QString> cells;
    std::vector<std::u16string_view> views;
    for (const QJsonValue &row : rows.toArray()) {
        if (!row.isArray()) {
            PrintError(
                QStringLiteral("tabrix-cli: row %1 is not an array").arg(table.rowCount() - 1));
            return false;
        }
        cells.clear();
        for (const QJsonValue &cell : row.toArray()) {
            if (!cell.isString()) {
                PrintError(QStringLiteral("tabrix-cli: row %1, cell %2 is not a string")
                               .arg(table.rowCount() - 1)
                               .arg(cells.size() + 1));
                return false;
            }
            cells.push_back(cell.toString());
        }
        views.clear();
        for (const QString &c : cells)
            views.emplace_back(reinterpret_cast<const char16_t *>(c.utf16()),
                               std::size_t(c.size()));
        // Fill the last row, then append one, so a spare empty row stays at the end for the next
        // array.
        table.setRowFields(table.rowCount() - 1, views);
        table.appendRows(1);
    }
    // The spare row is dropped, but a count of 2 or less is left as it is, so an empty rows array
    // does not shrink the table.
    if (table.rowCount() > 2)
        table.setRowCount(table.rowCount() - 1);
    return true;
}

// Prints rows and columns from index 1 up to their counts minus 1, one row per line: two rows give
// "[\n[...],\n[...]]" and no rows give "[]".
void printRows(JsonOut &out, const Table &table) {
    out.raw("[");
    for (Index r = 1; r < table.rowCount(); ++r) {
        out.raw(r == 1 ? "\n[" : ",\n[");
        for (Index c = 1; c < table.colCount(); ++c) {
            if (c > 1)
                out.raw(",");
            out.string(table.cell(c, r));
        }
        out.raw("]");
    }
    out.raw("]");
}

int finishOutput(JsonOut &out) {
    // A failed write or flush of standard output turns an otherwise finished command into a
    // failure.
    if (out.finish())
        return ExitOk;
    PrintError(QStringLiteral("tabrix-cli: cannot write standard output"));
    return ExitFailed;
}

/// Reads the FILE of a read or info command into `doc`: its size, or -1 when refused.
std::int64_t readCommandFile(const QStringList &args, Document &doc) {
    // read and info share this parsing: one FILE and the same three options, with no flags.
    const CliOptions o(args, {QStringLiteral("FILE")},
                       {QStringLiteral("charset"), QStringLiteral("delimiter"), kPassword}, {});
    return readFile(doc, readSpec(o, o.positional(0), QStringLiteral("charset"), kPassword));
}

}  // namespace

int RunRead(const QStringList &args) {
    Document doc;
    const std::int64_t size = readCommandFile(args, doc);
    // A negative size means the read was refused; nothing is printed to standard output then.
    if (size < 0)
        return ExitFailed;
    JsonOut out(stdout);
    out.raw("{\"size\": ");
    out.number(size);
    out.raw(", \"rows\": ");
    printRows(out, doc.table);
    out.raw("}\n");
    return finishOutput(out);
}

int RunInfo(const QStringList &args) {
    Document doc;
    const std::int64_t size = readCommandFile(args, doc);
    if (size < 0)
        return ExitFailed;
    JsonOut out(stdout);
    out.raw("{\"size\": ");
    out.number(size);
    out.raw(", \"rows\": ");
    // Counts exclude index 0, matching the rows printRows prints.
    out.number(doc.table.rowCount() - 1);
    out.raw(", \"cols\": ");
    out.number(doc.table.colCount() - 1);
    out.raw("}\n");
    return finishOutput(out);
}

int RunWrite(const QStringList &args) {
    const CliOptions o(
        args, {QStringLiteral("FILE")},
        {QStringLiteral("format"), QStringLiteral("charset"), QStringLiteral("newline"), kPassword},
        {QStringLiteral("trim-trailing")});
    // The spec is built before standard input is read, so a usage error leaves the input unread.
    const WriteSpec req = writeSpec(o, o.positional(0), QStringLiteral("charset"), kPassword);
    Document doc;
    if (!readRowsFromStdin(doc.table))
        return ExitFailed;
    return writeFile(doc, req) ? ExitOk : ExitFailed;
}

int RunConvert(const QStringList &args) {
    const CliOptions o(
        args, {QStringLiteral("IN"), QStringLiteral("OUT")},
        {QStringLiteral("in-charset"), QStringLiteral("delimiter"), QStringLiteral("in-password"),
         QStringLiteral("format"), QStringLiteral("out-charset"), QStringLiteral("newline"),
         QStringLiteral("out-password")},
        {QStringLiteral("trim-trailing")});
    // Input and output have separate character-set and password options; the delimiter applies to
    // reading only.
    const ReadSpec in =
        readSpec(o, o.positional(0), QStringLiteral("in-charset"), QStringLiteral("in-password"));
    const WriteSpec out = writeSpec(o, o.positional(1), QStringLiteral("out-charset"),
                                    QStringLiteral("out-password"));
    Document doc;
    if (readFile(doc, in) < 0)
        return ExitFailed;
    return writeFile(doc, out) ? ExitOk : ExitFailed;
}

// The value lists here repeat the choice tables and must change with them.
QString HelpText() {
    return QStringLiteral(
        "tabrix-cli - Celvarion 3 のコマンドライン版 / the command-line twin of Celvarion 3\n"
        "\n"
        "使い方 / Usage:\n"
        "  tabrix-cli read FILE --charset C --delimiter D [--password P]\n"
        "  tabrix-cli write FILE --format F --charset C --newline N [--trim-trailing]"
        " [--password P]\n"
        "  tabrix-cli convert IN OUT --in-charset C --delimiter D [--in-password P]\n"
        "                     --format F --out-charset C --newline N [--trim-trailing]"
        " [--out-password P]\n"
        "  tabrix-cli info FILE --charset C --delimiter D [--password P]\n"
        "\n"
        "  read     ファイルを読み込み、JSON {\"size\": バイト数, \"rows\": [[セル, ...], ...]}"
        " を出力します。\n"
        "           Reads FILE and prints {\"size\": bytes, \"rows\": [[cell, ...], ...]} as"
        " JSON.\n"
        "  write    標準入力の JSON {\"rows\": [[セル, ...], ...]} を FILE に保存します"
        "（短い行は空セルで補います）。\n"
        "           Saves the JSON {\"rows\": [[cell, ...], ...]} read from standard input to"
        " FILE\n"
        "           (short rows are padded with empty cells).\n"
        "  convert  IN を read と同じく読み込み、OUT に write と同じく保存します。\n"
        "           Reads IN as read does and saves it to OUT as write does.\n"
        "  info     {\"size\": バイト数, \"rows\": 行数, \"cols\": 列数} を出力します。\n"
        "           Prints {\"size\": bytes, \"rows\": data rows, \"cols\": data columns}.\n"
        "\n"
        "値 / Values:\n"
        "  C  文字コード / character set:  0|sjis 1|euc 2|jis 3|utf16le 4|utf16be 5|utf8\n"
        "  D  区切り文字 / delimiter:      0|comma-tab 1|comma 2|tab\n"
        "  F  保存形式 / save format:      0|csv 1|sdf 2|tsv 3|tsv-sdf\n"
        "  N  改行コード / newline:        crlf|lf（EUC と JIS は常に LF / always LF for euc"
        " and jis）\n"
        "  --trim-trailing  行末の空セルの区切り文字を出力しない / leave out the delimiters of"
        " empty cells at row ends\n"
        "  --password P     暗号化ファイルのパスワード / password of an encrypted file\n"
        "\n"
        "質問はしません。メッセージは標準エラーに出力します。\n"
        "Never asks anything; every message goes to standard error.\n"
        "\n"
        "終了コード / Exit status:\n"
        "  0  成功 / done\n"
        "  1  拒否または失敗（メッセージは標準エラー） / refused or failed (message on standard"
        " error)\n"
        "  2  使い方の誤り / usage error\n");
}

}  // namespace tabrix::cli
