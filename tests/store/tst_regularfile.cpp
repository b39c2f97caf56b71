// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file the user named: only a regular file up to a limit is read,
// and everything else is a Danish sentence instead of a hang or a crash.
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace fjk;

// Each row builds one kind of path in a fresh temporary directory, then checks that read() and
// problem() give the same verdict on it.
class TestRegularFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyRegularFilesWithinTheLimitAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("expected"); // part of the sentence; "" when read
        QTest::newRow("findes ikke") << "mangler" << 1024LL << "kan ikke læses: filen findes ikke.";
        QTest::newRow("mappe") << "mappe" << 1024LL << "er en mappe, ikke en fil.";
        // A device such as /dev/zero never reaches end of file, so it has to be refused by its
        // kind before any byte is read.
        QTest::newRow("enhed") << "/dev/zero" << 1024LL << "er ikke en almindelig fil og kan ikke læses.";
        // Opening a FIFO for reading blocks until a writer opens it, so this row shows the kind is
        // checked without opening it for a read.
        QTest::newRow("fifo") << "fifo" << 1024LL << "er ikke en almindelig fil og kan ikke læses.";
        // The content is 15 bytes (7 + 2 + 4 + 2), so a limit of 10 rejects it; the next row's
        // limit of exactly 15 is accepted, which makes the limit inclusive.
        QTest::newRow("for stor") << "fil" << 10LL << "er for stor (";
        QTest::newRow("god fil") << "fil" << 1024LL << "";
        QTest::newRow("lige til grænsen") << "fil" << 15LL << "";
    }
    void onlyRegularFilesWithinTheLimitAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, limit);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray content("Fornavn\r\nAnne\r\n");
        QString path = dir.filePath(QStringLiteral("kontakter.csv"));
        // "mangler" matches no branch below, so the path stays on the never-created kontakter.csv.
        if (kind == QLatin1String("mappe")) {
            path = dir.path();
        } else if (kind == QLatin1String("fifo")) {
            path = dir.filePath(QStringLiteral("rør"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("fil")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), content.size());
        } else if (kind.startsWith(QLatin1Char('/'))) {
            path = kind;
        }
        // The buffer starts non-empty so a failure must leave it empty and a success must replace
        // it rather than append.
        QByteArray bytes("rester");
        const QString problem = RegularFile::read(path, limit, bytes);
        // problem() must reach the same sentence as read() without reading, and an empty string
        // when the file is fine.
        QCOMPARE(RegularFile::problem(path, limit), problem);
        if (expected.isEmpty()) {
            QCOMPARE(problem, QString());
            QCOMPARE(bytes, content);
        } else {
            // Every refusal must name the path it refused as well as the reason.
            QVERIFY2(problem.contains(path) && problem.contains(expected), qPrintable(problem));
            QVERIFY(bytes.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
