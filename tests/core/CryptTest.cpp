/*
 * Tests the XOR cipher: the 32-byte header and its exact detection, and how MakeKey combines the
 * password with the sub key's decimal text. It also checks known output in both modes, agreement
 * between TEZXor::XorStream and the chunked XorKeyStream, and failure when execution is vetoed or
 * the target takes fewer bytes. The helpers wrap QBuffer, so a stream call can be given a byte
 * array or a device already positioned mid-file.
 */
#include "core/Crypt.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using tabrix::EInvalidKey;
using tabrix::EInvalidMode;
using tabrix::TEZXor;
using tabrix::XorKeyStream;

namespace {

// A seeded mt19937 yields identical data on every run, so any failure is reproducible.
QByteArray randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    for (char &c : out)
        c = char(byte(gen));
    return out;
}

// Mode XMD_SUBKEYALSO with kProgramSubKey is the setup whose output XorKeyStream::forPassword must
// reproduce in the split test.
TEZXor programCipher(const QByteArray &password) {
    TEZXor x;
    x.setMode(TEZXor::XMD_SUBKEYALSO);
    x.setSubKey(tabrix::kProgramSubKey);
    x.setPassword(password);
    return x;
}

/// Runs XorStream from the current position of `source` and returns what it wrote.
QByteArray xorStream(TEZXor &x, QBuffer &source, bool *ok = nullptr) {
    // out receives only what XorStream wrote to the target, so it stays empty when the call is
    // refused.
    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    const bool r = x.XorStream(source, target);
    if (ok)
        *ok = r;
    return out;
}

// Takes the data by value so the QBuffer can wrap a local, modifiable copy.
QByteArray xorStream(TEZXor &x, QByteArray data) {
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    return xorStream(x, source);
}

/// A device that accepts only `room` bytes in total, like a full disk.
class FullDevice : public QIODevice {
public:
    // Opening in the constructor lets the device be handed to XorStream straight away.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 len) override {
        // Accepts at most what is left of m_room and returns that short count; once the room is
        // used up every write returns 0.
        const qint64 n = std::min(len, m_room - written);
        written += n;
        return n;
    }

private:
    qint64 m_room;
};

}  // namespace

TEST(Crypt, HeaderIsTheMarkerBytesAndTheSignature) {
    const QByteArray h = tabrix::EncryptionHeader();
    // kEncHeaderSize is 32: eight marker bytes followed by a 24-character signature.
    ASSERT_EQ(std::size_t(h.size()), tabrix::kEncHeaderSize);
    EXPECT_EQ(h.left(8), QByteArray("\xFF\xFF\xFF\xFF\0\0\0\0", 8));
    EXPECT_EQ(h.mid(8), QByteArray("Celvarion3 Encryption001"));
}

TEST(Crypt, OnlyACompleteExactHeaderCounts) {
    const QByteArray h = tabrix::EncryptionHeader();
    EXPECT_TRUE(tabrix::HasEncryptionHeader(h));
    // Bytes after the header must not affect detection.
    EXPECT_TRUE(tabrix::HasEncryptionHeader(h + "a,b\r\n"));
    EXPECT_FALSE(tabrix::HasEncryptionHeader(h.left(31)));
    EXPECT_FALSE(tabrix::HasEncryptionHeader(QByteArray()));
    // Flipping bit 5 of each byte in turn, with a trailing byte so length is not the reason, shows
    // that every one of the 32 bytes is compared.
    for (qsizetype i = 0; i < h.size(); ++i) {
        QByteArray changed = h;
        changed[i] = char(changed[i] ^ 0x20);  // also flips the letter case of the signature
        EXPECT_FALSE(tabrix::HasEncryptionHeader(changed + "x")) << "byte " << i;
    }
}

// The key length is the least common multiple of the password length and the sub key text length.
// The text gets an "X" appended when both lengths are equal: "abcdefg" and "6049173" both have 7
// characters, so the text becomes "6049173X" and lcm(7, 8) = 56.
TEST(Crypt, KeyLengthIsTheLcmOfPasswordAndSubKeyText) {
    struct Case {
        const char *password;
        std::int32_t subKey;
        qsizetype keyLength;
    };
    const Case cases[] = {
        {"abc", 6049173, 21},             // 3 and 7
        {"abcdefg", 6049173, 56},         // 7 and "6049173X"
        {"abcdefghijklmn", 6049173, 14},  // 14 and 7
        {"abcdefgh", -6049173, 72},       // 8 and "-6049173X"
        {"abcde", -1, 10},                // 5 and "-1"
        {"a", 0, 2},                      // 1 and "0X"
    };
    for (const Case &c : cases) {
        TEZXor x;
        x.setSubKey(c.subKey);
        x.setPassword(c.password);
        EXPECT_EQ(x.MakeKey().size(), c.keyLength) << c.password << " / " << c.subKey;
    }
}

TEST(Crypt, KeyBytesCombinePasswordAndSubKeyDigits) {
    TEZXor x = programCipher("abc");
    const QByteArray key = x.MakeKey();
    // 'a' ^ '6', 'b' ^ '0', 'c' ^ '4', 'a' ^ '9', 'b' ^ '1', 'c' ^ '7', 'a' ^ '3', 'b' ^ '6'
    EXPECT_EQ(key.left(8), QByteArray("\x57\x52\x57\x58\x53\x54\x52\x54"));

    // Equal lengths: the digits get an "X", which meets the first password byte at 7.
    TEZXor same = programCipher("1234567");
    EXPECT_EQ(same.MakeKey().at(7), char('1' ^ 'X'));
    EXPECT_EQ(same.MakeKey().at(0), char('1' ^ '6'));
}

