// Figures of the cell store on the standard 1,000,000-row table: memory after loading, time to
// build it, time and memory of one undo snapshot, and the cost of reading a cell. The baseline,
// measured in the same run, holds every cell as its own std::u16string.

#include "BenchUtil.h"
#include "core/Table.h"

#include <QString>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <string_view>
#include <vector>

using namespace tabrix;
using namespace tabrix::bench;
using Clock = std::chrono::steady_clock;

namespace {

// Maps the whole file read-only for the object's lifetime; the descriptor may be closed once mmap
// returns, as the mapping outlives it.
struct Mapped {
    const char *data = nullptr;
    std::size_t size = 0;
    explicit Mapped(const std::string &path) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct stat st {};
        fstat(fd, &st);
        size = std::size_t(st.st_size);
        data = static_cast<const char *>(mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0));
        ::close(fd);
    }
    ~Mapped() { munmap(const_cast<char *>(data), size); }
};

/// Calls `row` with the UTF-16 fields of every line (a plain comma split: enough for a store
/// figure, the real reader lives elsewhere).
template <class Fn>
void forEachLine(const Mapped &m, Fn &&row) {
    // Both buffers are reused for every line; the views in fields point into text, so they are
    // valid only until `row` returns and the next line overwrites text.
    std::u16string text;
    std::vector<std::u16string_view> fields;
    const char *p = m.data, *end = m.data + m.size;
    while (p < end) {
        const char *nl = static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)));
        const char *le = nl ? nl : end;
        // A carriage return before the newline is dropped, so "a,b\r\n" gives the fields a and b,
        // not "b\r".
        const char *lineEnd = (le > p && le[-1] == '\r') ? le - 1 : le;
        const QString q = QString::fromUtf8(p, qsizetype(lineEnd - p));
        text.assign(reinterpret_cast<const char16_t *>(q.utf16()), std::size_t(q.size()));
        fields.clear();
        std::size_t start = 0;
        // Running to i == size emits the field after the last comma too: "a,,b" gives a, empty, b,
        // and an empty line gives one empty field.
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == u',') {
                fields.emplace_back(text.data() + start, i - start);
                start = i + 1;
            }
        row(fields);
        // A final line without a newline ends the loop at end; a file that ends in a newline
        // yields no extra empty line after it.
        p = nl ? nl + 1 : end;
    }
}

void measureStore(const std::string &path) {
    const Mapped m(path);
    const double rss0 = rssMiB();
    const auto t0 = Clock::now();
    Table t;
    forEachLine(m, [&](const std::vector<std::u16string_view> &fields) {
        // Each line fills the last row and then one row is appended, so an empty spare row always
        // sits at the end; the setRowCount after the loop drops it.
        t.setRowFields(t.rowCount() - 1, fields);
        t.appendRows(1);
    });
    t.setRowCount(t.rowCount() - 1);
    const double build = seconds(t0);
    const double rss1 = rssMiB();
    std::printf("store     build %.2f s  rows %lld  memory %.0f MB (RSS +%.0f MiB)\n", build,
                (long long)(t.rowCount() - 1), double(t.memoryBytes()) / 1e6, rss1 - rss0);

    // One undo step: a snapshot, then one typed cell.
    const auto t1 = Clock::now();
    // The copy and the first edit after it are timed and measured apart, so the output shows how
    // one undo step's cost splits between them.
    Table snapshot = t;
    const double snap = seconds(t1);
    const double rss2 = rssMiB();
    const auto t2 = Clock::now();
    // Arguments are column then row, the order cell(c, r) uses.
    t.setCell(5, 500000, u"変更");
    const double edit = seconds(t2);
    const double rss3 = rssMiB();
    std::printf("snapshot  %.3f ms, +%.0f KiB;  first edit after it %.3f ms, +%.0f KiB\n",
                snap * 1e3, (rss2 - rss1) * 1024, edit * 1e3, (rss3 - rss2) * 1024);

    std::mt19937_64 rng(42);
    const int reads = 5'000'000;
    std::size_t sum = 0;
    const auto t3 = Clock::now();
    for (int i = 0; i < reads; ++i) {
        // Indices fall in 1 to rowCount() - 1, e.g. 1 to 1,000,000 for a count of 1,000,001; at
        // least one such row and column are needed, or the modulus is zero.
        const Index r = 1 + Index(rng() % std::uint64_t(t.rowCount() - 1));
        const Index c = 1 + Index(rng() % std::uint64_t(t.colCount() - 1));
        // The summed lengths are printed as a checksum so the reads have an observable result.
        sum += t.cell(c, r).size();
    }
    const double rd = seconds(t3);
    std::printf("random cell read %.1f ns (checksum %zu)\n", rd / reads * 1e9, sum);
    const auto t4 = Clock::now();
    t.insertRows(10, 1);
    t.deleteRows(20, 1);
    t.moveRows(100, 50, 900000);
    std::printf("insert+delete+move of rows near the top %.3f ms\n", seconds(t4) * 1e3);
}

void measureBaseline(const std::string &path) {
    const Mapped m(path);
    const double rss0 = rssMiB();
    const auto t0 = Clock::now();
    std::vector<std::vector<std::u16string>> rows;
    forEachLine(m, [&](const std::vector<std::u16string_view> &fields) {
        // Each field is copied into its own std::u16string, since the views die when the callback
        // returns.
        rows.emplace_back(fields.begin(), fields.end());
    });
    const double build = seconds(t0);
    const double rss1 = rssMiB();
    std::printf("baseline  build %.2f s  rows %zu  (one std::u16string per cell) RSS +%.0f MiB\n",
                build, rows.size(), rss1 - rss0);
    const auto t1 = Clock::now();
    auto copy = rows;
    std::printf("baseline  snapshot by copy %.0f ms, RSS +%.0f MiB\n", seconds(t1) * 1e3,
                rssMiB() - rss1);
}

}  // namespace

int main(int argc, char **argv) {
    // Row count from the first argument, 1,000,000 when none is given.
    const long rows = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    const std::string path = standardTable(rows);
    if (path.empty()) {
        std::fprintf(stderr, "cannot make the benchmark table\n");
        return 1;
    }
    std::printf("table: %s\n", path.c_str());
    inChild([&] { measureStore(path); });
    inChild([&] { measureBaseline(path); });
    return 0;
}
