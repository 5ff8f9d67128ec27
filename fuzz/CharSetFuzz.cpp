// Fuzz target of the character sets: every detector, converter, decoder and encoder runs on the
// input, and the round trips that must hold are checked.

#include "core/CharSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace tabrix;

// Aborting is what makes the fuzzing engine record the input as a crash.
void check(bool ok) {
    if (!ok)
        std::abort();
}

void fuzzJConvert(std::string_view bytes) {
    const int code = DetectJCode(bytes);
    check(code >= JCodeAscii && code <= JCodeEucOrSjis);
    // The bare values 3 and 7 are passed as targets too; for every target only the size bound is
    // asserted.
    static constexpr int kTargets[] = {JCodeJis, JCodeEuc, JCodeShiftJis, 3, 7};
    for (const int target : kTargets) {
        const std::string detected = ConvertJCode(bytes, target);
        // Output may reach five bytes per input byte plus three: 10 bytes allow 53, and empty
        // input allows 3.
        check(detected.size() <= 5 * bytes.size() + 3);
        // Sources run from -1 to 7. When the explicit source equals the detected code, the result
        // must match the auto-detecting conversion.
        for (int source = -1; source <= 7; ++source) {
            const std::string converted = ConvertJCodeFrom(bytes, source, target);
            check(converted.size() <= 5 * bytes.size() + 3);
            if (source == code)
                check(converted == detected);
        }
    }
    const int newline = DetectNewline(bytes);
    check(newline >= 0 && newline <= 3);
    // Targets run one past the 0 to 3 that detection gives. Length may at most double, so 6 bytes
    // allow 12.
    for (int target = 0; target <= 4; ++target) {
        const std::string converted = ConvertNewline(bytes, target);
        check(converted.size() <= 2 * bytes.size());
    }
}

void fuzzDecoders(std::string_view bytes) {
    std::u16string text;
    DecodeCp932(bytes, text);
    // At most one unit per input byte.
    check(text.size() <= bytes.size());
    // Text without replacement characters is stable under CP932 encode and decode.
    if (text.find(u'\uFFFD') == std::u16string::npos) {
        std::string again;
        EncodeCp932(text, again);
        std::u16string back;
        DecodeCp932(again, back);
        check(back == text);
    }

    text.clear();
    // A failed decode must leave the text empty.
    if (DecodeUtf8Line(bytes, text)) {
        std::string again;
        EncodeUtf8(text, again);
        std::u16string back;
        check(DecodeUtf8Line(again, back) && back == text);
    } else {
        check(text.empty());
    }

    for (const bool bigEndian : {false, true}) {
        text.clear();
        DecodeUtf16(bytes, bigEndian, text);
        std::string again;
        EncodeUtf16(text, bigEndian, again);
        // An odd final byte is dropped, so 5 input bytes are compared against their first 4.
        check(again == bytes.substr(0, bytes.size() / 2 * 2));
    }

    // The loop includes one value below and one above the valid range.
    for (int charSet = -1; charSet <= kCharSetCount; ++charSet) {
        text.clear();
        if (!DecodeLine(charSet, bytes, text))
            check(text.empty());
    }

    // EUC-JP and ISO-2022-JP lines are decoded in one pass where possible; the result must be
    // that of the two steps the reader is defined by.
    text.clear();
    DecodeLine(CharSetEuc, bytes, text);
    std::u16string twoSteps;
    DecodeCp932(ConvertJCodeFrom(bytes, JCodeEuc, JCodeShiftJis), twoSteps);
    check(text == twoSteps);
    // The same for ISO-2022-JP lines and their detection.
    text.clear();
    DecodeLine(CharSetJis, bytes, text);
    twoSteps.clear();
    DecodeCp932(ConvertJCode(bytes, JCodeShiftJis), twoSteps);
    check(text == twoSteps);
}

void fuzzEncoders(std::string_view bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    std::string out;
    EncodeCp932(text, out);
    check(out.size() <= 2 * text.size());
    out.clear();
    EncodeUtf8(text, out);
    std::u16string back;
    check(DecodeUtf8Line(out, back) && back == text);
    for (int charSet = -1; charSet <= kCharSetCount; ++charSet) {
        out.clear();
        EncodeLine(charSet, text, out);
        back.clear();
        // Only UTF-16LE through UTF-8 must round trip; the other char sets are run only for
        // crashes.
        if (charSet >= CharSetUtf16Le && charSet <= CharSetUtf8)
            check(DecodeLine(charSet, out, back) && back == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    fuzzJConvert(bytes);
    fuzzDecoders(bytes);
    fuzzEncoders(bytes);
    return 0;
}
