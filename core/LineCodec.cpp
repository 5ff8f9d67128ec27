// One line of a file in any of the six character sets, as the reader and the writer see it.

#include "core/CharSet.h"

namespace tabrix {

namespace {

/// Shift-JIS bytes between the Japanese byte codes and code page 932; kept per thread so that
/// a line costs no allocation once the buffer has grown.
std::string &scratch() {
    thread_local std::string buffer;
    buffer.clear();
    return buffer;
}

}  // namespace

bool DecodeLine(int charSet, std::string_view bytes, std::u16string &out) {
    switch (charSet) {
        case CharSetShiftJis:
            DecodeCp932(bytes, out);
            return true;
        case CharSetEuc: {
            std::string &sjis = scratch();
            ConvertJCodeFromAppend(bytes, JCodeEuc, JCodeShiftJis, sjis);
            DecodeCp932(sjis, out);
            return true;
        }
        case CharSetJis: {
            std::string &sjis = scratch();
            ConvertJCodeAppend(bytes, JCodeShiftJis, sjis);
            DecodeCp932(sjis, out);
            return true;
        }
        case CharSetUtf16Le:
        case CharSetUtf16Be:
            DecodeUtf16(bytes, charSet == CharSetUtf16Be, out);
            return true;
        case CharSetUtf8:
            return DecodeUtf8Line(bytes, out);
        default:
            return false;
    }
}

void EncodeLine(int charSet, std::u16string_view text, std::string &out) {
    switch (charSet) {
        case CharSetShiftJis:
            EncodeCp932(text, out);
            break;
        case CharSetEuc:
        case CharSetJis: {
            std::string &sjis = scratch();
            EncodeCp932(text, sjis);
            ConvertJCodeFromAppend(sjis, JCodeShiftJis, charSet == CharSetEuc ? JCodeEuc : JCodeJis,
                                   out);
            break;
        }
        case CharSetUtf16Le:
        case CharSetUtf16Be:
            EncodeUtf16(text, charSet == CharSetUtf16Be, out);
            break;
        case CharSetUtf8:
            EncodeUtf8(text, out);
            break;
        default:
            break;
    }
}

}  // namespace tabrix
