// Code page 932 must convert exactly as the C library's iconv "CP932" does, with invalid input
// handled as a converter that replaces instead of stopping.

#include "core/CharSet.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <string>

using namespace tabrix;

namespace {

class Iconv {
public:
    Iconv(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok())
            iconv_close(m_cd);
    }
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    /// Converts as much of `in` as iconv accepts and returns the bytes written; `in` is
    /// advanced to where iconv stopped.
    std::string step(std::string_view &in) {
        std::string out;
        for (;;) {
            char buf[4096];
            char *src = const_cast<char *>(in.data());
            size_t left = in.size();
            char *dst = buf;
            size_t room = sizeof buf;
            const size_t r = iconv(m_cd, &src, &left, &dst, &room);
            const int err = errno;
            in.remove_prefix(in.size() - left);
            out.append(buf, dst);
            if (r != static_cast<size_t>(-1) || err != E2BIG)
                return out;
        }
    }
    void reset() { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

std::u16string fromUtf16Le(const std::string &bytes) {
    std::u16string text;
    DecodeUtf16(bytes, false, text);
    return text;
}

/// CP932 decoding by iconv, writing U+FFFD and moving one byte on wherever iconv stops.
std::u16string iconvDecode(Iconv &cd, std::string_view in) {
    cd.reset();
    std::u16string text;
    while (!in.empty()) {
        text += fromUtf16Le(cd.step(in));
        if (!in.empty()) {
            text += u'\uFFFD';
            in.remove_prefix(1);
            cd.reset();
        }
    }
    return text;
}

std::u16string decode(std::string_view in) {
    std::u16string text;
    DecodeCp932(in, text);
    return text;
}

std::string encode(std::u16string_view in) {
    std::string bytes;
    EncodeCp932(in, bytes);
    return bytes;
}

TEST(Cp932, DecodesEveryByteAndPairLikeIconv) {
    Iconv cd("UTF-16LE", "CP932");
    ASSERT_TRUE(cd.ok());
    for (int b1 = 0; b1 < 256; ++b1) {
        const std::string one(1, static_cast<char>(b1));
        ASSERT_EQ(decode(one), iconvDecode(cd, one)) << b1;
        for (int b2 = 0; b2 < 256; ++b2) {
            const std::string two{static_cast<char>(b1), static_cast<char>(b2)};
            ASSERT_EQ(decode(two), iconvDecode(cd, two)) << b1 << " " << b2;
        }
    }
}

// One long text of runs of ASCII and every valid double-byte code, so that the fast path over
// ASCII runs and its ends are taken at every alignment.
TEST(Cp932, DecodesLongMixedTextLikeIconv) {
    Iconv cd("UTF-16LE", "CP932");
    std::string text;
    int run = 0;
    for (int b1 = 0x81; b1 <= 0xFC; ++b1) {
        for (int b2 = 0x40; b2 <= 0xFC; ++b2) {
            text += static_cast<char>(b1);
            text += static_cast<char>(b2);
            if (b2 % 7 == 0)
                text.append(static_cast<std::size_t>(run++ % 19), 'a');
        }
    }
    text += "\x88";  // a lead byte at the very end
    EXPECT_EQ(decode(text), iconvDecode(cd, text));
}

TEST(Cp932, EncodesEveryCodeUnitLikeIconv) {
    Iconv cd("CP932", "UTF-16LE");
    ASSERT_TRUE(cd.ok());
    for (int u = 0; u <= 0xFFFF; ++u) {
        const char16_t unit = static_cast<char16_t>(u);
        std::string expected = "?";
        if (u < 0xD800 || u > 0xDFFF) {
            std::string in;
            EncodeUtf16(std::u16string_view(&unit, 1), false, in);
            std::string_view rest = in;
            cd.reset();
            const std::string out = cd.step(rest);
            if (rest.empty())
                expected = out;
        }
        ASSERT_EQ(encode(std::u16string_view(&unit, 1)), expected) << std::hex << u;
    }
}

TEST(Cp932, CharactersItCannotHoldBecomeOneQuestionMarkEach) {
    EXPECT_EQ(encode(u"a\U0001F600b"), "a?b");  // a surrogate pair is one character
    EXPECT_EQ(encode(u"a\xD83D"
                     u"b\xDE00"),
              "a?b?");  // lone surrogates
    EXPECT_EQ(encode(std::u16string(1, u'\xD83D')), "?");
    EXPECT_EQ(encode(u"\u00E9\u4E9C"), "?\x88\x9F");
}

TEST(Cp932, AppendsToExistingText) {
    std::u16string text = u"x";
    DecodeCp932(
        "\x88\x9F"
        "abcdefghij",
        text);
    EXPECT_EQ(text, u"x\u4E9Cabcdefghij");
    std::string bytes = "y";
    EncodeCp932(u"\u4E9C", bytes);
    EXPECT_EQ(bytes, "y\x88\x9F");
}

}  // namespace
