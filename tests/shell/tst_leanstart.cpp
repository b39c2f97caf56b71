// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, started offscreen with every editor and search window
// open: its process has mapped no web engine, no media framework and no
// OpenGL driver. Those are loaded only when a user opens the browser or
// plays something (the browser's and the player's own tests).

#include "appcontext.h"
#include "database.h"
#include "dbbuilder.h"
#include "pluginloader.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace fjk;

namespace {

// What a start must not map: Qt WebEngine (and the Qt Quick under it), Qt
// Multimedia, GStreamer, and the OpenGL drivers (Mesa's and the LLVM they
// compile with). libGLX and libGLdispatch are Qt GUI's own dependencies,
// not drivers.
const QRegularExpression Heavy(QStringLiteral(
    R"(libQt6WebEngine|libQt6Quick|libQt6Qml|libQt6Multimedia|libgst|/dri/|_dri\.so|libLLVM|libGLX_mesa|libEGL_mesa|libgallium|fjordkisten/plugins/)"));

} // namespace

class TstLeanStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyWindowOpenWithoutHeavyLibraries();
};

void TstLeanStart::everyWindowOpenWithoutHeavyLibraries()
{
    // The program's layout in a folder of its own: the executable, a database
    // file beside it, and the build's plugins where an installed program has
    // them, so nothing keeps the program from loading them.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("lib/fjordkisten"))));
    QVERIFY(QFile::link(defaultPluginFolder(), dir.filePath(QStringLiteral("lib/fjordkisten/plugins"))));
    const QString program = bin + QStringLiteral("/FJKISTE");
    if (::link(FJK_PROGRAM, QFile::encodeName(program).constData()) != 0)
        QVERIFY(QFile::copy(QStringLiteral(FJK_PROGRAM), program));
    buildDatabaseFile(bin + QStringLiteral("/FJKISTE.MDB"), QString::fromLatin1(Settings::DatabasePassword.defaultValue),
                      QStringLiteral(FJK_DATA_DIR));

    QStringList windows;
    for (int c = 0; c < CollectionCount; ++c)
        windows << editorName(Collection(c)) << searchName(Collection(c));

    const QString home = dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/runtime")));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {QStringLiteral("--start-report"), QStringLiteral("--open=") + windows.join(QLatin1Char(','))});
    QVERIFY(process.waitForStarted(10000));
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(120000))
            QFAIL("The program did not report its start.");
    }
    const QString report = QString::fromUtf8(process.readLine()).trimmed();
    QCOMPARE(report, (QStringList{QStringLiteral("started")} + windows).join(QLatin1Char(' ')));

    QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QStringList heavy;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromUtf8(line).section(QLatin1Char(' '), -1);
        if (Heavy.match(path).hasMatch() && !heavy.contains(path))
            heavy << path;
    }
    QVERIFY2(heavy.isEmpty(), qPrintable(QStringLiteral("mapped at start: ") + heavy.join(QStringLiteral(", "))));

    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstLeanStart)
#include "tst_leanstart.moc"