TEST(Crypt, KnownCipherTextInBothModes) {
    // Mode 1: zero bytes come out as key ^ 0x75; byte 21 starts the 21-byte key again.
    TEZXor x = programCipher("abc");
    const QByteArray out = xorStream(x, QByteArray(22, '\0'));
    EXPECT_EQ(out.left(8), QByteArray("\x22\x27\x22\x2D\x26\x21\x27\x21"));
    EXPECT_EQ(out.at(21), out.at(0));

    // Mode 0: the password is the key. 'A' ^ 'K' ^ 0x75 = 0x7F, 'B' ^ 'K' ^ 0x75 = 0x7C.
    TEZXor plain;
    // A fresh TEZXor stays in XMD_PASSWORDONLY, so the one-byte password is used as the key
    // directly.
    plain.setPassword("K");
    EXPECT_EQ(xorStream(plain, "AB"), QByteArray("\x7F\x7C"));
}

TEST(Crypt, StreamAndKeyStreamAgreeInAnySplitAndRoundTrip) {
    const QByteArray data = randomBytes(5000, 7);
    const QString password = QStringLiteral("pässwörd");
    // PasswordBytes converts the non-ASCII password into the bytes TEZXor takes.
    // XorKeyStream::forPassword gets the QString itself and must arrive at the same key on its
    // own.
    TEZXor x = programCipher(tabrix::PasswordBytes(password));

    const QByteArray cipher = xorStream(x, data);
    ASSERT_EQ(cipher.size(), data.size());
    EXPECT_NE(cipher, data);

    // The step sizes let chunk boundaries fall at many offsets, including one whole pass. Each
    // step uses a fresh key stream, because apply carries its position over from one call to the
    // next.
    for (std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(1023), std::size_t(1025),
                             std::size_t(4099), std::size_t(5000)}) {
        QByteArray split = data;
        XorKeyStream ks = XorKeyStream::forPassword(password);
        for (std::size_t at = 0; at < std::size_t(split.size()); at += step)
            ks.apply(split.data() + at, std::min(step, std::size_t(split.size()) - at));
        EXPECT_EQ(split, cipher) << "step " << step;
    }

    // XOR is its own inverse, so feeding the cipher text through the same settings restores the
    // data.
    EXPECT_EQ(xorStream(x, cipher), data);
}

TEST(Crypt, StreamStartsAtTheSourcePosition) {
    QByteArray file = tabrix::EncryptionHeader() + randomBytes(100, 3);
    TEZXor x = programCipher("pw");
    QBuffer source(&file);
    source.open(QIODevice::ReadOnly);
    // Seeking past the header shows XorStream starts at the current position rather than
    // rewinding, with the key starting afresh at that point.
    source.seek(qint64(tabrix::kEncHeaderSize));
    EXPECT_EQ(xorStream(x, source), xorStream(x, file.mid(32)));
}

TEST(Crypt, RefusesWhenItCannotExecuteOrWriteEverything) {
    TEZXor x = programCipher("pw");
    const QByteArray data = randomBytes(3000, 5);

    int calls = 0;
    // The callback runs on each XorStream call, as calls reaches 1 and then 2. With canExecute
    // false the call returns false and writes nothing.
    x.onExecute = [&](TEZXor &, QIODevice &, QIODevice &) { ++calls; };
    x.canExecute = false;
    QByteArray copy = data;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    bool ok = true;
    EXPECT_TRUE(xorStream(x, source, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 1);

    x.canExecute = true;
    // Rewinding makes the second call read all 3000 bytes, wherever the refused call left the
    // source.
    source.seek(0);
    FullDevice full(1500);
    // Only 1500 of the 3000 bytes fit, so XorStream must report failure after the device took what
    // it could.
    EXPECT_FALSE(x.XorStream(source, full));
    EXPECT_EQ(full.written, 1500);
    EXPECT_EQ(calls, 2);
}

TEST(Crypt, InvalidSettingsRaiseTheirErrors) {
    TEZXor x;
    EXPECT_FALSE(x.password().isEmpty());
    EXPECT_EQ(x.mode(), TEZXor::XMD_PASSWORDONLY);
    EXPECT_EQ(x.subKey(), 0);
    EXPECT_TRUE(x.canExecute);

    // A rejected setting throws with fixed message text, checked verbatim, and leaves the earlier
    // state in place. The mode is still XMD_PASSWORDONLY after both bad values.
    try {
        x.setPassword(QByteArray());
        FAIL() << "empty password accepted";
    } catch (const EInvalidKey &e) {
        EXPECT_STREQ(e.what(), "Password-Length must be greater than 0 byte");
    }
    for (int mode : {2, -1}) {
        try {
            x.setMode(mode);
            FAIL() << "mode " << mode << " accepted";
        } catch (const EInvalidMode &e) {
            EXPECT_STREQ(e.what(), "Invalid Mode is intended to be setted.");
        }
    }
    EXPECT_EQ(x.mode(), TEZXor::XMD_PASSWORDONLY);
    // XorKeyStream rejects an empty password with the same exception type as TEZXor.
    EXPECT_THROW(XorKeyStream::forPassword(QString()), EInvalidKey);
}
