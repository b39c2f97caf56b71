#include "passwordhash.h"

#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace fjk {

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray out;
    out.reserve(length);
    for (quint32 block = 1; out.size() < length; ++block) {
        const char index[4] = {static_cast<char>(block >> 24), static_cast<char>(block >> 16),
                               static_cast<char>(block >> 8), static_cast<char>(block)};
        mac.reset();
        mac.addData(salt);
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b) noexcept
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

PasswordCheck verifyPassword(const QByteArray &password, const PasswordVerifier &verifier)
{
    const QByteArray salt = QByteArray::fromHex(verifier.saltHex);
    const QByteArray expected = QByteArray::fromHex(verifier.verifierHex);
    if (salt.isEmpty() || expected.isEmpty() || expected.size() > 1024 || verifier.iterations < 1)
        return PasswordCheck::Malformed;
    if (verifier.iterations > MaxPasswordIterations)
        return PasswordCheck::TooCostly;
    const QByteArray computed =
        pbkdf2Sha256(password, salt, static_cast<int>(verifier.iterations), static_cast<int>(expected.size()));
    return constantTimeEquals(computed, expected) ? PasswordCheck::Matches : PasswordCheck::Wrong;
}

QString tooCostlyMessage(const QString &shownPath, qint64 iterations)
{
    const QLocale danish(QLocale::Danish);
    return QStringLiteral("Filen '%1' kræver %2 gentagelser for at kontrollere adgangskoden, men Fjordkisten "
                          "tillader højst %3. Filen er ikke lavet af Fjordkisten og bliver ikke åbnet.")
        .arg(shownPath, danish.toString(iterations), danish.toString(MaxPasswordIterations));
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return out;
}

} // namespace fjk
