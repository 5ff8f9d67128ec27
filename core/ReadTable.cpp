#include "ReadTable.h"

#include "CharSet.h"
#include "Crypt.h"
#include "Tokenizer.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace tabrix {

namespace {

constexpr std::int64_t kMegabyte = 1048576;
constexpr int kOpenAttempts = 10;
constexpr int kOpenRetryMs = 500;
constexpr std::size_t kMaxChunk = std::size_t(8) << 20;
constexpr std::size_t kMinChunk = std::size_t(64) << 10;
constexpr std::int64_t kProgressStep = 256 << 10;  // bytes between two progress polls
constexpr std::size_t kUtf16Block = 4096;

QString platformErrorText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

/// An open file descriptor, closed when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : m_fd(fd) {}
    ~FileHandle() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

/// Opens the file, trying again a few times: another program may hold it for a moment.
std::unique_ptr<FileHandle> openWithRetries(const QString &path, UserPort &port,
                                            const ReadOptions &opt) {
    const QByteArray native = QFile::encodeName(path);
    int err = 0;
    for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            return std::make_unique<FileHandle>(fd);
        err = errno;
        if (attempt == kOpenAttempts)
            break;
        if (opt.waitBetweenAttempts)
            opt.waitBetweenAttempts(kOpenRetryMs);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryMs));
    }
    port.message(QStringLiteral("オープンできませんでした。Code=") + QString::number(err) +
                     QStringLiteral("\r\n") + platformErrorText(err),
                 MessageKind::Information, Buttons::Ok, Sound::None);
    return nullptr;
}

/// The bytes of the file, read in large chunks and, behind an encryption header, deciphered
/// in memory: deciphered text never reaches the disk.
class ByteSource {
public:
    ByteSource(int fd, std::size_t capacity)
        : m_fd(fd),
          m_capacity(std::max<std::size_t>(capacity, kEncHeaderSize)),
          m_buffer(new char[m_capacity]) {}

    /// Reads the first chunk. False on a read error.
    bool start() { return refill(); }
    int error() const { return m_error; }

    /// Bytes read and not yet taken.
    std::string_view buffered() const { return {m_buffer.get() + m_pos, m_len - m_pos}; }
    void skip(std::size_t n) { m_pos += std::min(n, m_len - m_pos); }

    /// Deciphers everything from the current position on.
    void decipher(XorKeyStream key) {
        m_cipher.emplace(std::move(key));
        m_cipher->apply(m_buffer.get() + m_pos, m_len - m_pos);
    }

    /// The next bytes, valid until the next call; empty at the end of the file or on an error.
    std::string_view take() {
        if (m_pos == m_len && !refill())
            return {};
        const std::string_view v = buffered();
        m_pos = m_len;
        return v;
    }

    /// Copies up to `n` bytes; fewer only at the end of the file or on an error.
    std::size_t read(char *dst, std::size_t n) {
        std::size_t got = 0;
        while (got < n) {
            if (m_pos == m_len && !refill())
                break;
            const std::size_t k = std::min(n - got, m_len - m_pos);
            std::memcpy(dst + got, m_buffer.get() + m_pos, k);
            m_pos += k;
            got += k;
        }
        return got;
    }

private:
    bool refill() {
        m_pos = m_len = 0;
        while (m_len < m_capacity && !m_atEnd) {
            const ssize_t got = ::read(m_fd, m_buffer.get() + m_len, m_capacity - m_len);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                m_error = errno;
                m_atEnd = true;
                m_len = 0;
                return false;
            }
            if (got == 0)
                m_atEnd = true;
            m_len += std::size_t(got);
        }
        if (m_cipher)
            m_cipher->apply(m_buffer.get(), m_len);
        return m_len > 0;
    }

    int m_fd;
    std::size_t m_capacity;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_pos = 0, m_len = 0;
    bool m_atEnd = false;
    int m_error = 0;
    std::optional<XorKeyStream> m_cipher;
};

enum class ReadStatus { Done, Cancelled, Failed };

/// Progress of a read above the size limit: shown and polled every few hundred kilobytes.
class ReadProgress {
public:
    ReadProgress(UserPort &port, bool shown) : m_port(port), m_shown(shown) {}
    /// Shows `position` (bytes) and lets the user act; false when the user cancelled.
    bool advance(std::int64_t position) {
        if (!m_shown || position < m_next)
            return true;
        m_next = position + kProgressStep;
        m_port.progressSet(position);
        return !m_port.pollCancel();
    }

private:
    UserPort &m_port;
    bool m_shown;
    std::int64_t m_next = 0;
};

