/*
 * Hashes passwords with PBKDF2 and makes keyed digests of texts with HMAC-SHA256, both through
 * OpenSSL. hashPassword packs scheme, iteration count, salt and key into one text; verifyPassword
 * takes it apart with parseStoredHash, derives a key from the same salt and count, and compares.
 * DigestKey is separate: its constructor prepares a keyed context once, and digestOf works on
 * copies of it.
 */
#include "vtx/platform/PasswordHash.h"

#include "vtx/platform/Error.h"

#include <QRandomGenerator>
#include <QStringList>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <optional>

namespace vtx {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A stored text names its own iteration count; a bound keeps a forged one from stalling the check.
constexpr int kMaxIterations = 10'000'000;

// OpenSSL's SHA-256 uses the processor's SHA instructions where it has them: a login or a user copy waits for
// these.
QByteArray deriveKey(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray utf8 = password.toUtf8();
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kKeyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw Error(ErrorCode::InvalidState, QStringLiteral("the password hash cannot be computed"));
    return key;
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // The loop visits all bytes and gathers differences with OR, so its duration does not tell
    // where the first one lies.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// Accepts "pbkdf2-sha256$count$salt$key" with salt and key in Base64, and gives nullopt for
// anything else. A salt of any length but zero passes, so kSaltBytes can change without making
// older texts invalid; kKeyBytes cannot.
std::optional<StoredHash> parseStoredHash(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return std::nullopt;
    const auto salt =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto key =
        QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes)
        return std::nullopt;
    return StoredHash{iterations, salt.decoded, key.decoded};
}

} // namespace

// The count must lie between 1 and kMaxIterations for verifyPassword to accept the result. Each
// call draws a new salt, so one password gives different texts and they cannot be compared
// directly.
QString hashPassword(const QString& password, int iterations) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit numbers. kSaltBytes must stay a multiple of 4, or the
    // last bytes would be left uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / sizeof(quint32));
    const QByteArray key = deriveKey(password, salt, iterations);
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

bool verifyPassword(const QString& password, const QString& stored) {
    const std::optional<StoredHash> hash = parseStoredHash(stored);
    // A stored text that cannot be parsed gives false, not an error, and no key is derived for it.
    return hash && equalInConstantTime(deriveKey(password, hash->salt, hash->iterations), hash->key);
}

bool isPasswordHash(const QString& stored) {
    return parseStoredHash(stored).has_value();
}

DigestKey::DigestKey(const QByteArray& key) {
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    keyed_ = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
    EVP_MAC_free(hmac); // the context holds its own reference
    char digest[] = "SHA256";
    // The size 0 lets OpenSSL measure the string itself. The parameter only points to digest,
    // which must therefore live until EVP_MAC_init is done.
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    if (!keyed_ || EVP_MAC_init(keyed_, reinterpret_cast<const unsigned char*>(key.constData()),
                                size_t(key.size()), params) != 1) {
        // The destructor does not run after a throw here, so the context is freed first; freeing
        // null does nothing.
        EVP_MAC_CTX_free(keyed_);
        throw Error(ErrorCode::InvalidState, QStringLiteral("the digest key cannot be prepared"));
    }
}

DigestKey::~DigestKey() {
    EVP_MAC_CTX_free(keyed_);
}

// From a copy of the keyed context: keying it anew for each text would cost more than the digest.
QString DigestKey::digestOf(const QString& text) const {
    const QByteArray utf8 = text.toUtf8();
    const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> mac(EVP_MAC_CTX_dup(keyed_),
                                                                        EVP_MAC_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    size_t length = 0;
    if (!mac ||
        EVP_MAC_update(mac.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                       size_t(utf8.size())) != 1 ||
        EVP_MAC_final(mac.get(), digest, &length, sizeof digest) != 1)
        throw Error(ErrorCode::InvalidState, QStringLiteral("the keyed digest cannot be computed"));
    // SHA-256 gives 32 bytes, so the Base64 text has 44 characters.
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), qsizetype(length)).toBase64());
}

} // namespace vtx
