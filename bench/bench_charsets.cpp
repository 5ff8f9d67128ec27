// Character-set throughput: decoding and encoding of the standard table in each of the six
// character sets, our converters next to the C library's iconv on the same bytes in one run.
//
// Usage: bench_charsets [ROWS] [REPEATS]   (defaults 1000000 and 3; best time of the repeats)
// Figures are MB/s of the file in that character set (10^6 bytes per second of processor
// time), for both directions. Ours works line by line as the reader and the writer do (UTF-16 as
// one buffer); iconv converts the whole file in one call. "same" tells whether both produced equal
// output.

#include "BenchUtil.h"

#include "core/CharSet.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using namespace tabrix;

namespace {

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The lines of a byte file without their CR LF or LF.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::size_t stop = end;
        if (stop > pos && bytes[stop - 1] == '\r')
            --stop;
        lines.push_back(bytes.substr(pos, stop - pos));
        pos = end + 1;
    }
    return lines;
}

/// Whole-buffer conversion with iconv into `out`, whose size is kept as capacity between runs
/// (like our converters' reused buffers); false on failure.
bool runIconv(iconv_t cd, std::string_view in, std::string &out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *src = const_cast<char *>(in.data());
    std::size_t left = in.size();
    std::size_t used = 0;
    for (;;) {
        char *dst = out.data() + used;
        std::size_t room = out.size() - used;
        const std::size_t r = iconv(cd, &src, &left, &dst, &room);
        used = static_cast<std::size_t>(dst - out.data());
        if (r != static_cast<std::size_t>(-1)) {
            dst = out.data() + used;
            room = out.size() - used;
            if (iconv(cd, nullptr, nullptr, &dst, &room) == static_cast<std::size_t>(-1))
                return false;  // no room for the closing shift sequence
            used = static_cast<std::size_t>(dst - out.data());
            break;
        }
        if (errno != E2BIG)
            return false;
        out.resize(out.size() * 2 + 64);
    }
    out.resize(used);
    return true;
}

/// A buffer of `size` bytes for runIconv, allocated and touched before any timing.
std::string iconvBuffer(std::size_t size) {
    return std::string(size, '\0');
}

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

/// Best processor time of `repeats` runs of `fn`. Processor time rather than wall time keeps
/// the figures steady on a machine shared with other work.
double best(int repeats, const std::function<void()> &fn) {
    double t = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const double start = cpuSeconds();
        fn();
        t = std::min(t, cpuSeconds() - start);
    }
    return t;
}

std::string toBytes(std::u16string_view text) {
    std::string bytes;
    EncodeUtf16(text, false, bytes);
    return bytes;
}

struct Set {
    const char *label;
    int charSet;
    const char *iconvName;
    std::string bytes;  ///< the file in this character set
};

struct Figures {
    double oursDecode, iconvDecode, oursEncode, iconvEncode;
    bool sameDecode, sameEncode;
};

/// Our decoding of a whole file as the reader does it into `text`, whose capacity is reused:
/// each line into one reused line buffer, appended with CR LF to `text` only when `keep` is set
/// (for the comparison with iconv). UTF-16 is decoded as one buffer.
void decodeOurs(const Set &set, const std::vector<std::string_view> &lines, bool keep,
                std::u16string &text) {
    text.clear();
    if (set.charSet == CharSetUtf16Le || set.charSet == CharSetUtf16Be) {
        DecodeUtf16(set.bytes, set.charSet == CharSetUtf16Be, text);
        return;
    }
    std::u16string line;
    for (const auto bytes : lines) {
        line.clear();
        DecodeLine(set.charSet, bytes, line);
        if (keep) {
            text += line;
            text += u"\r\n";
        }
    }
}

/// Our encoding of the lines as the writer does it, each followed by CR LF, into `bytes`, whose
/// capacity is reused.
void encodeOurs(int charSet, const std::vector<std::u16string_view> &lines, std::string &bytes) {
    bytes.clear();
    for (const auto line : lines) {
        EncodeLine(charSet, line, bytes);
        if (charSet == CharSetUtf16Le)
            bytes.append("\r\0\n\0", 4);
        else if (charSet == CharSetUtf16Be)
            bytes.append("\0\r\0\n", 4);
        else
            bytes.append("\r\n");
    }
}

std::vector<std::u16string_view> textLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(u"\r\n", pos);
        if (end == std::u16string_view::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

Figures measure(const Set &set, int repeats) {
    Figures f{};
    const auto lines = splitLines(set.bytes);
    const std::size_t n = set.bytes.size();
    iconv_t dec = iconv_open("UTF-16LE", set.iconvName);
    iconv_t enc = iconv_open(set.iconvName, "UTF-16LE");
    if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv_open %s failed\n", set.iconvName);
        std::exit(1);
    }

    std::string iconvText = iconvBuffer(2 * n + 16);
    f.iconvDecode = best(repeats, [&] {
        iconvText.resize(iconvText.capacity());
        runIconv(dec, set.bytes, iconvText);
    });
    std::u16string text;
    text.reserve(n + 2 * lines.size());
    f.oursDecode = best(repeats, [&] { decodeOurs(set, lines, false, text); });
    decodeOurs(set, lines, true, text);
    f.sameDecode = toBytes(text) == iconvText;

    const std::string utf16 = toBytes(text);
    const auto textByLine = textLines(text);
    std::string iconvBytes = iconvBuffer(n + 64);
    f.iconvEncode = best(repeats, [&] {
        iconvBytes.resize(iconvBytes.capacity());
        runIconv(enc, utf16, iconvBytes);
    });
    std::string ours;
    ours.reserve(2 * n);
    f.oursEncode = best(repeats, [&] { encodeOurs(set.charSet, textByLine, ours); });
    f.sameEncode = ours == iconvBytes;
    iconv_close(dec);
    iconv_close(enc);
    const double mb = double(n) / 1e6;
    f.oursDecode = mb / f.oursDecode;
    f.iconvDecode = mb / f.iconvDecode;
    f.oursEncode = mb / f.oursEncode;
    f.iconvEncode = mb / f.iconvEncode;
    return f;
}

