// Figures of reading and writing files: the standard 1,000,000-row table opened and saved in
// UTF-8, Shift-JIS, EUC-JP, ISO-2022-JP and UTF-16LE, each in a fresh child process so that
// peak memory figures do not mix. The baseline, measured in the same run, is a tight loader:
// chunked reads split into lines and fields with memchr, the field bytes appended to one buffer
// without decoding. Times are wall clock with the process's processor time in brackets (on a
// busy machine the second shows what the work itself costs).
//
//     bench_files          the 1,000,000-row table in five character sets
//     bench_files --10m    the 10,000,000-row UTF-8 table, opened and saved once

#include "BenchUtil.h"
#include "core/CharSet.h"
#include "core/Document.h"
#include "core/ReadTable.h"
#include "core/WriteTable.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace tabrix;
using namespace tabrix::bench;
using Clock = std::chrono::steady_clock;

namespace {

/// Answers nothing and prints every message, so that a failed read or save shows.
class QuietPort : public UserPort {
public:
    Answer message(const QString &text, MessageKind, Buttons buttons, Sound) override {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    }
    bool chooseOpenCharSet(OpenCharSetChoice &) override { return true; }
    bool chooseSaveFormat(SaveFormatChoice &) override { return true; }
    std::optional<QString> askPassword(const QString &, const QString &) override {
        return std::nullopt;
    }
};

struct Variant {
    const char *name;
    const char *iconvName;  // nullptr: the UTF-8 original
    const char *suffix;
    int charSet;
};

const Variant kVariants[] = {
    {"UTF-8", nullptr, nullptr, CharSetUtf8},
    {"Shift-JIS", "CP932", "sjis", CharSetShiftJis},
    {"EUC-JP", "EUC-JP", "euc", CharSetEuc},
    // Plain ISO-2022-JP has no half-width katakana; the -3 variant writes them behind ESC ( I
    // and every other character behind ESC $ B, as plain ISO-2022-JP does.
    {"ISO-2022-JP", "ISO-2022-JP-3", "jis", CharSetJis},
    {"UTF-16LE", "UTF-16", "utf16le", CharSetUtf16Le},  // glibc's UTF-16: mark FF FE, then LE
};

double fileMiB(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? double(st.st_size) / 1048576.0 : 0.0;
}

/// Processor time of this process so far (user and system), in seconds.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

/// Wall-clock and processor time of one step.
struct Timing {
    double wall = -1, cpu = -1;
};

class Stopwatch {
public:
    Timing stop() const { return {seconds(m_start), cpuSeconds() - m_cpu}; }

private:
    Clock::time_point m_start = Clock::now();
    double m_cpu = cpuSeconds();
};

std::string timingText(Timing t) {
    if (t.wall < 0)
        return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.2f (%.2f)", t.wall, t.cpu);
    return text;
}

void printRow(const char *name, double sizeMiB, Timing open, Timing save, double peak,
              const std::string &note) {
    std::printf("%-26s %9.1f %14s %14s %10.0f  %s\n", name, sizeMiB, timingText(open).c_str(),
                timingText(save).c_str(), peak, note.c_str());
}

/// The baseline: every line split into fields at commas, field bytes kept in one buffer.
void tightLoader(const std::string &path) {
    const Stopwatch watch;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    constexpr std::size_t kChunk = std::size_t(8) << 20;
    std::unique_ptr<char[]> buf(new char[kChunk]);
    std::string arena, carry;
    std::vector<std::uint32_t> ends;
    std::vector<std::size_t> rowStarts;
    const auto addLine = [&](const char *p, std::size_t n) {
        rowStarts.push_back(ends.size());
        const char *end = p + n;
        for (;;) {
            const char *comma =
                static_cast<const char *>(std::memchr(p, ',', std::size_t(end - p)));
            const char *fieldEnd = comma ? comma : end;
            arena.append(p, std::size_t(fieldEnd - p));
            ends.push_back(std::uint32_t(arena.size()));
            if (!comma)
                break;
            p = comma + 1;
        }
    };
    for (ssize_t got; (got = ::read(fd, buf.get(), kChunk)) > 0;) {
        const char *p = buf.get(), *end = p + got;
        while (const char *lf =
                   static_cast<const char *>(std::memchr(p, '\n', std::size_t(end - p)))) {
            if (carry.empty()) {
                addLine(p, std::size_t(lf - p));
            } else {
                carry.append(p, std::size_t(lf - p));
                addLine(carry.data(), carry.size());
                carry.clear();
            }
            p = lf + 1;
        }
        carry.append(p, std::size_t(end - p));
    }
    if (!carry.empty())
        addLine(carry.data(), carry.size());
    ::close(fd);
    const Timing open = watch.stop();
    printRow("tight loader (UTF-8)", fileMiB(path), open, {}, peakMiB(),
             std::to_string(rowStarts.size()) + " lines");
}

/// Opens `path` with the engine's reader and saves it back in the same character set.
void engineOpenSave(const char *name, const std::string &path, int charSet) {
    Document doc;
    doc.defaultOpenCharSet = charSet;
    doc.currentDelimiter = 0;
    QuietPort port;
    ReadOptions ro;
    ro.skipSizeQuestion = true;
    const Stopwatch openWatch;
    const std::int64_t size = ReadTable(doc, QString::fromStdString(path), port, nullptr, ro);
    const Timing open = openWatch.stop();
    if (size < 0) {
        std::printf("%-26s read failed\n", name);
        return;
    }
    const std::string out = benchDir() + "/saved." + std::to_string(charSet) + ".csv";
    doc.currentFile = QString::fromStdString(out);
    doc.defaultSaveFormat = 0;
    doc.defaultSaveCharSet = charSet;
    doc.nlCodeFormat = 0;
    const Stopwatch saveWatch;
    const bool saved = WriteTable(doc, port);
    const Timing save = saved ? saveWatch.stop() : Timing{};
    const double peak = peakMiB();
    std::string note = std::to_string(doc.table.rowCount() - 1) + " rows";
    if (charSet == CharSetUtf8)
        note += std::system(("cmp -s '" + path + "' '" + out + "'").c_str()) == 0
                    ? ", saved file identical"
                    : ", saved file DIFFERS";
    printRow(name, fileMiB(path), open, save, peak, note);
    ::unlink(out.c_str());
}

void printHeader() {
    std::printf("%-26s %9s %14s %14s %10s\n", "", "size MiB", "open s (cpu)", "save s (cpu)",
                "peak MiB");
}

}  // namespace

int main(int argc, char **argv) {
    const bool tenMillion = argc > 1 && std::strcmp(argv[1], "--10m") == 0;
    const std::string utf8 = standardTable(tenMillion ? 10000000 : 1000000);
    if (utf8.empty()) {
        std::fprintf(stderr, "cannot generate the standard table\n");
        return 1;
    }
    printHeader();
    inChild([&] { tightLoader(utf8); });
    if (tenMillion) {
        inChild([&] { engineOpenSave("UTF-8 (10,000,000 rows)", utf8, CharSetUtf8); });
        return 0;
    }
    for (const Variant &v : kVariants) {
        const std::string path = v.iconvName ? convertedTable(utf8, v.iconvName, v.suffix) : utf8;
        if (path.empty()) {
            std::printf("%-26s cannot convert with iconv\n", v.name);
            continue;
        }
        inChild([&] { engineOpenSave(v.name, path, v.charSet); });
    }
    return 0;
}