/// Status text, and the progress window when the read is above the size limit, for the read's
/// duration.
class ReadingScope {
public:
    ReadingScope(UserPort &port, const QString &path, std::int64_t size, bool progress)
        : m_port(port), m_progress(progress) {
        if (m_progress)
            m_port.progressBegin(QStringLiteral("ファイルオープン中"), path, size);
        m_port.statusText(QStringLiteral("読み込み中"));
    }
    ~ReadingScope() {
        if (m_progress)
            m_port.progressEnd();
        m_port.statusText(QString());
    }
    ReadingScope(const ReadingScope &) = delete;
    ReadingScope &operator=(const ReadingScope &) = delete;

private:
    UserPort &m_port;
    bool m_progress;
};

/// Turns lines into rows: one row per line, the table widened to the longest row.
class RowBuilder {
public:
    RowBuilder(Table &table, int delimiterMode) : m_table(table), m_tokenizer(delimiterMode) {}
    void add(std::u16string_view line) {
        m_table.setRowFields(m_table.rowCount() - 1, m_tokenizer.split(line));
        m_table.appendRows(1);
    }

private:
    Table &m_table;
    Tokenizer m_tokenizer;
};

/// The line without its carriage returns: a CR before the LF belongs to the line end, and a
/// CR not followed by LF is dropped.
std::string_view withoutCarriageReturns(std::string_view line, std::string &scratch) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (line.empty() || !std::memchr(line.data(), '\r', line.size()))
        return line;
    scratch.clear();
    for (const char c : line)
        if (c != '\r')
            scratch.push_back(c);
    return scratch;
}

/// Reads the lines of a byte-coded file (Shift-JIS, EUC-JP, ISO-2022-JP, UTF-8): a line ends
/// at LF or CR LF, a byte 1A ends the file, and text after the last line end is one more line.
template <class OnLine>
ReadStatus readByteLines(ByteSource &src, ReadProgress &progress, OnLine &&onLine) {
    std::string carry;  // a line that runs over the end of a chunk
    std::string scratch;
    std::int64_t consumed = 0;
    for (bool last = false; !last;) {
        std::string_view chunk = src.take();
        if (chunk.empty())
            break;
        if (const void *eof = std::memchr(chunk.data(), 0x1A, chunk.size())) {
            chunk = chunk.substr(0, std::size_t(static_cast<const char *>(eof) - chunk.data()));
            last = true;
        }
        while (const void *lf = std::memchr(chunk.data(), '\n', chunk.size())) {
            const std::size_t len = std::size_t(static_cast<const char *>(lf) - chunk.data());
            std::string_view line = chunk.substr(0, len);
            if (!carry.empty())
                line = carry.append(line);
            onLine(withoutCarriageReturns(line, scratch));
            carry.clear();
            chunk.remove_prefix(len + 1);
            consumed += std::int64_t(line.size() + 1);
            if (!progress.advance(consumed))
                return ReadStatus::Cancelled;
        }
        carry.append(chunk);
    }
    if (src.error())
        return ReadStatus::Failed;
    if (!carry.empty())
        onLine(withoutCarriageReturns(carry, scratch));
    return ReadStatus::Done;
}

/// The text of a UTF-16 file that is waiting to be cut into lines. Lines are cut at the first
/// CR LF the text holds, even behind an earlier LF, else at the first LF. Searches remember how
/// far they got, so each code unit is looked at a bounded number of times.
class PendingText {
public:
    /// Appends the code units of a block, up to the first U+0000.
    void appendBlock(std::string_view bytes, bool bigEndian) {
        std::size_t units = bytes.size() / 2;
        for (std::size_t i = 0; i < units; ++i)
            if (bytes[2 * i] == 0 && bytes[2 * i + 1] == 0) {
                units = i;
                break;
            }
        DecodeUtf16(bytes.substr(0, 2 * units), bigEndian, m_text);
    }

    bool empty() const { return m_head == m_text.size(); }

    /// The next line, or nothing when the rest must wait for more text. With `final` the rest
    /// is the last line.
    std::optional<std::u16string_view> takeLine(bool final) {
        if (empty())
            return std::nullopt;
        std::size_t end = findCrLf(), next;
        if (end != npos) {
            next = end + 2;
        } else if ((end = findLf()) != npos) {
            next = end + 1;
        } else if (final) {
            end = next = m_text.size();
        } else {
            return std::nullopt;
        }
        const std::u16string_view line = std::u16string_view(m_text).substr(m_head, end - m_head);
        m_head = next;
        return line;
    }

