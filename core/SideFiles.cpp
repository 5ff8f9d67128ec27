#include "SideFiles.h"

#include "IniFile.h"
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tabrix {

namespace {

const QString kInfoId = QStringLiteral("Information file for Celvarion3");
constexpr char16_t kSecThisFileIs[] = u"ThisFileIs";
constexpr char16_t kSecFixed[] = u"Fixed";
constexpr char16_t kSecPosition[] = u"Position";

QString ReadFailedMessage(const QString &path, const QString &reason) {
    return QStringLiteral("ファイルを読み込めませんでした。\r\n") + path + QStringLiteral("\r\n") +
           reason;
}

/// The lines of a file, read in blocks: CR LF, LF and CR end a line. Only the first
/// kMaxLine bytes of a line are kept, which is plenty for a number and keeps a file that is
/// no column-width file at all from filling the memory.
class LineReader {
public:
    static constexpr qsizetype kMaxLine = 256;

    explicit LineReader(QIODevice &device) : m_device(device), m_block(1 << 16, '\0') {}

    /// The next line without its line end; `cut` tells that it was longer than kMaxLine.
    /// False at the end of the data or on a read error.
    bool next(QByteArray &line, bool &cut) {
        line.clear();
        cut = false;
        bool any = false;
        for (;;) {
            if (m_pos == m_len && !fill())
                return any && !m_failed;
            any = true;
            const char c = m_block[m_pos++];
            if (c == '\n')
                return true;
            if (c == '\r') {
                if ((m_pos < m_len || fill()) && m_block[m_pos] == '\n')
                    ++m_pos;
                return true;
            }
            if (line.size() < kMaxLine)
                line.append(c);
            else
                cut = true;
        }
    }
    bool failed() const { return m_failed; }

private:
    bool fill() {
        const qint64 n = m_device.read(m_block.data(), m_block.size());
        m_failed = m_failed || n < 0;
        m_pos = 0;
        m_len = std::max<qint64>(n, 0);
        return m_len > 0;
    }

    QIODevice &m_device;
    QByteArray m_block;
    qsizetype m_pos = 0;
    qsizetype m_len = 0;
    bool m_failed = false;
};

enum class WidthsResult { Applied, Empty, BadLine, ReadError };
struct WidthsLoad {
    WidthsResult result;
    QString detail;  // the bad line, or the platform's reason for a read error
};

/// Sets ColWidths[i] from line i while both exist; stops at the first line that is not an
/// integer.
WidthsLoad LoadColWidths(Table &table, const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {WidthsResult::ReadError, f.errorString()};
    LineReader lines(f);
    QByteArray line;
    bool cut = false;
    Index col = 0;
    while (col < table.colCount() && lines.next(line, cut)) {
        const QString text = QString::fromUtf8(line);
        const std::optional<std::int32_t> width = cut ? std::nullopt : ParseInteger(text);
        if (!width)
            return {WidthsResult::BadLine, text};
        table.setColWidth(col++, *width);
    }
    if (lines.failed())
        return {WidthsResult::ReadError, f.errorString()};
    return {col > 0 ? WidthsResult::Applied : WidthsResult::Empty, {}};
}

/// `EveryCol` as integers; nothing, with the offending item in `bad`, when one is not one.
std::optional<std::vector<int>> ParseEveryCol(const QString &text, QString &bad) {
    std::vector<int> codes;
    for (QStringView item : QStringView(text).split(u',')) {
        const std::optional<std::int32_t> code = ParseInteger(item);
        if (!code) {
            bad = item.trimmed().toString();
            return std::nullopt;
        }
        codes.push_back(*code);
    }
    return codes;
}

QString JoinCodes(const std::vector<int> &codes) {
    QString text;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(codes[i]);
    }
    return text;
}

}  // namespace

QString SideFilePath(const QString &csvPath, const QString &ext) {
    const qsizetype nameStart = csvPath.lastIndexOf(u'/') + 1;
    const qsizetype dot = csvPath.lastIndexOf(u'.');
    // A dot before the name belongs to a folder; a dot that starts the name marks a hidden
    // file, not an extension.
    if (dot > nameStart)
        return csvPath.left(dot) + ext;
    return csvPath + ext;
}

QString NotAnIntegerMessage(QStringView text) {
    constexpr qsizetype kShown = 40;
    QString shown = text.left(kShown).toString();
    if (text.size() > kShown)
        shown += u'…';
    return u'\'' + shown + QStringLiteral("' は整数ではありません。");
}

