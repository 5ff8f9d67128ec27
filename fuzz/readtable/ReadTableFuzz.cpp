// Fuzz target of the file reader: the first input byte picks the character set (6), the
// delimiter mode (3), whether the rest is stored encrypted, and the size of the reads; the rest
// is the file. The checks are what every read must give: a size or -1, and a table whose rows
// hold no more fields than it has columns.

#include "core/CharSet.h"
#include "core/Crypt.h"
#include "core/Document.h"
#include "core/ReadTable.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace tabrix;

void check(bool ok) {
    if (!ok)
        std::abort();
}

/// Answers every question: the password, Yes to the size question, cancel after some polls.
class FuzzPort : public UserPort {
public:
    explicit FuzzPort(int cancelAfter) : m_cancelAfter(cancelAfter) {}
    Answer message(const QString &, MessageKind, Buttons buttons, Sound) override {
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    bool chooseOpenCharSet(OpenCharSetChoice &) override { return true; }
    bool chooseSaveFormat(SaveFormatChoice &) override { return true; }
    std::optional<QString> askPassword(const QString &, const QString &) override {
        return QStringLiteral("fuzz");
    }
    bool pollCancel() override { return m_cancelAfter >= 0 && ++m_polls > m_cancelAfter; }

private:
    int m_cancelAfter;
    int m_polls = 0;
};

/// The file lives in memory; the reader opens it by its /proc path like any other file.
struct MemoryFile {
    int fd = ::memfd_create("readtable-fuzz", 0);
    QString path = QStringLiteral("/proc/self/fd/") + QString::number(fd);

    void set(const std::string &bytes) const {
        check(::ftruncate(fd, 0) == 0);
        check(::pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const MemoryFile file;
    if (size == 0)
        return 0;
    const unsigned mode = data[0];
    const int charSet = int(mode % 6);
    const int delimiter = int(mode / 6 % 3);
    const bool encrypted = mode / 18 % 2;
    const unsigned variant = mode / 36;  // 0 .. 7
    std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string bytes = text;
    if (encrypted) {
        XorKeyStream::forPassword(QStringLiteral("fuzz")).apply(bytes.data(), bytes.size());
        const QByteArray header = EncryptionHeader();
        bytes.insert(0, header.constData(), std::size_t(header.size()));
    }
    file.set(bytes);

    Document doc;
    doc.defaultOpenCharSet = charSet;
    doc.currentDelimiter = delimiter;
    ReadOptions opt;
    opt.waitBetweenAttempts = [](int) {};
    opt.readChunkBytes = variant % 4 == 0 ? 0 : 32 * std::size_t(variant % 4);
    opt.openMsgSize = variant >= 4 ? 0 : 1;  // with progress and a cancel after some polls
    FuzzPort port(variant >= 4 ? int(variant) - 5 : -1);
    Table work;
    Table &table = variant % 2 ? work : doc.table;
    const std::int64_t result = ReadTable(doc, file.path, port, variant % 2 ? &work : nullptr, opt);

    // The text itself may start with an encryption header.
    const bool asked = HasEncryptionHeader(QByteArray(bytes.data(), qsizetype(bytes.size())));
    check(result == -1 || result == std::int64_t(bytes.size()) - (asked ? 32 : 0));
    check(table.rowCount() >= 2 && table.colCount() >= 2);
    for (Index r = 1; r < table.rowCount(); ++r) {
        const RowData *row = table.rowData(r);
        check(!row || row->slotCount() <= std::uint32_t(table.colCount() - 1));
        for (Index c = 1; c < table.colCount(); ++c)
            check(table.cell(c, r).size() <= text.size() + 10);
    }
    if (result >= 0)
        check(table.rowCount() - 1 <= std::int64_t(text.size()) + 1);
    return 0;
}
