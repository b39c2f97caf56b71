// SPDX-License-Identifier: GPL-3.0-or-later
// A CUPS scheduler of the test's own (see cupsserver.h).
#include "cupsserver.h"
#include "childprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace fjk::test {

namespace {

// The system's generic PDF PPD; start() requires it and addQueue gives it to every queue.
const char *const GenericPdfPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// True only when the whole text was written; an existing file is truncated first.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

} // namespace

CupsServer::CupsServer() : m_dir(QDir::tempPath() + QStringLiteral("/fjkcups-XXXXXX")) {}

CupsServer::~CupsServer()
{
    // The destructor body runs before members are destroyed, so cupsd is stopped before m_dir
    // removes its folder.
    stopChild(m_cupsd);
}

QString CupsServer::socket() const
{
    // Only a path; the socket file appears once cupsd listens, which start() waits for.
    return m_dir.filePath(QStringLiteral("cups.sock"));
}

QString CupsServer::outputFile(const QString &name) const
{
    // For name "q1" this is "<folder>/out/q1.pdf", the target of that queue's file: device URI.
    return m_dir.filePath(QStringLiteral("out/") + name + QStringLiteral(".pdf"));
}

QString CupsServer::start()
{
    // Looks in /usr/sbin and /sbin only.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"),
                                                                                    QStringLiteral("/sbin")});
    if (cupsd.isEmpty())
        return QStringLiteral("cupsd is not installed (Debian package cups)");
    if (!QFileInfo::exists(QString::fromLatin1(GenericPdfPpd)))
        return QStringLiteral("the generic PDF driver is not installed (Debian package cups-filters)");
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    // Filters run as the scheduler's own user: they must reach the folder.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QDir dir(m_dir.path());
    // Makes the folders that cupsd.conf and cups-files.conf point to; mkpath's result is not
    // checked.
    for (const char *sub : {"spool", "state", "cache", "log", "out", "tmp"})
        dir.mkpath(QString::fromLatin1(sub));
    const QByteArray root = QFile::encodeName(m_dir.path());
    // The scheduler listens only on the local socket; debug logging gives logTail something to
    // show.
    const QByteArray cupsdConf = "Listen " + QFile::encodeName(socket()) + "\n"
                                 "LogLevel debug\n"
                                 "Browsing No\n"
                                 "WebInterface No\n"
                                 "DefaultAuthType None\n"
                                 // A job that fails is ended, the queue stays ready.
                                 "ErrorPolicy abort-job\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    // Every path the scheduler writes to lies inside the temporary folder.
    const QByteArray filesConf = "ServerRoot " + root + "\n"
                                 "RequestRoot " + root + "/spool\n"
                                 "StateDir " + root + "/state\n"
                                 "CacheDir " + root + "/cache\n"
                                 "TempDir " + root + "/tmp\n"
                                 "AccessLog " + root + "/log/access_log\n"
                                 "ErrorLog " + root + "/log/error_log\n"
                                 "PageLog " + root + "/log/page_log\n"
                                 // file: devices are how the queue's output stays in this folder.
                                 "FileDevice Yes\n";
    if (!writeFile(dir.filePath(QStringLiteral("cupsd.conf")), cupsdConf)
        || !writeFile(dir.filePath(QStringLiteral("cups-files.conf")), filesConf))
        return QStringLiteral("the configuration cannot be written");

    // -f keeps cupsd in the foreground, so m_cupsd is the scheduler itself and stopChild can end
    // it.
    startChild(m_cupsd, cupsd,
               {QStringLiteral("-f"), QStringLiteral("-c"), dir.filePath(QStringLiteral("cupsd.conf")),
                QStringLiteral("-s"), dir.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_cupsd.waitForStarted(10000))
        return QStringLiteral("cupsd did not start: %1").arg(m_cupsd.errorString());
    // Polls every 50 ms for up to 15 s; a cupsd that exits ends the wait early with its output and
    // log errors.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_cupsd.state() != QProcess::Running)
            return QStringLiteral("cupsd stopped at once: %1 %2")
                .arg(QString::fromLocal8Bit(m_cupsd.readAll()), logTail());
        QString out;
        // The socket file is checked first, then lpstat -r must succeed and report "is running".
        if (QFileInfo::exists(socket()) && run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out).isEmpty()
            && out.contains(QLatin1String("is running")))
            return {};
        QThread::msleep(50);
    }
    return QStringLiteral("cupsd did not answer within 15 s: %1").arg(logTail());
}

QString CupsServer::addQueue(const QString &name)
{
    // -E enables the queue and lets it accept jobs; -v sends its output to outputFile(name).
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file://") + outputFile(name), QStringLiteral("-P"), QString::fromLatin1(GenericPdfPpd),
                QStringLiteral("-o"), QStringLiteral("PageSize=A4")});
}

QString CupsServer::run(const QString &program, const QStringList &arguments, QString *output) const
{
    // CUPS_SERVER points the client tool at this scheduler's socket rather than the system's.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), socket());
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    // A tool running longer than 10 s is killed and reported as not answering.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return program + QStringLiteral(": no answer within 10 s");
    }
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // output receives standard output even when the command fails.
    if (output)
        *output = out;
    // A crash or nonzero exit returns the program name with its standard output and error.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(": ") + out + QString::fromLocal8Bit(p.readAllStandardError());
    return {};
}

bool CupsServer::idle() const
{
    QString out;
    // lpstat -o lists unfinished jobs; a failing lpstat also counts as not idle.
    return run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &out).isEmpty() && out.trimmed().isEmpty();
}

QString CupsServer::logTail() const
{
    QFile log(m_dir.filePath(QStringLiteral("log/error_log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = log.readAll();
    // The lines that say something went wrong, not the debug chatter.
    QStringList lines;
    // Keeps only lines starting "E " or "W ".
    for (const QByteArray &line : all.split('\n'))
        if (line.startsWith("E ") || line.startsWith("W "))
            lines << QString::fromLocal8Bit(line);
    // The last 20 such lines: of 35, mid(15) keeps the newest 20; fewer than 20 are all kept.
    return lines.mid(std::max<qsizetype>(0, lines.size() - 20)).join(u'\n');
}

} // namespace fjk::test
