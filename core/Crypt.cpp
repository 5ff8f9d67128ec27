#include "Crypt.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace tabrix {

namespace {

constexpr char kSignature[] = "Celvarion3 Encryption001";
constexpr unsigned char kMask = 0x75;
constexpr std::size_t kBlockSize = 1024;
// The running key is repeated up to at least this many bytes so that the transform works
// on long straight runs that the compiler can vectorise.
constexpr std::size_t kExpandedKeyMin = 4096;

/// data[i] ^= key[i] for n bytes, a machine word at a time.
void XorRun(char *data, const char *key, std::size_t n) {
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= n; i += sizeof(std::uint64_t)) {
        std::uint64_t d, k;
        std::memcpy(&d, data + i, sizeof d);
        std::memcpy(&k, key + i, sizeof k);
        d ^= k;
        std::memcpy(data + i, &d, sizeof d);
    }
    for (; i < n; ++i)
        data[i] = char(data[i] ^ key[i]);
}

}  // namespace

QByteArray EncryptionHeader() {
    QByteArray header("\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 8);
    header.append(kSignature, qsizetype(sizeof kSignature - 1));
    return header;
}

bool HasEncryptionHeader(const QByteArray &data) {
    return data.startsWith(EncryptionHeader());
}

QByteArray PasswordBytes(const QString &password) {
    return password.toUtf8();
}

// ---- TEZXor ----

TEZXor::TEZXor() : m_password("tzkmqa") {}

void TEZXor::setMode(int mode) {
    if (mode < XMD_PASSWORDONLY || mode > XMD_SUBKEYALSO)
        throw EInvalidMode("Invalid Mode is intended to be setted.");
    m_mode = mode;
}

void TEZXor::setPassword(const QByteArray &password) {
    if (password.isEmpty())
        throw EInvalidKey("Password-Length must be greater than 0 byte");
    m_password = password;
}

QByteArray TEZXor::MakeKey() const {
    const QByteArray &p = m_password;
    QByteArray d = QByteArray::number(m_subKey);
    if (d.size() == p.size())
        d.append('X');
    const auto pn = std::size_t(p.size());
    const auto dn = std::size_t(d.size());
    const std::size_t n = std::lcm(pn, dn);
    QByteArray key(qsizetype(n), Qt::Uninitialized);
    for (std::size_t k = 0; k < n; ++k)
        key[qsizetype(k)] = char(p[qsizetype(k % pn)] ^ d[qsizetype(k % dn)]);
    return key;
}

bool TEZXor::XorStream(QIODevice &source, QIODevice &target) {
    if (onExecute)
        onExecute(*this, source, target);
    if (!canExecute)
        return false;
    XorKeyStream stream(m_mode == XMD_PASSWORDONLY ? m_password : MakeKey());
    char block[kBlockSize];
    for (;;) {
        const qint64 got = source.read(block, qint64(kBlockSize));
        if (got == 0)
            return true;
        // A read error is a failure, not the end of the data: a cut-off result must not pass
        // for a complete one.
        if (got < 0)
            return false;
        stream.apply(block, std::size_t(got));
        if (target.write(block, got) != got)
            return false;
    }
}

// ---- XorKeyStream ----

XorKeyStream::XorKeyStream(QByteArray key) {
    if (key.isEmpty())
        throw EInvalidKey("Password-Length must be greater than 0 byte");
    // m_key holds the key already combined with the fixed mask and repeated a whole number of
    // times, so position modulo its length is position modulo the key length.
    const auto n = std::size_t(key.size());
    const std::size_t copies = (kExpandedKeyMin + n - 1) / n;
    m_key.reserve(qsizetype(n * copies));
    for (char &c : key)
        c = char(c ^ kMask);
    for (std::size_t i = 0; i < copies; ++i)
        m_key.append(key);
}

XorKeyStream XorKeyStream::forPassword(const QString &password) {
    TEZXor cipher;
    cipher.setMode(TEZXor::XMD_SUBKEYALSO);
    cipher.setSubKey(kProgramSubKey);
    cipher.setPassword(PasswordBytes(password));
    return XorKeyStream(cipher.MakeKey());
}

void XorKeyStream::apply(char *data, std::size_t n) {
    const auto len = std::size_t(m_key.size());
    const char *key = m_key.constData();
    while (n > 0) {
        const std::size_t run = std::min(n, len - m_pos);
        XorRun(data, key + m_pos, run);
        data += run;
        n -= run;
        m_pos += run;
        if (m_pos == len)
            m_pos = 0;
    }
}

}  // namespace tabrix