    /// Drops the text already taken (lines handed out before are invalid afterwards).
    void compact() {
        if (m_head == 0)
            return;
        m_text.erase(0, m_head);
        m_crlfFrom = m_crlfFrom > m_head ? m_crlfFrom - m_head : 0;
        m_lfFrom = m_lfFrom > m_head ? m_lfFrom - m_head : 0;
        m_head = 0;
    }

private:
    static constexpr std::size_t npos = std::u16string::npos;

    std::size_t findCrLf() {
        std::size_t from = std::max(m_head, m_crlfFrom);
        for (std::size_t lf; (lf = m_text.find(u'\n', from)) != npos; from = lf + 1)
            if (lf > m_head && m_text[lf - 1] == u'\r')
                return m_crlfFrom = lf - 1;
        // A CR at the very end may still meet its LF in the next block.
        m_crlfFrom = m_text.empty() ? 0 : m_text.size() - 1;
        return npos;
    }
    std::size_t findLf() {
        const std::size_t lf = m_text.find(u'\n', std::max(m_head, m_lfFrom));
        m_lfFrom = lf == npos ? m_text.size() : lf;
        return lf;
    }

    std::u16string m_text;
    std::size_t m_head = 0;
    std::size_t m_crlfFrom = 0;  // no CR LF starts between m_head and here
    std::size_t m_lfFrom = 0;    // no LF between m_head and here
};

/// Reads a UTF-16 file in 4096-byte blocks after skipping its first two bytes (the byte-order
/// mark, unseen). A block's text ends at its first U+0000; a block that leaves no pending text
/// ends the file.
template <class OnLine>
ReadStatus readUtf16Lines(ByteSource &src, std::int64_t size, bool bigEndian,
                          ReadProgress &progress, OnLine &&onLine) {
    char block[kUtf16Block];
    std::int64_t consumed = std::int64_t(src.read(block, 2));
    std::int64_t remaining = size - 2;
    PendingText pending;
    const std::int64_t maxBlocks = size / std::int64_t(kUtf16Block) + 90;
    for (std::int64_t b = 0; b < maxBlocks; ++b) {
        const std::size_t n = src.read(block, kUtf16Block);
        if (src.error())
            return ReadStatus::Failed;
        remaining -= std::int64_t(n);
        consumed += std::int64_t(n);
        if (!progress.advance(consumed))
            return ReadStatus::Cancelled;
        pending.appendBlock(std::string_view(block, n), bigEndian);
        if (pending.empty())
            break;
        while (const auto line = pending.takeLine(remaining <= 0))
            onLine(*line);
        pending.compact();
    }
    return ReadStatus::Done;
}

/// The encryption check: the password of an encrypted file, nothing for a plain one, or
/// false when the user did not give the password.
bool checkEncryption(ByteSource &src, UserPort &port, std::optional<QString> &password) {
    const std::string_view head = src.buffered().substr(0, kEncHeaderSize);
    if (!HasEncryptionHeader(QByteArray(head.data(), qsizetype(head.size()))))
        return true;
    password = port.askPassword(QStringLiteral("このファイルは暗号化されています。"),
                                QStringLiteral("パスワードを入力してください。"));
    if (!password || password->isEmpty())
        return false;
    src.skip(kEncHeaderSize);
    src.decipher(XorKeyStream::forPassword(*password));
    return true;
}

/// The character set and delimiter: fixed by `DefaultOpenCharSet` or asked.
bool chooseCharSet(Document &doc, UserPort &port) {
    if (doc.defaultOpenCharSet >= 0) {
        doc.currentOpenCharSet = doc.defaultOpenCharSet;
        return true;
    }
    OpenCharSetChoice choice{doc.currentOpenCharSet, doc.currentDelimiter, false};
    if (!port.chooseOpenCharSet(choice))
        return false;
    doc.currentOpenCharSet = choice.charSet;
    if (choice.fixed)
        doc.defaultOpenCharSet = choice.charSet;
    doc.currentDelimiter = choice.delimiter;
    return true;
}

