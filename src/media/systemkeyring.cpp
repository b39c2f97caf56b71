#include "systemkeyring.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace fjk {

namespace {

const QString Service = QStringLiteral("Fjordkisten");

// Runs a job to its end while the program keeps handling events.
void runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    job.start();
    // Some failures finish the job at once.
    if (!done)
        loop.exec();
}

QString describe(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QStringLiteral("Der er ingen nøglering på denne computer.");
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return QStringLiteral("Nøgleringen gav ikke adgang.");
    default:
        return QStringLiteral("Nøgleringen svarede: ") + job.errorString();
    }
}

} // namespace

std::optional<QString> SystemKeyring::readPassword(const QString &key, QString *error)
{
    QKeychain::ReadPasswordJob job(Service);
    job.setKey(key);
    runJob(job);
    if (job.error() == QKeychain::NoError)
        return job.textData();
    if (job.error() != QKeychain::EntryNotFound && error)
        *error = describe(job);
    return std::nullopt;
}

bool SystemKeyring::writePassword(const QString &key, const QString &password, QString *error)
{
    QKeychain::WritePasswordJob job(Service);
    job.setKey(key);
    job.setTextData(password);
    runJob(job);
    if (job.error() == QKeychain::NoError)
        return true;
    if (error)
        *error = describe(job);
    return false;
}

} // namespace fjk
