// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the password verifier.

#pragma once

#include <QByteArray>
#include <QString>

namespace fjk {

// Rounds of PBKDF2 in the verifier of a new file: enough to make guessing
// from a copied file slow, few enough that opening a file stays quick.
inline constexpr int PasswordIterations = 10000;
// The number of rounds is read from the file itself, so a file (a planted
// backup) could ask for minutes of work per check. Twice what we write is
// the most any file of ours asks for; a file asking more is refused.
inline constexpr int MaxPasswordIterations = 2 * PasswordIterations;

// The verifier a file keeps (its SKODE row): salt and verifier as hex text.
struct PasswordVerifier
{
    QByteArray saltHex;
    qint64 iterations = 0;
    QByteArray verifierHex;
};

enum class PasswordCheck { Matches, Wrong, Malformed, TooCostly };

// Checks `password` against a file's verifier; refuses (TooCostly) before
// any work when the file asks for more than MaxPasswordIterations rounds.
[[nodiscard]] PasswordCheck verifyPassword(const QByteArray &password, const PasswordVerifier &verifier);

// The Danish sentence for a file that asks for too many rounds.
[[nodiscard]] QString tooCostlyMessage(const QString &shownPath, qint64 iterations);

// PBKDF2-HMAC-SHA256 (RFC 8018): the database file keeps only a salted
// verifier of its password, never the password.
[[nodiscard]] QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                                      int length = 32);

// Compares without stopping at the first difference, so timing tells nothing.
[[nodiscard]] bool constantTimeEquals(const QByteArray &a, const QByteArray &b) noexcept;

// Random bytes from the system's generator.
[[nodiscard]] QByteArray randomBytes(int count);

} // namespace fjk
