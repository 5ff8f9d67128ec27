#include "SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tabrix {

namespace {

std::atomic<std::int64_t> g_failAfter{-1};

QString systemError(int code) {
    return qt_error_string(code);
}

}  // namespace

SafeFile::ScopedWriteFailure::ScopedWriteFailure(std::int64_t bytes)
    : m_previous(g_failAfter.exchange(bytes)) {}

SafeFile::ScopedWriteFailure::~ScopedWriteFailure() {
    g_failAfter.store(m_previous);
}

SafeFile::SafeFile(QString path, std::size_t bufferSize)
    : m_path(std::move(path)), m_file(m_path), m_capacity(bufferSize > 0 ? bufferSize : 1) {}

SafeFile::~SafeFile() {
    cancel();
}

bool SafeFile::open() {
    if (m_open || m_failed)
        return false;
    // Unbuffered: this class buffers itself and hands the file system large blocks.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    m_buffer = std::make_unique<char[]>(m_capacity);
    m_failAfter = g_failAfter.load();
    m_open = true;
    return true;
}

void SafeFile::setByteFilter(ByteFilter filter) {
    m_filter = std::move(filter);
}

bool SafeFile::write(const char *data, std::size_t n) {
    if (!m_open || m_failed)
        return false;
    m_accepted += std::int64_t(n);
    while (n > 0) {
        // A large write with an empty buffer goes straight to the file, unless its bytes must
        // be changed first (they are not ours to change in place).
        if (m_used == 0 && n >= m_capacity && !m_filter)
            return deliver(data, n);
        const std::size_t take = std::min(n, m_capacity - m_used);
        char *to = m_buffer.get() + m_used;
        std::memcpy(to, data, take);
        if (m_filter)
            m_filter(to, take);
        m_used += take;
        data += take;
        n -= take;
        if (m_used == m_capacity && !flushBuffer())
            return false;
    }
    return true;
}

bool SafeFile::flushBuffer() {
    const std::size_t n = m_used;
    m_used = 0;
    return n == 0 || deliver(m_buffer.get(), n);
}

bool SafeFile::deliver(const char *data, std::size_t n) {
    std::size_t allowed = n;
    const bool injected = m_failAfter >= 0 && m_delivered + std::int64_t(n) > m_failAfter;
    if (injected)
        allowed = std::size_t(m_failAfter - m_delivered);
    const qint64 written = allowed > 0 ? m_file.write(data, qint64(allowed)) : 0;
    if (written > 0)
        m_delivered += written;
    if (written != qint64(allowed))
        return fail(m_file.errorString());
    if (injected)
        return fail(systemError(ENOSPC));
    return true;
}

bool SafeFile::fail(const QString &reason) {
    if (!m_failed) {
        m_failed = true;
        m_error = reason;
    }
    return false;
}

bool SafeFile::syncToDisk() {
    if (::fsync(m_file.handle()) != 0)
        return fail(systemError(errno));
    return true;
}

bool SafeFile::commit() {
    if (!m_open)
        return m_failed ? false : fail(systemError(EBADF));
    if (!m_failed && flushBuffer() && syncToDisk()) {
        m_open = false;
        if (!m_file.commit())
            return fail(m_file.errorString());
        // The new name must survive a crash too: flush the folder that holds it. The file is
        // already in place, so a failure here cannot be undone and is not reported.
        const QString folder = QFileInfo(QFileInfo(m_path).canonicalFilePath()).absolutePath();
        const int dir = ::open(QFile::encodeName(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }
    cancel();
    return false;
}

void SafeFile::cancel() {
    if (!m_open)
        return;
    m_open = false;
    m_used = 0;
    m_file.cancelWriting();
    m_file.commit();  // after cancelWriting this only removes the temporary file
}

QString SafeFile::failureMessage() const {
    return SaveFailedMessage(m_path, m_error);
}

bool SaveWholeFile(const QString &path, QByteArrayView data, QString *error) {
    SafeFile f(path);
    if (f.open() && f.write(data) && f.commit())
        return true;
    if (error)
        *error = f.errorString();
    return false;
}

QString SaveFailedMessage(const QString &path, const QString &reason) {
    return QStringLiteral("ファイルを保存できませんでした。\r\n") + QDir::toNativeSeparators(path) +
           QStringLiteral("\r\n") + reason;
}

}  // namespace tabrix
