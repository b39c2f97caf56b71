#pragma once

#include <QByteArray>

namespace fjk {

// PBKDF2-HMAC-SHA256 (RFC 8018): the database file keeps only a salted
// verifier of its password, never the password.
[[nodiscard]] QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                                      int length = 32);

// Compares without stopping at the first difference, so timing tells nothing.
[[nodiscard]] bool constantTimeEquals(const QByteArray &a, const QByteArray &b) noexcept;

// Random bytes from the system's generator.
[[nodiscard]] QByteArray randomBytes(int count);

} // namespace fjk
