// SPDX-License-Identifier: GPL-3.0-or-later
// The start report: opens the named windows, writes "started" once the start
// has been painted, and ends the program when its standard input closes.

#include "startreport.h"

#include "appcontext.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace fjk {

StartReportOptions startReportOptions(const QStringList &arguments)
{
    StartReportOptions options;
    const QString openPrefix = QStringLiteral("--open=");
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--start-report"))
            options.active = true;
        else if (argument.startsWith(openPrefix))
            options.open += argument.mid(openPrefix.size()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    if (!options.active)
        options.open.clear();
    return options;
}

void beginStartReport(AppContext &ctx, const StartReportOptions &options)
{
    if (!options.active)
        return;
    QStringList shown;
    for (const QString &name : options.open) {
        if (ctx.openWindow && ctx.openWindow(name))
            shown << name;
    }
    // A zero timer fires after the paints the start has asked for.
    QTimer::singleShot(0, &ctx, [&ctx, shown] {
        const QByteArray line = (QStringList{QStringLiteral("started")} + shown).join(QLatin1Char(' ')).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &ctx);
        QObject::connect(input, &QSocketNotifier::activated, &ctx, [&ctx] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) > 0)
                return;
            // Closed: end as "Afslut" does, without questions or backups,
            // so that what is measured is the start alone.
            if (ctx.exitProgram)
                ctx.exitProgram(0);
            else
                QCoreApplication::exit(0);
        });
    });
}

} // namespace fjk