bool ReadFileInfo(Document &doc, UserPort &port) {
    if (doc.currentFile.isEmpty())
        return true;
    IniFile ini(SideFilePath(doc.currentFile, kFileInfoExt));
    if (!ini.load()) {
        ReportPlatformError(port, ReadFailedMessage(ini.fileName(), ini.errorString()));
        return false;
    }
    if (ini.ReadString(kSecThisFileIs, u"ID", QStringLiteral("*")) != kInfoId)
        return true;
    // The table refuses counts that would not leave a scrolling row or column.
    doc.table.setFixedRows(Index(ini.ReadInteger(kSecFixed, u"Rows", 0)) + 1);
    doc.table.setFixedCols(Index(ini.ReadInteger(kSecFixed, u"Cols", 0)) + 1);

    const QString everyCol = ini.ReadString(kSecPosition, u"EveryCol");
    if (everyCol.isEmpty())
        return true;
    QString bad;
    std::optional<std::vector<int>> codes = ParseEveryCol(everyCol, bad);
    if (!codes) {
        ReportPlatformError(port, NotAnIntegerMessage(bad));
        return false;
    }
    doc.colAlign = std::move(*codes);
    return true;
}

bool WriteFileInfo(Document &doc, UserPort &port) {
    if (doc.currentFile.isEmpty())
        return false;
    IniFile ini(SideFilePath(doc.currentFile, kFileInfoExt));
    // A file that exists but cannot be read is not overwritten: its other sections would be
    // lost.
    if (!ini.load()) {
        ReportPlatformError(port, ReadFailedMessage(ini.fileName(), ini.errorString()));
        return false;
    }
    ini.WriteString(kSecThisFileIs, u"ID", kInfoId);
    ini.WriteInteger(kSecFixed, u"Cols", doc.table.fixedCols() - 1);
    ini.WriteInteger(kSecFixed, u"Rows", doc.table.fixedRows() - 1);
    if (!doc.colAlign.empty())
        ini.WriteString(kSecPosition, u"EveryCol", JoinCodes(doc.colAlign));
    if (!ini.UpdateFile()) {
        ReportPlatformError(port, SaveFailedMessage(ini.fileName(), ini.errorString()));
        return false;
    }
    doc.infoModified = false;
    return true;
}

bool ApplyColWidthFileAuto(Document &doc, UserPort &port) {
    if (doc.currentFile.isEmpty())
        return false;
    const QString path = SideFilePath(doc.currentFile, kColWidthExt);
    if (!QFileInfo::exists(path))
        return false;
    const WidthsLoad load = LoadColWidths(doc.table, path);
    switch (load.result) {
        case WidthsResult::Applied:
            return true;
        case WidthsResult::Empty:
            return false;
        case WidthsResult::BadLine:
            port.message(QStringLiteral("列幅定義ファイルを適用できませんでした。\r\n") + path,
                         MessageKind::Information, Buttons::Ok, Sound::Exclamation);
            return false;
        case WidthsResult::ReadError:
            ReportPlatformError(port, ReadFailedMessage(path, load.detail));
            return false;
    }
    return false;
}

bool ReadColWidthFile(Document &doc, const QString &path, UserPort &port) {
    const WidthsLoad load = LoadColWidths(doc.table, path);
    switch (load.result) {
        case WidthsResult::Applied:
        case WidthsResult::Empty:
            return true;
        case WidthsResult::BadLine:
            ReportPlatformError(port, NotAnIntegerMessage(load.detail));
            return false;
        case WidthsResult::ReadError:
            ReportPlatformError(port, ReadFailedMessage(path, load.detail));
            return false;
    }
    return false;
}

bool WriteColWidthFile(const Table &table, const QString &path, UserPort &port) {
    QByteArray text;
    for (Index col = 0; col < table.colCount(); ++col)
        text += QByteArray::number(table.colWidth(col)) + "\r\n";
    QString reason;
    if (SaveWholeFile(path, text, &reason))
        return true;
    ReportPlatformError(port, SaveFailedMessage(path, reason));
    return false;
}

bool WriteColWidthFileAfterSave(Document &doc, UserPort &port) {
    if (doc.currentFile.isEmpty())
        return true;
    const QString path = SideFilePath(doc.currentFile, kColWidthExt);
    if (QFileInfo::exists(path) &&
        port.message(QStringLiteral("列幅定義ファイルが既に存在します。上書きしますか。"),
                     MessageKind::Question, Buttons::YesNo, Sound::Asterisk) != Answer::Yes)
        return true;
    return WriteColWidthFile(doc.table, path, port);
}

}  // namespace tabrix
