// SPDX-License-Identifier: GPL-3.0-or-later
// The salted password verifier kept in the database file.

#include "passwordhash.h"

#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

#include <array>

namespace fjk {

namespace {

// SHA-256's compression function, enough for PBKDF2's rounds: every round
// hashes one 32-byte block twice, and with the key's two padded blocks
// hashed once beforehand each round costs two compressions instead of the
// four (and the allocations) a general HMAC spends on it. Same result,
// same number of rounds.
using Sha256State = std::array<quint32, 8>;

constexpr Sha256State Sha256Start = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr std::array<quint32, 64> Sha256Rounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline quint32 rotr(quint32 x, int n) noexcept
{
    // Only called with n from 2 to 25, so the left shift by 32 - n stays within 1..31.
    return (x >> n) | (x << (32 - n));
}

// One 64-byte block given as 16 big-endian words.
void compress(Sha256State &h, const std::array<quint32, 16> &block) noexcept
{
    // The 64-word message schedule: the block's 16 words, then 48 more, each mixed from four
    // earlier ones.
    std::array<quint32, 64> w;
    for (int i = 0; i < 16; ++i)
        w[i] = block[i];
    for (int i = 16; i < 64; ++i) {
        const quint32 s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const quint32 s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // k stands in for the eighth working variable, because h is already the name of the state.
    quint32 a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        const quint32 t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + Sha256Rounds[i] + w[i];
        const quint32 t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The working values are added into the state rather than replacing it, which chains this
    // block onto whatever was hashed before.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += k;
}

// The state after one key block (the key xor'ed with the pad byte).
Sha256State padState(const QByteArray &key, unsigned char pad) noexcept
{
    std::array<quint32, 16> block{};
    for (int i = 0; i < 64; ++i) {
        // Bytes past the key's end count as zero, so a key shorter than 64 bytes is zero-padded
        // before the xor. Bytes are packed big-endian, byte 0 into the top of word 0.
        const unsigned char byte = static_cast<unsigned char>((i < key.size() ? key[i] : 0) ^ pad);
        block[i / 4] |= static_cast<quint32>(byte) << (24 - 8 * (i % 4));
    }
    Sha256State h = Sha256Start;
    compress(h, block);
    return h;
}

// A 32-byte message after 64 bytes already hashed: one block with its padding.
Sha256State hashDigest(const Sha256State &start, const Sha256State &message) noexcept
{
    std::array<quint32, 16> block{};
    for (int i = 0; i < 8; ++i)
        block[i] = message[i];
    // The message fills words 0..7. Word 8 holds the single 1 bit that starts the padding. Word 15
    // holds the length: 96 bytes, 768 bits, because the 64-byte pad block came first.
    block[8] = 0x80000000;
    block[15] = (64 + 32) * 8; // bits hashed in all
    Sha256State h = start;
    compress(h, block);
    return h;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    // The first HMAC of each output block goes through Qt's general HMAC, because salt plus index
    // can be any length; only the fixed 32-byte later rounds use the pad states computed below.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    // HMAC's key: a key longer than a block is hashed first.
    const QByteArray key = password.size() > 64 ? QCryptographicHash::hash(password, QCryptographicHash::Sha256)
                                                : password;
    // Both pad blocks are hashed once for the whole derivation and reused by every round of every
    // output block.
    const Sha256State inner = padState(key, 0x36);
    const Sha256State outer = padState(key, 0x5c);
    QByteArray out;
    out.reserve(length);
    // Output blocks are numbered from 1 and each adds 32 bytes. Length 32 takes one block; length
    // 40 takes two, cut to 8 bytes of the second by the truncate below.
    for (quint32 block = 1; out.size() < length; ++block) {
        // The block index enters the HMAC as four big-endian bytes after the salt.
        const char index[4] = {static_cast<char>(block >> 24), static_cast<char>(block >> 16),
                               static_cast<char>(block >> 8), static_cast<char>(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        const QByteArray first = mac.result();
        Sha256State u{};
        for (int i = 0; i < 8; ++i)
            u[i] = qFromBigEndian<quint32>(first.constData() + 4 * i);
        Sha256State t = u;
        for (int i = 1; i < iterations; ++i) {
            // Each further round is HMAC(key, previous u): the inner hash of u, then the outer
            // hash of that digest. t keeps the xor of every u, so with iterations 1 the first HMAC
            // is returned unchanged.
            u = hashDigest(outer, hashDigest(inner, u));
            for (int k = 0; k < 8; ++k)
                t[k] ^= u[k];
        }
        char bytes[32];
        for (int i = 0; i < 8; ++i)
            qToBigEndian<quint32>(t[i], bytes + 4 * i);
        out.append(bytes, 32);
    }
    // Drops the excess of the last block; with length 0 the loop never runs and the result is
    // empty.
    out.truncate(length);
    return out;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b) noexcept
{
    if (a.size() != b.size())
        return false;
    // For equal sizes every byte pair is xored and ored into diff, and diff is tested only once,
    // after the loop.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

PasswordCheck verifyPassword(const QByteArray &password, const PasswordVerifier &verifier)
{
    const QByteArray salt = QByteArray::fromHex(verifier.saltHex);
    const QByteArray expected = QByteArray::fromHex(verifier.verifierHex);
    // Empty salt or verifier, a verifier over 1024 bytes (its size sets how much is derived) or
    // fewer than one round is Malformed, all before any hashing.
    if (salt.isEmpty() || expected.isEmpty() || expected.size() > 1024 || verifier.iterations < 1)
        return PasswordCheck::Malformed;
    // The Malformed checks come first, so a malformed verifier is reported as such even when its
    // round count is also too high.
    if (verifier.iterations > MaxPasswordIterations)
        return PasswordCheck::TooCostly;
    const QByteArray computed =
        pbkdf2Sha256(password, salt, static_cast<int>(verifier.iterations), static_cast<int>(expected.size()));
    return constantTimeEquals(computed, expected) ? PasswordCheck::Matches : PasswordCheck::Wrong;
}

QString tooCostlyMessage(const QString &shownPath, qint64 iterations)
{
    // The Danish locale groups the digits of both counts the Danish way.
    const QLocale danish(QLocale::Danish);
    return QStringLiteral("Filen '%1' kræver %2 gentagelser for at kontrollere adgangskoden, men Fjordkisten "
                          "tillader højst %3. Filen er ikke lavet af Fjordkisten og bliver ikke åbnet.")
        .arg(shownPath, danish.toString(iterations), danish.toString(MaxPasswordIterations));
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // Each byte is drawn separately from the system generator as a value 0..255.
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return out;
}

} // namespace fjk
