/*
 * Tests SafeFile, which writes a replacement for a file through a buffer and puts it in place only
 * on commit(). Each test follows the same order: open, one or more write calls, an optional byte
 * filter, then commit, cancel, or destruction without a commit. Before a commit, and after any
 * failure, cancel or abandon, the test checks that the old file is unchanged and that the folder
 * holds only that file, so no scratch file is left behind. Permissions and symbolic links at the
 * target are checked too.
 */
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using tabrix::SafeFile;

namespace {

// Gives a marker instead of empty bytes for a file that is missing, so a missing file never
// matches expected content.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

/// Bytes 0, 1, 2, ... 250, 0, 1, ... (a pattern in which a lost or doubled block shows).
QByteArray pattern(qsizetype n) {
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(i % 251);
    return out;
}

/// Writes `data` in chunks of the given sizes, cycling through them.
bool writeInChunks(SafeFile &f, const QByteArray &data, std::initializer_list<qsizetype> sizes) {
    qsizetype at = 0;
    while (at < data.size()) {
        for (qsizetype n : sizes) {
            n = std::min(n, data.size() - at);
            if (!f.write(data.constData() + at, std::size_t(n)))
                return false;
            at += n;
        }
    }
    return true;
}

mode_t permissions(const QString &path) {
    // If stat fails, st stays zeroed and the result is 0. The mask keeps the permission and
    // special bits and drops the file type.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

class SafeFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Rewritten with the old bytes in SetUp before each test.
    QString target = dir.filePath(QStringLiteral("data.csv"));
    QByteArray old = QByteArray("old,content\r\n");

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeFile(target, old);
    }
    // Includes hidden entries so that a leftover scratch file shows up.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

}  // namespace

TEST_F(SafeFileTest, CommitReplacesContentAndKeepsPermissions) {
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QByteArray data = pattern(100000);
    // A 64-byte buffer against chunks of 1, 63, 64, 65, 200 and 7 bytes mixes writes below, at and
    // above the buffer size.
    SafeFile f(target, 64);
    ASSERT_TRUE(f.open());
    EXPECT_EQ(readAll(target), old);  // nothing happens to the old file before the commit
    ASSERT_TRUE(writeInChunks(f, data, {1, 63, 64, 65, 200, 7}));
    EXPECT_EQ(f.size(), data.size());
    ASSERT_TRUE(f.commit()) << f.errorString().toStdString();
    EXPECT_EQ(readAll(target), data);
    // The mode of the replaced file is carried over to the new one.
    EXPECT_EQ(permissions(target), mode_t(0640));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("data.csv")});
}

// Creates a file that did not exist, then writes through a symbolic link. The link stays a link
// and its target gets the new content.
TEST_F(SafeFileTest, CreatesANewFileAndFollowsLinks) {
    const QString fresh = dir.filePath(QStringLiteral("new.csv"));
    SafeFile created(fresh);
    ASSERT_TRUE(created.open());
    EXPECT_TRUE(created.write("a\r\n"));
    ASSERT_TRUE(created.commit());
    EXPECT_EQ(readAll(fresh), "a\r\n");

    const QString link = dir.filePath(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(target, link));
    SafeFile viaLink(link);
    ASSERT_TRUE(viaLink.open());
    EXPECT_TRUE(viaLink.write("b\r\n"));
    ASSERT_TRUE(viaLink.commit());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(target), "b\r\n");
}

