/*
 * Saves the table of a document to its current file. WriteTable refuses any table whose data cells
 * hold SpaceSentinel, then settles format, character set and newline in chooseFormat, then
 * saveFile writes through a SafeFile: the optional plain encryption header, a byte filter for
 * enciphering, then every row turned into bytes by RowEncoder and sent in chunks, ending in commit
 * or cancel. SavingScope keeps the busy cursor and status text for the whole of saveFile. The
 * column-width file is written only after a successful save, and only when the options ask for it.
 */
#include "WriteTable.h"

#include "CharSet.h"
#include "Crypt.h"
#include "SafeFile.h"
#include "SideFiles.h"
#include "Tokenizer.h"

#include <memory>
#include <string>
#include <string_view>

namespace tabrix {

namespace {

// Flush threshold of 4 << 20 = 4194304 bytes; writeRows writes the buffer out once it reaches this
// size.
constexpr std::size_t kFlushBytes = std::size_t(4) << 20;

/// The first data row holding `SpaceSentinel` in one of its cells, or 0.
Index findUnsavableRow(const Table &table) {
    // Row 0 and column 0 are skipped, so the scan covers data cells only.
    for (Index r = 1; r < table.rowCount(); ++r) {
        const RowData *row = table.rowData(r);
        // A row without data holds no text and cannot hold the sentinel.
        if (!row)
            continue;
        for (Index c = 1; c < table.colCount(); ++c)
            if (row->slot(table.slotOf(c)).find(SpaceSentinel) != std::u16string_view::npos)
                return r;
    }
    // 0 can mean "none" because data rows start at 1.
    return 0;
}

/// The save format, character set and newline code: fixed by `DefaultSaveFormat` or asked.
bool chooseFormat(Document &doc, UserPort &port) {
    // A non-negative default skips the question; only format and character set are taken from it,
    // while the newline code and delEndOfKugiri keep the document's values.
    if (doc.defaultSaveFormat >= 0) {
        doc.currentSaveFormat = doc.defaultSaveFormat;
        doc.currentSaveCharSet = doc.defaultSaveCharSet;
        return true;
    }
    // The document's current values preselect the question, and "do not ask again" starts
    // unchecked.
    SaveFormatChoice choice{doc.currentSaveFormat, doc.currentSaveCharSet, doc.nlCodeFormat,
                            doc.delEndOfKugiri, false};
    if (!port.chooseSaveFormat(choice))
        return false;
    doc.currentSaveFormat = choice.format;
    doc.currentSaveCharSet = choice.charSet;
    // A fixed choice becomes the default, so later saves take the branch above and ask nothing.
    if (choice.fixed) {
        doc.defaultSaveFormat = choice.format;
        doc.defaultSaveCharSet = choice.charSet;
    }
    doc.delEndOfKugiri = choice.delEndOfKugiri;
    doc.nlCodeFormat = choice.newline;
    return true;
}

/// Hourglass and "保存中" while the file is written.
class SavingScope {
public:
    // Being a scope object, the status text and busy cursor are reset on every return from
    // saveFile, the early ones included.
    explicit SavingScope(UserPort &port) : m_port(port) {
        m_port.setBusy(true);
        m_port.statusText(QStringLiteral("保存中"));
    }
    ~SavingScope() {
        m_port.statusText(QString());
        m_port.setBusy(false);
    }
    SavingScope(const SavingScope &) = delete;
    SavingScope &operator=(const SavingScope &) = delete;

private:
    UserPort &m_port;
};

/// Turns rows into the bytes of the file: quoting by the save format, then the character set's
/// bytes and line end.
class RowEncoder {
public:
    // An out-of-range character set falls back to Shift-JIS; both tab formats use a tab delimiter
    // and both SDF formats also quote spaces.
    RowEncoder(int format, int charSet, bool lfOnly, bool dropEmptyTail)
        : m_charSet(charSet >= 0 && charSet < kCharSetCount ? charSet : CharSetShiftJis),
          m_delimiter(format == SaveFormatTabCsv || format == SaveFormatTabSdf ? u'\t' : u','),
          m_quoteSpaces(format == SaveFormatSdf || format == SaveFormatTabSdf),
          m_dropEmptyTail(dropEmptyTail) {
        // EUC-JP and ISO-2022-JP rows always end with LF alone.
        const bool lf = lfOnly || m_charSet == CharSetEuc || m_charSet == CharSetJis;
        // The line end is encoded once in the target character set, so in UTF-16 it takes two
        // bytes per code unit, and appendRow appends it after every row.
        EncodeLine(m_charSet, lf ? std::u16string_view(u"\n") : u"\r\n", m_newline);
    }

