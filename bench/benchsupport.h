// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to what the benchmarks share: quiet dialogs, bulk inserts and a window fixture.

#pragma once

// What the window benchmarks share: a dialog seam that shows nothing, the
// inserts that fill a database with many rows, and a window fixture over a
// database of its own.

#include "appcontext.h"
#include "benchscale.h"
#include "database.h"
#include "dialogs.h"
#include "mdihost.h"
#include "windowregistry.h"

#include <QByteArray>
#include <QMdiArea>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <functional>
#include <memory>

namespace fjk::bench {

// Nothing modal may appear while measuring; anything that does is counted.
class QuietDialogs final : public Dialogs
{
public:
    int shown = 0;
    void message(const QString &, Icon, const QString &, const QString &) override { ++shown; }
    bool question(const QString &, Icon, const QString &, const QString &) override { return ++shown, false; }
    YesNoCancel questionYesNoCancel(const QString &, Icon, const QString &, const QString &) override
    {
        return ++shown, YesNoCancel::Cancel;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return ++shown, QString(); }
    QString openFile(const QString &, const QString &, const QStringList &, int *) override
    {
        return ++shown, QString();
    }
    QString saveFile(const QString &, const QString &, const QStringList &) override { return ++shown, QString(); }
    ErrorAnswer errorDialog(const ErrorReport &) override { return ++shown, ErrorAnswer::Close; }
    int execModal(QDialog &) override { return ++shown, 0; }
};

// The number of records a benchmark fills: `standard`, or the number in
// FJK_BENCH_RECORDS, so that a CI run can measure a smaller file quickly.
[[nodiscard]] int records(int standard);

// A statement prepared once and run for every row inserted.
using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)>;
[[nodiscard]] Statement prepare(Database &db, const char *sql);
void stepReset(Database &db, sqlite3_stmt *stmt);

// One contact as stored (UTF-8); a null text is stored as Null.
struct Contact
{
    QByteArray firstName;
    QByteArray lastName;
    QByteArray address;
    QByteArray postnr;
    QByteArray birthDate; // yyyy-mm-dd
};

// Inserts count contacts in one transaction, contact i as make(i) gives it,
// each with the post-code list TLFPOSTNR.
void fillContacts(Database &db, int count, const std::function<Contact(int)> &make);
// Contact i with a numbered first name, so that every entry of the name list
// is a text of its own.
[[nodiscard]] Contact numberedContact(int i);

// A database made from data/ in a temporary folder and filled, an application
// context over it, and an MDI area shown offscreen whose host opens the
// windows registered.
struct WindowFixture
{
    WindowFixture(const std::function<void(Database &)> &fill,
                  const std::function<void(WindowRegistry &)> &registerWindows);
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    QTemporaryDir dir;
    Database db;
    QuietDialogs dialogs;
    std::unique_ptr<AppContext> ctx;
    WindowRegistry registry;
    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<MdiHost> host;
};

// The main of a window benchmark program: offscreen, settings in test mode,
// an application object for the run; teardown drops what the benchmarks made
// while the application still lives.
int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &teardown);

} // namespace fjk::bench
