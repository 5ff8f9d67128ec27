#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace tabrix::cli {

/// JSON text written to a stream through one large buffer: fast enough for a million rows.
class JsonOut {
public:
    explicit JsonOut(std::FILE *out) : m_out(out) { m_buffer.reserve(kFlushBytes + 4096); }
    ~JsonOut() { flush(); }
    JsonOut(const JsonOut &) = delete;
    JsonOut &operator=(const JsonOut &) = delete;

    void raw(std::string_view text) {
        m_buffer += text;
        flushIfFull();
    }
    void number(std::int64_t n) { raw(std::to_string(n)); }
    /// A JSON string of UTF-16 text: proper surrogate pairs as UTF-8, a lone surrogate as a
    /// \uXXXX escape, quote, backslash and control characters escaped.
    void string(std::u16string_view text);
    /// Writes everything out; false when the stream reported an error.
    bool finish();

private:
    static constexpr std::size_t kFlushBytes = std::size_t(1) << 20;
    void flushIfFull() {
        if (m_buffer.size() >= kFlushBytes)
            flush();
    }
    void flush();

    std::FILE *m_out;
    std::string m_buffer;
};

}  // namespace tabrix::cli