/// The raw code page 932 converters over the whole Shift-JIS file, without line splitting.
void measureRawCp932(const std::string &sjis, int repeats) {
    iconv_t dec = iconv_open("UTF-16LE", "CP932");
    iconv_t enc = iconv_open("CP932", "UTF-16LE");
    std::u16string text;
    const double oursDec = best(repeats, [&] {
        text.clear();
        DecodeCp932(sjis, text);
    });
    std::string iconvOut = iconvBuffer(2 * sjis.size() + 64);
    const double iconvDec = best(repeats, [&] {
        iconvOut.resize(iconvOut.capacity());
        runIconv(dec, sjis, iconvOut);
    });
    const std::string utf16 = toBytes(text);
    std::string bytes;
    const double oursEnc = best(repeats, [&] {
        bytes.clear();
        EncodeCp932(text, bytes);
    });
    const double iconvEnc = best(repeats, [&] {
        iconvOut.resize(iconvOut.capacity());
        runIconv(enc, utf16, iconvOut);
    });
    const double mb = double(sjis.size()) / 1e6;
    std::printf("%-32s %9.0f %9.0f %6.1fx %9.0f %9.0f %6.1fx  round trip %s\n", "CP932, one buffer",
                mb / oursDec, mb / iconvDec, iconvDec / oursDec, mb / oursEnc, mb / iconvEnc,
                iconvEnc / oursEnc, bytes == sjis ? "yes" : "no");
    iconv_close(dec);
    iconv_close(enc);
}

}  // namespace

int main(int argc, char **argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string utf8Path = bench::standardTable(rows);
    if (utf8Path.empty()) {
        std::fprintf(stderr, "cannot generate the standard table\n");
        return 1;
    }
    const std::string sjisPath = bench::convertedTable(utf8Path, "CP932", "cp932");
    const std::string eucPath = bench::convertedTable(utf8Path, "EUC-JP", "eucjp");
    const std::string le16Path = bench::convertedTable(utf8Path, "UTF-16LE", "utf16le");
    if (sjisPath.empty() || eucPath.empty() || le16Path.empty()) {
        std::fprintf(stderr, "iconv could not convert %s\n", utf8Path.c_str());
        return 1;
    }

    std::vector<Set> sets;
    sets.push_back({"Shift-JIS (CP932)", CharSetShiftJis, "CP932", readFile(sjisPath)});
    sets.push_back({"EUC-JP", CharSetEuc, "EUC-JP", readFile(eucPath)});
    // ISO-2022-JP cannot hold the table's half-width katakana: the JIS file is what our writer
    // makes of the Shift-JIS file (kana widened), and iconv reads the same bytes.
    std::string jis;
    for (const auto line : splitLines(sets[0].bytes)) {
        std::u16string text;
        DecodeCp932(line, text);
        EncodeLine(CharSetJis, text, jis);
        jis += "\r\n";
    }
    sets.push_back({"ISO-2022-JP", CharSetJis, "ISO-2022-JP", std::move(jis)});
    sets.push_back({"UTF-16LE", CharSetUtf16Le, "UTF-16LE", readFile(le16Path)});
    std::string be = sets.back().bytes;
    for (std::size_t i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    sets.push_back({"UTF-16BE", CharSetUtf16Be, "UTF-16BE", std::move(be)});
    sets.push_back({"UTF-8", CharSetUtf8, "UTF-8", readFile(utf8Path)});

    std::printf("character sets, %ld rows, best of %d; MB/s of the file in each set\n", rows,
                repeats);
    std::printf("%-32s %9s %9s %7s %9s %9s %7s  %s\n", "set (size)", "dec ours", "dec iconv",
                "ratio", "enc ours", "enc iconv", "ratio", "same dec/enc");
    for (const Set &set : sets) {
        const Figures f = measure(set, repeats);
        const std::string label =
            std::string(set.label) + " " + std::to_string(set.bytes.size() / 1000000) + " MB";
        std::printf("%-32s %9.0f %9.0f %6.1fx %9.0f %9.0f %6.1fx  %s/%s\n", label.c_str(),
                    f.oursDecode, f.iconvDecode, f.oursDecode / f.iconvDecode, f.oursEncode,
                    f.iconvEncode, f.oursEncode / f.iconvEncode, f.sameDecode ? "yes" : "no",
                    f.sameEncode ? "yes" : "no");
    }
    measureRawCp932(sets[0].bytes, repeats);
    return 0;
}
