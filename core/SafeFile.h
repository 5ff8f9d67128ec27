#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace tabrix {

/// Writes a file so that the old one is replaced only by a complete new one.
///
/// The bytes go to a new temporary file in the target's folder; `commit()` flushes it to the
/// disk and renames it over the target, which takes over the old file's permissions (a symbolic
/// link is followed: the file it points to is replaced). Until then, and after any failure (a
/// short write, a full disk, a folder that vanished, a target that is read-only), the old file
/// stays byte for byte as it was and the temporary file is removed.
///
///     SafeFile f(path);
///     if (!f.open()) ...;
///     f.write(data, n);              // buffered; false once anything went wrong
///     if (!f.commit()) report(f.failureMessage());
///
/// Writes are collected in a buffer (1 MiB by default) and large writes go straight through,
/// so that hundreds of megabytes are written in big system calls.
class SafeFile {
public:
    static constexpr std::size_t kDefaultBufferSize = std::size_t(1) << 20;
    /// Changes bytes in place after they were handed to `write()` (for enciphering).
    using ByteFilter = std::function<void(char *data, std::size_t n)>;

    explicit SafeFile(QString path, std::size_t bufferSize = kDefaultBufferSize);
    /// Discards the new file when it was not committed.
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    /// Creates the temporary file. False when it cannot be created (no such folder, no right
    /// to write there, the target is a folder or a read-only file).
    bool open();
    /// Appends bytes. False when the file is not open or any write so far failed; the failure is
    /// final and `commit()` will refuse.
    bool write(const char *data, std::size_t n);
    bool write(QByteArrayView bytes) { return write(bytes.data(), std::size_t(bytes.size())); }
    /// Applies `filter` to every byte written from now on (nothing written before is touched).
    void setByteFilter(ByteFilter filter);
    /// Writes out the buffer, flushes the new file to the disk and puts it in the target's
    /// place. False, with the old file untouched, on any failure.
    bool commit();
    /// Gives up: the temporary file is removed, the target untouched.
    void cancel();

    /// Bytes accepted by `write()` so far.
    std::int64_t size() const { return m_accepted; }
    const QString &fileName() const { return m_path; }
    /// The platform's text for the first failure (for example "No space left on device").
    QString errorString() const { return m_error; }
    /// The Japanese message for the standard error box: what failed, the path and the reason.
    QString failureMessage() const;

    /// Test hook: while an instance lives, every SafeFile opened writes at most `bytes` bytes
    /// and then fails as a full disk would.
    class ScopedWriteFailure {
    public:
        explicit ScopedWriteFailure(std::int64_t bytes);
        ~ScopedWriteFailure();
        ScopedWriteFailure(const ScopedWriteFailure &) = delete;
        ScopedWriteFailure &operator=(const ScopedWriteFailure &) = delete;

    private:
        std::int64_t m_previous;
    };

private:
    bool flushBuffer();
    bool deliver(const char *data, std::size_t n);
    bool fail(const QString &reason);
    bool syncToDisk();

    QString m_path;
    QSaveFile m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity;
    std::size_t m_used = 0;
    ByteFilter m_filter;
    std::int64_t m_accepted = 0;
    std::int64_t m_delivered = 0;
    std::int64_t m_failAfter = -1;  // injected failure, -1 for none
    bool m_open = false;
    bool m_failed = false;
    QString m_error;
};

/// Replaces the file at `path` by `data` through a SafeFile. On failure the old file stays,
/// and the platform's reason goes to `*error` when given.
bool SaveWholeFile(const QString &path, QByteArrayView data, QString *error = nullptr);

/// "ファイルを保存できませんでした。", the path and the platform's reason, one per line.
QString SaveFailedMessage(const QString &path, const QString &reason);

}  // namespace tabrix
