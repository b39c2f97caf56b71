// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's secret service through QtKeychain.

#include "systemkeyring.h"

#include <QEventLoop>
#include <QPointer>

#include <qt6keychain/keychain.h>

namespace fjk {

namespace {

const QString Service = QStringLiteral("Fjordkisten");

KeyringProblem problemOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
        return {};
    case QKeychain::AccessDeniedByUser:
        return {KeyringProblem::Kind::Refused, job.errorString()};
    default:
        // No secret service on the session bus, no "login" collection, or a
        // locked one: all mean that no keyring is open for this session. The
        // service's own text (D-Bus, in English) is only for the details.
        return {KeyringProblem::Kind::NotOpen, job.errorString()};
    }
}

} // namespace

void SystemKeyring::readPassword(const QString &key, QObject *receiver, ReadDone done)
{
    // The job deletes itself when it has finished, never before: the secret
    // service's answer still refers to it. A receiver gone by then simply
    // gets no call.
    auto *job = new QKeychain::ReadPasswordJob(Service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QPointer<QObject> alive(receiver);
    QObject::connect(job, &QKeychain::Job::finished, receiver, [alive, done = std::move(done)](QKeychain::Job *j) {
        if (!alive)
            return;
        PasswordLookup answer;
        answer.problem = problemOf(*j);
        if (j->error() == QKeychain::NoError)
            answer.password = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
        done(answer);
    });
    job->start();
}

KeyringProblem SystemKeyring::writePassword(const QString &key, const QString &password)
{
    QKeychain::WritePasswordJob job(Service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(password);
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
    return problemOf(job);
}

} // namespace fjk
