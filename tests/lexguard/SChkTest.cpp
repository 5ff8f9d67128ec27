// Drives the library through its exported symbol only, as the program binds it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using SChkFn = int32_t (*)(const unsigned char *, int32_t);

class SChkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Loads the library once for the whole suite and binds SChk by name; RTLD_NOW resolves
        // every symbol at load time, so a missing dependency fails here and not inside a test.
        handle = dlopen(LEXGUARD_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        fn = reinterpret_cast<SChkFn>(dlsym(handle, "SChk"));
        ASSERT_NE(fn, nullptr);
    }
    static int32_t check(const std::string &text, int32_t cls) {
        // The argument is a length-prefixed string: one byte for the length, then the text, so at
        // most 255 bytes fit. The buffer is copied first so the test can check that SChk leaves it
        // unchanged.
        std::string buf(1, char(static_cast<unsigned char>(text.size())));
        buf += text;
        const std::string before = buf;
        const int32_t r = fn(reinterpret_cast<const unsigned char *>(buf.data()), cls);
        EXPECT_EQ(buf, before) << "SChk must not change its argument";
        return r;
    }
    static inline void *handle = nullptr;
    static inline SChkFn fn = nullptr;
};

struct Case {
    const char *text;
    int32_t cls;
    int32_t expected;
};

TEST_F(SChkTest, CountsRefusedBytesPerClass) {
    // Each entry gives the text, the class and the expected result. Empty text gives 0 in every
    // class tried, and other results count refused bytes; for example, abc in class 10 gives 3.
    const Case cases[] = {
        {"", 10, 0},    {"", 12, 0},     {"", -11, 0},    {"-5", 10, 1},  {"-5", -10, 0},
        {"+5", -10, 0}, {"-", -10, 0},   {"-", -11, 1},   {"-.", -11, 0}, {"1.2.3", 11, 1},
        {".", 11, 0},   {"1..", 11, 1},  {"5-", -10, 1},  {"5-", -11, 1}, {"-1.5", -11, 0},
        {"ff", 16, 0},  {"09aF", 16, 0}, {"G", 16, 1},    {"z9", 36, 0},  {"a-b", 36, 1},
        {"abc", 10, 3}, {" 1", 10, 1},   {"x", 12, 8002}, {"1", 0, 8002}, {"12", 11, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(check(c.text, c.cls), c.expected) << c.text << " / " << c.cls;
}

TEST_F(SChkTest, DoubleByteCharacterCountsTwice) {
    // Full-width digit 1 in Shift-JIS: 0x82 0x50.
    EXPECT_EQ(check("\x82\x50", 10), 2);
}

TEST_F(SChkTest, LongestTextOfDigits) {
    // 255 is the most the length byte can hold, and turning only the last of those bytes into a
    // letter checks that SChk reads to the end of the text.
    EXPECT_EQ(check(std::string(255, '7'), 10), 0);
    std::string mixed(255, '7');
    mixed[254] = 'x';
    EXPECT_EQ(check(mixed, 10), 1);
}

}  // namespace