bool confirmLargeFile(UserPort &port, const QString &path, std::int64_t size) {
    const QString text = QStringLiteral("◆ Celvarion 3 ファイルオープン前確認 ◆\r\n\r\n") + path +
                         QStringLiteral("\r\nファイルサイズは約") + FileSizeMegabytes(size) +
                         QStringLiteral(
                             "MByteです。\r\n\r\n読み込みに時間が掛かる可能性があります。\r\n"
                             "続行しますか？\r\n\r\n"
                             "本確認ダイアログを表示するファイルサイズを変更するには、"
                             "メニューバーの[設定］－［設定］をクリックし、\r\n"
                             "「ファイル」ページの「確認メッセージ表示サイズ」を変更します。");
    return port.message(text, MessageKind::Question, Buttons::YesNo, Sound::Exclamation) ==
           Answer::Yes;
}

ReadStatus readRows(ByteSource &src, std::int64_t size, int charSet, RowBuilder &rows,
                    ReadProgress &progress) {
    if (charSet == CharSetUtf16Le || charSet == CharSetUtf16Be)
        return readUtf16Lines(src, size, charSet == CharSetUtf16Be, progress,
                              [&](std::u16string_view line) { rows.add(line); });
    std::u16string text;
    return readByteLines(src, progress, [&](std::string_view bytes) {
        text.clear();
        DecodeLine(charSet, bytes, text);  // an unreadable UTF-8 line stays empty
        rows.add(text);
    });
}

}  // namespace

QString FileSizeMegabytes(std::int64_t bytes) {
    bytes = std::max<std::int64_t>(bytes, 0);
    const std::int64_t rest = bytes % kMegabyte * 10;
    std::int64_t tenths = bytes / kMegabyte * 10 + rest / kMegabyte;
    const std::int64_t twice = rest % kMegabyte * 2;
    if (twice > kMegabyte || (twice == kMegabyte && tenths % 2 == 1))
        ++tenths;
    QString text = QString::number(tenths / 10);
    if (tenths % 10 != 0)
        text += QLatin1Char('.') + QString::number(tenths % 10);
    return text;
}

std::int64_t ReadTable(Document &doc, const QString &path, UserPort &port, Table *work,
                       const ReadOptions &opt) {
    // The file is opened once; its first bytes tell whether it is encrypted.
    const auto file = openWithRetries(path, port, opt);
    if (!file)
        return -1;
    struct stat st {};
    const std::int64_t fileSize = ::fstat(file->fd(), &st) == 0 ? std::int64_t(st.st_size) : 0;
    ByteSource src(file->fd(),
                   opt.readChunkBytes
                       ? opt.readChunkBytes
                       : std::clamp<std::size_t>(std::size_t(fileSize) + 1, kMinChunk, kMaxChunk));
    const auto readFailed = [&] {
        ReportPlatformError(port, QStringLiteral("ファイルを読み込めませんでした。\r\n") + path +
                                      QStringLiteral("\r\n") + platformErrorText(src.error()));
        return std::int64_t(-1);
    };
    if (!src.start() && src.error())
        return readFailed();
    std::optional<QString> password;
    if (!checkEncryption(src, port, password))
        return -1;

    // An import reads into the caller's work table and leaves the open table's state alone.
    if (!work) {
        doc.resetTable();
        doc.encryption = password.has_value();
        if (password)
            doc.filePassword = *password;
    }
    Table &table = work ? *work : doc.table;

    if (!chooseCharSet(doc, port))
        return -1;
    int charSet = doc.currentOpenCharSet;
    if (charSet < 0 || charSet >= kCharSetCount)
        charSet = CharSetShiftJis;

    const std::int64_t size =
        password ? std::max<std::int64_t>(fileSize - kEncHeaderSize, 0) : fileSize;
    const bool large =
        !opt.skipSizeQuestion && size > std::max<std::int64_t>(opt.openMsgSize, 0) * kMegabyte;
    if (large && !confirmLargeFile(port, path, size))
        return -1;

    ReadStatus status;
    {
        ReadingScope reading(port, path, size, large);
        ReadProgress progress(port, large);
        RowBuilder rows(table, doc.currentDelimiter);
        status = readRows(src, size, charSet, rows, progress);
    }
    if (status == ReadStatus::Failed)
        return readFailed();
    if (status == ReadStatus::Cancelled)
        return -1;
    if (table.rowCount() <= 2) {
        port.message(QStringLiteral("読み込めないファイルです。"), MessageKind::Information,
                     Buttons::Ok, Sound::Asterisk);
        return -1;
    }
    table.setRowCount(table.rowCount() - 1);
    if (!work)
        doc.numberHeaders();
    return size;
}

}  // namespace tabrix