TEST_F(SafeFileTest, InjectedWriteFailureLeavesTheOldFile) {
    const QByteArray data = pattern(5000);
    struct Case {
        std::int64_t failAfter;
        std::size_t buffer;
    };
    // Failing at once, inside a buffered block, at a block boundary and inside a write that
    // bypasses the buffer.
    for (const Case c :
         {Case{0, 64}, Case{100, 64}, Case{128, 64}, Case{3000, 1 << 20}, Case{4999, 16}}) {
        // The hook makes writes fail with ENOSPC after failAfter bytes, for as long as this object
        // lives.
        SafeFile::ScopedWriteFailure failure(c.failAfter);
        SafeFile f(target, c.buffer);
        ASSERT_TRUE(f.open());
        const bool wrote = writeInChunks(f, data, {10, 1000, 4000});
        // The failure may show at a write or only at the commit, so either outcome passes.
        EXPECT_FALSE(wrote && f.commit()) << c.failAfter;
        EXPECT_FALSE(f.write("x")) << "a failure is final";
        EXPECT_FALSE(f.commit());
        // The first error is kept; the later write and commit do not replace it.
        EXPECT_EQ(f.errorString(), qt_error_string(ENOSPC));
        EXPECT_EQ(readAll(target), old) << c.failAfter;
        EXPECT_EQ(entries(), QStringList{QStringLiteral("data.csv")}) << c.failAfter;
    }
    // The hook ends with its scope.
    SafeFile f(target);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.write(data));
    EXPECT_TRUE(f.commit());
}

// A missing folder, a folder given as the target, and a read-only target all fail at open. After a
// failed open, both write and commit also fail.
TEST_F(SafeFileTest, UnwritablePlacesFailWithoutTouchingAnything) {
    SafeFile noFolder(dir.filePath(QStringLiteral("missing/data.csv")));
    EXPECT_FALSE(noFolder.open());
    EXPECT_FALSE(noFolder.errorString().isEmpty());
    EXPECT_FALSE(noFolder.write("x"));
    EXPECT_FALSE(noFolder.commit());

    SafeFile folder(dir.path());
    EXPECT_FALSE(folder.open());
    EXPECT_FALSE(folder.errorString().isEmpty());

    // Runs only when the effective user is not root.
    if (::geteuid() != 0) {  // root may write anywhere
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
        SafeFile readOnly(target);
        EXPECT_FALSE(readOnly.open());
        EXPECT_EQ(readAll(target), old);
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("data.csv")});
}

// Removing the folder between write and commit makes the commit fail, and nothing appears at the
// path.
TEST_F(SafeFileTest, VanishedFolderFailsTheCommit) {
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString path = dir.filePath(QStringLiteral("sub/data.csv"));
    SafeFile f(path);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.write("abc"));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively());
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(f.errorString().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Destroying an uncommitted SafeFile abandons the write, and so does cancel(). After a cancel,
// commit returns false.
TEST_F(SafeFileTest, AbandonedOrCancelledWritesLeaveTheOldFile) {
    {
        SafeFile f(target);
        ASSERT_TRUE(f.open());
        EXPECT_TRUE(f.write(pattern(10)));
    }
    SafeFile g(target);
    ASSERT_TRUE(g.open());
    EXPECT_TRUE(g.write(pattern(10)));
    g.cancel();
    EXPECT_FALSE(g.commit());
    EXPECT_EQ(readAll(target), old);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("data.csv")});
}

// "HEAD" is still in the 32-byte buffer when the filter is set, yet it reaches the file unchanged.
// So the filter acts on bytes as they are written, not when the buffer is flushed.
TEST_F(SafeFileTest, ByteFilterChangesOnlyLaterBytes) {
    const QByteArray body = pattern(300);
    SafeFile f(target, 32);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.write("HEAD"));
    f.setByteFilter([](char *p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            p[i] = char(p[i] ^ 0x5A);
    });
    EXPECT_TRUE(writeInChunks(f, body, {7, 100}));
    ASSERT_TRUE(f.commit());

    QByteArray expected = body;
    for (char &c : expected)
        c = char(c ^ 0x5A);
    EXPECT_EQ(readAll(target), "HEAD" + expected);
}

// The message is fixed text, then CR LF, the path, CR LF, and the reason.
TEST(SafeFileMessage, NamesTheFileAndTheReason) {
    EXPECT_EQ(tabrix::SaveFailedMessage(QStringLiteral("/tmp/a.csv"),
                                        QStringLiteral("No space left on device")),
              QStringLiteral(
                  "ファイルを保存できませんでした。\r\n/tmp/a.csv\r\nNo space left on device"));
}
