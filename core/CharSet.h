#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tabrix {

/// Character-set index used by reading, writing and their dialogs.
enum CharSetIndex {
    CharSetShiftJis = 0,
    CharSetEuc = 1,
    CharSetJis = 2,
    CharSetUtf16Le = 3,
    CharSetUtf16Be = 4,
    CharSetUtf8 = 5,
};
constexpr int kCharSetCount = 6;

/// Name of a character set as the open and save dialogs list it.
QString CharSetName(int charSet);

// ---- Japanese byte codes (Shift-JIS, EUC-JP, ISO-2022-JP) on byte strings ----

/// Codes of the detector and the converters.
enum JCode {
    JCodeAscii = 0,  ///< nothing decisive found
    JCodeBinary = 1,
    JCodeJis = 2,     ///< two-byte text introduced by ESC $ B
    JCodeJisOld = 3,  ///< two-byte text introduced by ESC $ @
    JCodeEuc = 4,
    JCodeShiftJis = 5,
    JCodeEucOrSjis = 6,  ///< undecided
};

/// Classifies a byte string by its Japanese code (0 .. 6).
int DetectJCode(std::string_view s);
/// Detects the code of `s` and converts it to `target` (2 JIS, 4 EUC-JP, 5 Shift-JIS);
/// undecided, ASCII or binary text and unknown targets pass unchanged.
std::string ConvertJCode(std::string_view s, int target);
/// The same conversion from a given source code, without detection.
std::string ConvertJCodeFrom(std::string_view s, int source, int target);
/// Appending forms of the two conversions for hot loops (no allocation per call once `out`
/// has grown).
void ConvertJCodeAppend(std::string_view s, int target, std::string &out);
void ConvertJCodeFromAppend(std::string_view s, int source, int target, std::string &out);

/// Newline conventions: 1 CR LF, 2 CR, 3 LF, 0 none.
int DetectNewline(std::string_view s);
std::string ConvertNewline(std::string_view s, int target);

// ---- Code page 932 (Microsoft's Shift-JIS) <-> UTF-16 ----

/// Appends the UTF-16 text of CP932 bytes to `out`.
void DecodeCp932(std::string_view in, std::u16string &out);
/// Appends the CP932 bytes of UTF-16 text to `out`; a character CP932 cannot hold becomes '?'.
void EncodeCp932(std::u16string_view in, std::string &out);

// ---- Unicode ----

/// Appends the UTF-16 code units of one line of UTF-8 to `out`. Sequences of 1 to 3 bytes give
/// one code unit each; a four-byte sequence of a character above U+FFFF gives its surrogate pair.
/// Returns false, appending nothing, when a multi-byte sequence is cut off by the end of the line
/// or lacks a continuation byte, or a byte starts no sequence (a continuation byte alone, F5-FF,
/// a four-byte value outside U+10000..U+10FFFF): such a line reads as empty.
bool DecodeUtf8Line(std::string_view in, std::u16string &out);
/// Appends UTF-8 for every UTF-16 code unit on its own (a surrogate pair becomes two three-byte
/// sequences, which DecodeUtf8Line turns back into the pair).
void EncodeUtf8(std::u16string_view in, std::string &out);
/// Appends the size / 2 code units of UTF-16 bytes in the given byte order.
void DecodeUtf16(std::string_view in, bool bigEndian, std::u16string &out);
void EncodeUtf16(std::u16string_view in, bool bigEndian, std::string &out);

// ---- One line of a file in a given character set ----

/// Decodes the bytes of one line (without its line end) in character set 0, 1, 2 or 5 as the
/// reader does: EUC-JP through ConvertJCodeFrom, ISO-2022-JP through ConvertJCode, then CP932.
/// Returns false when the line is unreadable UTF-8 (it then reads as empty). Sets 3 and 4 decode
/// UTF-16 bytes of that order; an unknown set returns false and appends nothing.
bool DecodeLine(int charSet, std::string_view bytes, std::u16string &out);
/// Encodes one line of text (without its line end) in any character set as the writer does:
/// EUC-JP and ISO-2022-JP go through CP932 and then ConvertJCodeFrom Shift-JIS (the bytes are
/// known to be Shift-JIS, so a line the detector cannot decide, such as half-width katakana
/// only, is still converted); UTF-16 without byte-order mark.
void EncodeLine(int charSet, std::u16string_view text, std::string &out);

}  // namespace tabrix
