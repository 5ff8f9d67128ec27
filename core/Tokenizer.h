#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tabrix {

/// The text that stands for a space while a line is split into fields, so that spaces never
/// separate fields. Text equal to it arrives as one space; a cell holding it cannot be saved.
inline constexpr std::u16string_view SpaceSentinel = u"*/?%&$#+)(\\";

/// Delimiter modes of reading (`CurrentDelimiter`).
enum DelimiterMode {
    DelimiterCommaTab = 0,  ///< comma and tab both separate fields
    DelimiterComma = 1,     ///< comma only; an unquoted tab is a blank
    DelimiterTab = 2,       ///< tab only (and U+007F); commas are text
};

/// Splits one line of text into fields, the way every file and import is read.
///
/// Rules (D the delimiter, Q the quote U+0022, blank any code unit U+0001..U+0020 but the
/// space; the end of the line or a U+0000 ends everything): blanks before a field and after
/// it are skipped; a field starting with Q runs to the next single Q, QQ standing for one Q,
/// and without a closing Q it is the rest of the line less its last character; any other
/// field runs to the next blank or D; a D that ends the line adds one more empty field, and
/// text right after a closing Q starts the next field. A space is ordinary text. In
/// comma-and-tab mode a tab is a D and becomes "," inside quotes; in tab mode tab and U+007F
/// are D and a tab inside quotes becomes U+007F. `SpaceSentinel` text in a field becomes a
/// space. (These rules are what splitting the line with every space replaced by
/// `SpaceSentinel` gives, including that an unclosed quoted field ending in a space keeps the
/// first ten characters of `SpaceSentinel` instead of that space.)
class Tokenizer {
public:
    explicit Tokenizer(int delimiterMode = DelimiterCommaTab);

    /// Fields of `line`. The views point into `line` or into the tokenizer and stay valid
    /// until the next call or until `line` changes.
    std::span<const std::u16string_view> split(std::u16string_view line);

private:
    enum Kind : unsigned char { End, Blank, Delim, Quote, Text };
    enum Plain : unsigned char { PlainText, PlainEnd, PlainStar };

    Kind kind(char16_t c) const { return c < 0x80 ? Kind(m_kind[c]) : Text; }
    void setDelimiters(int delimiterMode);
    std::size_t skipBlanks(std::u16string_view line, std::size_t p) const;
    std::size_t skipPlainText(std::u16string_view line, std::size_t p) const;
    std::size_t plainField(std::u16string_view line, std::size_t p);
    std::size_t quotedField(std::u16string_view line, std::size_t p);
    void addField(std::u16string_view text, bool mayHoldSentinel);
    void addScratchField(std::size_t from, bool mayHoldSentinel);

    unsigned char m_kind[0x80];
    unsigned char m_plain[0x80];  // ASCII code unit -> Plain, for the plain-field loop
    char16_t m_tabInQuotes;
    std::vector<std::u16string_view> m_fields;
    std::u16string m_scratch;  // reserved per line so that views into it stay valid
};

}  // namespace tabrix
