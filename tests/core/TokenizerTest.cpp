/*
 * Pins the behaviour of Tokenizer::split and checks it against a slow reference splitter that
 * works on a NUL-terminated copy in which spaces have been replaced. split and referenceSplit both
 * turn a line into owned strings, so either can be compared with a Case's expected fields. The
 * parameterised cases run both splitters, and the random test compares them directly on generated
 * lines. A final test checks that returned views still read correctly when many fields have to be
 * rebuilt. replaceAll and extractQuoted serve only the reference.
 */
#include "core/Tokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using tabrix::SpaceSentinel;
using tabrix::Tokenizer;

namespace {

using Fields = std::vector<std::u16string>;

// Copies every view into an owned string before the local Tokenizer goes out of scope, so the
// returned fields depend on nothing t holds.
Fields split(int mode, std::u16string_view line) {
    Tokenizer t(mode);
    const auto views = t.split(line);
    return Fields(views.begin(), views.end());
}

// Replaces each non-overlapping occurrence of from, scanning left to right and resuming after each
// match, then appends the untouched tail; replaceAll(u"a b c", u" ", u"_") gives "a_b_c".
std::u16string replaceAll(std::u16string s, std::u16string_view from, std::u16string_view to) {
    std::u16string out;
    std::size_t pos = 0;
    for (std::size_t hit; (hit = s.find(from, pos)) != std::u16string::npos;
         pos = hit + from.size())
        out.append(s, pos, hit - pos).append(to);
    return out.append(s, pos);
}

/// Extraction of a quoted field as the system's line splitter has always done it on a
/// NUL-terminated text: the field is the text up to the closing quote with pairs counted as
/// one quote, and without a closing quote the rest of the text less its last character.
std::u16string extractQuoted(const char16_t *&src) {
    // Returns the next quote at or after s, or nullptr when the NUL comes first, so the search
    // never crosses the terminator.
    const auto scan = [](const char16_t *s) -> const char16_t * {
        for (; *s; ++s)
            if (*s == u'"')
                return s;
        return nullptr;
    };
    ++src;
    const char16_t *p = src;
    // drop counts the closing quote plus one per doubled pair; because the copy below already
    // leaves out the second quote of each pair, src - p - drop is always one less than the copied
    // length, so the final resize cuts exactly the last unit.
    std::ptrdiff_t drop = 1;
    src = scan(src);
    while (src) {
        // Step past the quote just found: a second quote right after it is a doubled pair and
        // scanning resumes behind it; anything else means this was the closing quote, and src is
        // left just after it for the caller.
        ++src;
        if (*src != u'"')
            break;
        ++src;
        ++drop;
        src = scan(src);
    }
    // No closing quote: src is moved onto the terminating NUL, so the caller's loop ends and the
    // rest of the text becomes the body.
    if (!src)
        src = p + std::char_traits<char16_t>::length(p);
    // A span of at most one unit is either an empty quoted field (only the closing quote, as in
    // "",x) or an unclosed quote with one character (as in x,"a); both give an empty field.
    if (src - p <= 1)
        return {};
    std::u16string body;
    // Trace for "a""b": the span a""b" copies to a"b" and is resized to 5 - 2 = 3 units, giving
    // a"b. For the unclosed "abc, the span abc is resized to 3 - 1 = 2, giving ab.
    for (const char16_t *q = p; q < src; ++q) {
        body.push_back(*q);
        if (*q == u'"')
            ++q;
    }
    body.resize(std::size_t(src - p - drop));
    return body;
}

/// The line splitter as first written: spaces replaced by SpaceSentinel and tabs by the
/// delimiter's stand-in, split on a NUL-terminated copy, SpaceSentinel turned back into spaces.
Fields referenceSplit(int mode, std::u16string_view line) {
    // Spaces become SpaceSentinel so that the blank test below (units 1 to 0x20) neither skips
    // them nor ends a field at them; as a result, SpaceSentinel already present in the line comes
    // back as spaces too.
    std::u16string text = replaceAll(std::u16string(line), u" ", SpaceSentinel);
    // In DelimiterTab mode the delimiter is 0x7F, so a literal 0x7F in the line also separates; in
    // other modes the comma does. Tabs are mapped to the delimiter except in DelimiterComma mode,
    // where they remain blanks that end a plain field and are skipped.
    const char16_t delim = mode == tabrix::DelimiterTab ? char16_t(0x7F) : u',';
    if (mode != tabrix::DelimiterComma)
        text = replaceAll(text, u"\t", std::u16string(1, delim));
    const auto blank = [](char16_t c) { return c >= 1 && c <= 0x20; };
    Fields fields;
    const char16_t *p = text.c_str();
    while (blank(*p))
        ++p;
    // Each pass reads one field, quoted or plain, then skips blanks and at most one delimiter with
    // the blanks after it. Text that follows without a delimiter, as b in "a"b,c, starts a new
    // field, and a leading delimiter yields an empty first field because the plain branch stops at
    // once.
    while (*p) {
        if (*p == u'"') {
            fields.push_back(extractQuoted(p));
        } else {
            const char16_t *start = p;
            // A plain field ends only at a blank or at the delimiter, so any quotes inside it stay
            // as text.
            while (*p > 0x20 && *p != delim)
                ++p;
            fields.emplace_back(start, p);
        }
        while (blank(*p))
            ++p;
        if (*p == delim) {
            // Only a delimiter directly before the NUL adds a trailing empty field; with a blank
            // in between, as in a,\r, the blanks are skipped and no field follows.
            if (p[1] == 0)
                fields.emplace_back();
            do
                ++p;
            while (blank(*p));
        }
    }
    // Turns every complete SpaceSentinel back into a space; a sentinel cut short by the
    // unclosed-quote rule stays as it is.
    for (auto &f : fields)
        f = replaceAll(f, SpaceSentinel, u" ");
    return fields;
}

// One table row: name becomes the test name, mode is passed to both splitters, and fields is the
// exact expected result.
struct Case {
    const char *name;
    int mode;
    std::u16string line;
    Fields fields;
};

// Test names carry the case's name; printing the case itself would put addresses in them.
void PrintTo(const Case &c, std::ostream *os) {
    *os << c.name;
}

class TokenizerCases : public testing::TestWithParam<Case> {};

// Each case is checked against both splitters, so the table fixes the reference's behaviour as
// well as Tokenizer's.
TEST_P(TokenizerCases, SplitsAsTheSystemAlwaysHas) {
    const Case &c = GetParam();
    EXPECT_EQ(split(c.mode, c.line), c.fields);
    EXPECT_EQ(referenceSplit(c.mode, c.line), c.fields) << "reference disagrees";
}

// The first ten units of SpaceSentinel. It is what remains of a replaced space when an unclosed
// quote drops the last unit, and it also appears in lines as text that must not turn into a space.
const std::u16string kCut(SpaceSentinel.substr(0, 10));

// Lines holding a NUL are built with an explicit length, since the literal would otherwise stop at
// the NUL; both splitters then ignore everything from the NUL on.
INSTANTIATE_TEST_SUITE_P(
    Lines, TokenizerCases,
    testing::Values(
        Case{"EmptyMiddle", 0, u"a,,b", {u"a", u"", u"b"}},
        Case{"TrailingDelimiter", 0, u"a,", {u"a", u""}},
        Case{"LeadingDelimiter", 0, u",a", {u"", u"a"}}, Case{"EmptyLine", 0, u"", {}},
        Case{"BlanksOnly", 1, u"\t\r\x01", {}},
        Case{"SpacesAreText", 0, u" a b ,c", {u" a b ", u"c"}},
        Case{"SpaceAfterClosingQuote", 0, u"\"a\" ,b", {u"a", u" ", u"b"}},
        Case{"SpaceBeforeOpeningQuote", 0, u"x, \"a\"", {u"x", u" \"a\""}},
        Case{"TextAfterClosingQuote", 0, u"\"a\"b,c", {u"a", u"b", u"c"}},
        Case{"QuotesInsidePlainField", 0, u"x\"y\",z", {u"x\"y\"", u"z"}},
        Case{"DoubledQuote", 0, u"\"a\"\"b\"", {u"a\"b"}},
        Case{"EmptyQuotedField", 0, u"\"\",x", {u"", u"x"}},
        Case{"UnclosedQuote", 0, u"\"abc", {u"ab"}},
        Case{"UnclosedQuoteEndingInPair", 0, u"\"a\"\"", {u"a"}},
        Case{"UnclosedQuoteEndingInSpace", 0, u"\"ab ", {u"ab" + kCut}},
        Case{"LoneSpaceInUnclosedQuote", 0, u"\" ", {kCut}},
        Case{"UnclosedQuoteOfOneCharacter", 0, u"x,\"a", {u"x", u""}},
        Case{"CommaTabModeTabSeparates", 0, u"a\tb,c", {u"a", u"b", u"c"}},
        Case{"CommaTabModeTabInQuotes", 0, u"\"a\tb\",c", {u"a,b", u"c"}},
        Case{"CommaTabModeLeadingTab", 0, u"\t a", {u"", u" a"}},
        Case{"CommaModeTabSeparatesAsBlank", 1, u"a\tb,c", {u"a", u"b", u"c"}},
        Case{"CommaModeTabBeforeComma", 1, u"a\t,b", {u"a", u"b"}},
        Case{"CommaModeTabInQuotesStays", 1, u"\"a\tb\"", {u"a\tb"}},
        Case{"CommaModeBlankAfterLastComma", 1, u"a,\t", {u"a"}},
        Case{"TabModeCommasAreText", 2, u"a,b\tc", {u"a,b", u"c"}},
        Case{"TabModeTabInQuotes",
             2,
             u"\"a\tb\"",
             {u"a\x7F"
              u"b"}},
        Case{"TabModeDelSeparates", 2, u"a\x7F b", {u"a", u" b"}},
        Case{"SentinelInFileIsSpace", 0, u"*/?%&$#+)(\\x,\"*/?%&$#+)(\\\"", {u" x", u" "}},
        Case{"CutSentinelInFileStays", 0, u"*/?%&$#+)(x", {u"*/?%&$#+)(x"}},
        Case{"TrailingCarriageReturn", 0, u"a,\r", {u"a"}},
        Case{"NulEndsTheLine", 0, std::u16string(u"a,b\0c,d", 7), {u"a", u"b"}},
        Case{"NulEndsAQuotedField", 0, std::u16string(u"\"ab\0c\"", 6), {u"a"}},
        Case{"NulRightAfterDelimiter", 0, std::u16string(u"a,\0b", 4), {u"a", u""}},
        Case{"NonAsciiText", 2, u"日本語\t\"ｶﾞ\"", {u"日本語", u"ｶﾞ"}}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The fast splitter must agree with the original construction on any line, whatever it holds.
TEST(Tokenizer, AgreesWithTheSentinelConstructionOnRandomLines) {
    // Mixes single units with multi-unit pieces (a doubled quote, a NUL, kCut and the whole
    // SpaceSentinel) so that random lines reach quote pairs, embedded NULs and sentinel text.
    const std::u16string alphabet[] = {u"a",    u"b",
                                       u" ",    u"\t",
                                       u",",    u"\"",
                                       u"\"\"", u"*",
                                       u"\r",   u"\n",
                                       u"\x7F", u"あ",
                                       u"\x01", u"(",
                                       u"\\",   std::u16string(1, 0),
                                       kCut,    std::u16string(SpaceSentinel)};
    // A fixed seed generates the same lines on every run, so the reported mode and line number
    // identify a failing input.
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> length(0, 14);
    for (int mode = 0; mode < 3; ++mode) {
        // One Tokenizer serves every line of a mode, so reusing it must also give the reference's
        // result; the views are copied before the next split.
        Tokenizer t(mode);
        for (int i = 0; i < 20000; ++i) {
            std::u16string line;
            for (int k = length(rng); k > 0; --k)
                line += alphabet[pick(rng)];
            const auto views = t.split(line);
            ASSERT_EQ(Fields(views.begin(), views.end()), referenceSplit(mode, line))
                << "mode " << mode << " line #" << i;
        }
    }
}

TEST(Tokenizer, ViewsStayValidForLongLinesWithManyCopiedFields) {
    std::u16string line;
    Fields expected;
    // Each piece "q""x", needs its doubled quote collapsed, so no field is a plain slice of the
    // line; for i = 0 the piece "q""a", expects q"a, and the final comma adds one empty field.
    for (int i = 0; i < 2000; ++i) {
        line += u"\"q\"\"" + std::u16string(1, char16_t(u'a' + i % 26)) + u"\",";
        expected.push_back(u"q\"" + std::u16string(1, char16_t(u'a' + i % 26)));
    }
    expected.emplace_back();
    // All 2000 fields are compared only after split returns, so earlier views must still read
    // correctly after later fields were built.
    EXPECT_EQ(split(0, line), expected);
}

}  // namespace
