#pragma once

#include <QString>

struct evp_mac_ctx_st;

namespace vtx {

// A salted, slow one-way hash of a password, stored as text:
// "pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>" (PBKDF2 with SHA-256, a random 16-byte salt,
// a 32-byte key), short enough for a 255-character field.
QString hashPassword(const QString& password, int iterations = 100000);

// True when `password` gives `stored`; compares in constant time. A text that is not such a hash never
// matches.
bool verifyPassword(const QString& password, const QString& stored);

// True when `stored` has the form hashPassword gives (scheme, iteration count, salt and key).
bool isPasswordHash(const QString& stored);

// A key for the keyed digests of many texts, prepared once.
class DigestKey {
public:
    explicit DigestKey(const QByteArray& key);
    ~DigestKey();
    DigestKey(const DigestKey&) = delete;
    DigestKey& operator=(const DigestKey&) = delete;

    // HMAC-SHA256 of the text under the key, base64: tells whether a secret is still the same without keeping
    // it, and is of no use for testing guesses to anyone who lacks the key. Threads may ask at once.
    QString digestOf(const QString& text) const;

private:
    evp_mac_ctx_st* keyed_;
};

} // namespace vtx
