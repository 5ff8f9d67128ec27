/*
 * Builds JSON text in a byte buffer and writes it to a FILE stream. string() quotes, escapes and
 * transcodes UTF-16 to UTF-8 itself, then lets flushIfFull decide whether to write; finish writes
 * what remains and reports whether the stream failed.
 */
#include "JsonOut.h"

namespace tabrix::cli {

namespace {

void appendEscape(std::string &out, char16_t u) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(u >> shift) & 0xF];
}

bool isHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

void JsonOut::string(std::u16string_view text) {
    std::string &out = m_buffer;
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u < 0x80) {
            switch (u) {
                case u'"':
                    out += "\\\"";
                    break;
                case u'\\':
                    out += "\\\\";
                    break;
                case u'\b':
                    out += "\\b";
                    break;
                case u'\f':
                    out += "\\f";
                    break;
                case u'\n':
                    out += "\\n";
                    break;
                case u'\r':
                    out += "\\r";
                    break;
                case u'\t':
                    out += "\\t";
                    break;
                default:
                    if (u < 0x20)
                        appendEscape(out, u);
                    else
                        out += char(u);
            }
        } else if (u < 0x800) {
            // Two bytes for U+0080 to U+07FF: é (0xE9) becomes C3 A9.
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else if (isHigh(u) && i + 1 < text.size() && isLow(text[i + 1])) {
            // A pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, written as F0 9F 98
            // 80.
            const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[++i] - 0xDC00);
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else if (isHigh(u) || isLow(u)) {
            // A lone surrogate has no UTF-8 form, so it is escaped.
            appendEscape(out, u);
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    out += '"';
    flushIfFull();
}

void JsonOut::flush() {
    if (!m_buffer.empty())
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out);
    m_buffer.clear();
}

bool JsonOut::finish() {
    flush();
    // True only when the final flush succeeds and the stream's error flag is clear.
    return std::fflush(m_out) == 0 && !std::ferror(m_out);
}

}  // namespace tabrix::cli