    /// Bytes in front of the first row: the byte-order mark of UTF-16.
    std::string_view start() const {
        // writeRows puts this mark once in front of the first row.
        if (m_charSet == CharSetUtf16Le)
            return "\xFF\xFE";
        if (m_charSet == CharSetUtf16Be)
            return "\xFE\xFF";
        return {};
    }

    void appendRow(const Table &table, Index row, std::string &out) {
        const RowData *data = table.rowData(row);
        const auto cell = [&](Index c) {
            return data ? data->slot(table.slotOf(c)) : std::u16string_view();
        };
        // With dropEmptyTail, data cells "a", "", "" give last 3 -> 2 -> 1 and the line "a"; a row
        // of only empty cells gives last 0 and an empty line.
        Index last = table.colCount() - 1;
        if (m_dropEmptyTail)
            while (last > 0 && cell(last).empty())
                --last;
        // m_line is reused across rows, so its capacity is kept.
        m_line.clear();
        for (Index c = 1; c <= last; ++c) {
            if (c > 1)
                m_line.push_back(m_delimiter);
            appendCell(cell(c));
        }
        EncodeLine(m_charSet, m_line, out);
        out += m_newline;
    }

private:
    void appendCell(std::u16string_view text) {
        bool quote = false;
        for (const char16_t u : text)
            if (u == u',' || u == u'"' || (u == u' ' && m_quoteSpaces)) {
                quote = true;
                break;
            }
        if (!quote) {
            m_line += text;
            return;
        }
        // Each quote inside is doubled: a"b is written as "a""b".
        m_line.push_back(u'"');
        for (const char16_t u : text) {
            if (u == u'"')
                m_line.push_back(u'"');
            m_line.push_back(u);
        }
        m_line.push_back(u'"');
    }

    int m_charSet;
    char16_t m_delimiter;
    bool m_quoteSpaces;
    bool m_dropEmptyTail;
    std::string m_newline;
    std::u16string m_line;
};

/// Writes every data row through `file`, flushing the byte buffer every few megabytes. False
/// as soon as a write failed.
bool writeRows(const Document &doc, SafeFile &file) {
    RowEncoder encoder(doc.currentSaveFormat, doc.currentSaveCharSet, doc.nlCodeFormat != 0,
                       doc.delEndOfKugiri);
    std::string out;
    // Room for one chunk plus a quarter, for the row that crosses the threshold.
    out.reserve(kFlushBytes + (kFlushBytes >> 2));
    out += encoder.start();
    for (Index r = 1; r < doc.table.rowCount(); ++r) {
        encoder.appendRow(doc.table, r, out);
        if (out.size() >= kFlushBytes) {
            if (!file.write(out.data(), out.size()))
                return false;
            out.clear();
        }
    }
    // The final write sends whatever is left after the last flush.
    return file.write(out.data(), out.size());
}

bool saveFile(Document &doc, UserPort &port) {
    SavingScope saving(port);
    // Encryption without a password is refused before the file is opened.
    if (doc.encryption && doc.filePassword.isEmpty()) {
        port.message(QStringLiteral("CSV601E Encode PW nothing."), MessageKind::Error, Buttons::Ok,
                     Sound::Hand);
        return false;
    }
    SafeFile file(doc.currentFile);
    bool written = file.open();
    if (written && doc.encryption) {
        // The header stays plain; everything after it is enciphered on its way to the disk.
        written = file.write(EncryptionHeader());
        // The lambda holds the key stream by shared pointer, so every copy of the filter advances
        // one and the same stream.
        auto key = std::make_shared<XorKeyStream>(XorKeyStream::forPassword(doc.filePassword));
        file.setByteFilter([key](char *data, std::size_t n) { key->apply(data, n); });
    }
    // Short-circuit order: commit runs only after every write succeeded.
    written = written && writeRows(doc, file) && file.commit();
    if (!written) {
        // Cancelling leaves the old file as it was; the failure text comes from the SafeFile.
        file.cancel();
        ReportPlatformError(port, file.failureMessage());
    }
    return written;
}

}  // namespace

bool WriteTable(Document &doc, UserPort &port, const WriteOptions &opt) {
    if (const Index row = findUnsavableRow(doc.table)) {
        port.message(QStringLiteral("使用出来ない文字があります。"), MessageKind::Information,
                     Buttons::Ok, Sound::Asterisk);
        // The current cell goes to column 1 of the offending row.
        doc.selectCell(1, row);
        return false;
    }
    if (!chooseFormat(doc, port))
        return false;
    if (!saveFile(doc, port))
        return false;
    if (opt.autoColWidthSave)
        WriteColWidthFileAfterSave(doc, port);
    return true;
}

}  // namespace tabrix
