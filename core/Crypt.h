#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace tabrix {

/// The 32-byte header in front of an encrypted file: FF FF FF FF 00 00 00 00 and the
/// signature text.
constexpr std::size_t kEncHeaderSize = 32;
QByteArray EncryptionHeader();
/// True when `data` starts with the complete encryption header.
bool HasEncryptionHeader(const QByteArray &data);

/// `SubKey` of the program's cipher.
constexpr std::int32_t kProgramSubKey = 6049173;

/// Raised when the password is set empty ("Password-Length must be greater than 0 byte").
struct EInvalidKey : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// Raised when the mode is set above 1 ("Invalid Mode is intended to be setted.").
struct EInvalidMode : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Keyed XOR stream cipher: every byte b at stream position k becomes key[k mod len] ^ b ^ 0x75.
/// The transform is its own inverse.
class TEZXor {
public:
    enum TXorMode { XMD_PASSWORDONLY = 0, XMD_SUBKEYALSO = 1 };
    using TXorExecute = std::function<void(TEZXor &, QIODevice &, QIODevice &)>;

    /// Mode 0, sub key 0, `canExecute` on and a fixed non-empty default password.
    TEZXor();
    virtual ~TEZXor() = default;

    int mode() const { return m_mode; }
    /// Throws EInvalidMode for anything but 0 and 1.
    virtual void setMode(int mode);
    const QByteArray &password() const { return m_password; }
    /// Throws EInvalidKey for an empty password.
    virtual void setPassword(const QByteArray &password);
    std::int32_t subKey() const { return m_subKey; }
    virtual void setSubKey(std::int32_t subKey) { m_subKey = subKey; }
    bool canExecute = true;
    TXorExecute onExecute;

    /// The key made from the password and the sub key (mode 1).
    virtual QByteArray MakeKey() const;
    /// Transforms the rest of `source` into `target` in blocks of 1024 bytes; false when
    /// `canExecute` is off, `source` reports a read error or a block could not be written
    /// completely. `onExecute` is called first, whatever `canExecute` says.
    virtual bool XorStream(QIODevice &source, QIODevice &target);

private:
    int m_mode = XMD_PASSWORDONLY;
    QByteArray m_password;
    std::int32_t m_subKey = 0;
};

/// The running form of the same cipher for code that transforms data block by block in memory
/// (reading and writing never put deciphered text on disk).
class XorKeyStream {
public:
    /// `key` as MakeKey gives it (mode 1) or the password itself (mode 0). Throws EInvalidKey
    /// when it is empty.
    explicit XorKeyStream(QByteArray key);
    /// The program's own cipher for a password: mode 1 with `kProgramSubKey`. Throws
    /// EInvalidKey for an empty password.
    static XorKeyStream forPassword(const QString &password);
    /// Transforms the next `n` bytes of the stream in place; the stream position runs on
    /// across calls, so any split of the data gives the same bytes as one call.
    void apply(char *data, std::size_t n);

private:
    QByteArray m_key;       // key ^ 0x75, repeated a whole number of times
    std::size_t m_pos = 0;  // stream position modulo m_key's length
};

/// Bytes of a password as the cipher takes them (UTF-8, the system's code page here).
QByteArray PasswordBytes(const QString &password);

}  // namespace tabrix
