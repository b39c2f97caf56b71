// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: a writer killed at random moments leaves the file whole.

#include "database.h"
#include "recordset.h"
#include "testdb.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <csignal>

using namespace fjk;

namespace {
const QString Password = QStringLiteral("svale38");
} // namespace

// A writer killed at any moment leaves a file that opens whole and keeps
// every contact whose save it had reported.
class TestCrash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::resetSettings(); }

    void killedWriterLosesNothingCommitted()
    {
        test::TestDb t;
        const QString path = t.path();
        t.db().close();
        QSet<qint64> reported;
        QRandomGenerator random(19);
        for (int round = 0; round < 50; ++round) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::SeparateChannels);
            writer.start(QStringLiteral(FJK_CRASHWRITER), {path, Password});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            // Killed after a random number of saves, or before the first one
            // has finished, while the file is being opened or written.
            const int saves = static_cast<int>(random.bounded(0, 12));
            QByteArray pending;
            int seen = 0;
            while (seen < saves) {
                if (!writer.waitForReadyRead(10000))
                    break;
                pending += writer.readAllStandardOutput();
                qsizetype nl;
                while ((nl = pending.indexOf('\n')) >= 0) {
                    const QByteArray line = pending.left(nl);
                    pending.remove(0, nl + 1);
                    bool ok = false;
                    const qint64 key = line.toLongLong(&ok);
                    QVERIFY2(ok, line.constData());
                    reported.insert(key);
                    ++seen;
                }
            }
            QCOMPARE(seen >= saves, true);
            // Somewhere in the next save: spin a random while before the kill.
            const quint32 spin = random.bounded(0u, 200000u);
            volatile quint32 sink = 0;
            for (quint32 i = 0; i < spin; ++i)
                sink = sink + i;
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));
            // Anything reported before the kill was committed as well.
            pending += writer.readAllStandardOutput();
            for (const QByteArray &line : pending.split('\n')) {
                bool ok = false;
                if (const qint64 key = line.toLongLong(&ok); ok)
                    reported.insert(key);
            }

            Database db;
            db.open(path, Password);
            Snapshot check(db, QStringLiteral("SELECT * FROM pragma_integrity_check"));
            QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
            QSet<qint64> present;
            for (Snapshot rows(db, QStringLiteral("SELECT PERSONID FROM TPERSON")); !rows.eof(); rows.moveNext())
                present.insert(rows.value(0).toLongLong());
            const QSet<qint64> missing = reported - present;
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("runde %1: %2 gemte mangler").arg(round).arg(missing.size())));
        }
        QVERIFY(reported.size() > 50);
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "tst_crash.moc"
