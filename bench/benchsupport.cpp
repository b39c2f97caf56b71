// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: quiet dialogs, bulk inserts and a window fixture.

#include "benchsupport.h"

#include "dbbuilder.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardPaths>

namespace fjk::bench {

Statement prepare(Database &db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        db.raise(sqlite3_errcode(db.handle()));
    return Statement(stmt, sqlite3_finalize);
}

// Gives `standard` when FJK_BENCH_RECORDS is unset, not a number, zero or negative; for example
// "500" gives 500, while "abc" or "-3" gives `standard`.
int records(int standard)
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("FJK_BENCH_RECORDS", &ok);
    return ok && wanted > 0 ? wanted : standard;
}

// Any step result other than SQLITE_DONE, SQLITE_ROW included, goes to db.raise; the reset then
// readies the statement for the next row's bindings.
void stepReset(Database &db, sqlite3_stmt *stmt)
{
    if (sqlite3_step(stmt) != SQLITE_DONE)
        db.raise(sqlite3_errcode(db.handle()));
    sqlite3_reset(stmt);
}

namespace {

void bindText(sqlite3_stmt *stmt, int index, const QByteArray &text)
{
    // A null QByteArray becomes SQL Null, while an empty but non-null one is stored as an empty
    // text.
    if (text.isNull())
        sqlite3_bind_null(stmt, index);
    else
        sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

// For i = 15 this gives "Hans 15" and lastNames[(15 / 14) % 6] = "Jensen"; address and birth date
// stay null, so they are stored as Null.
Contact numberedContact(int i)
{
    static const char *const firstNames[] = {"Anne", "Hans", "Jens", "Peter", "Mette", "Kirsten", "Søren",
                                             "Lars", "Jan", "Johan", "Maria", "Karen", "Niels", "Ægir"};
    static const char *const lastNames[] = {"Hansen", "Jensen", "Nielsen", "Pedersen", "Andersen", "Østergaard"};
    Contact c;
    c.firstName = QStringLiteral("%1 %2").arg(QString::fromUtf8(firstNames[i % 14])).arg(i).toUtf8();
    c.lastName = lastNames[(i / 14) % 6];
    c.postnr = "8000";
    return c;
}

void fillContacts(Database &db, int count, const std::function<Contact(int)> &make)
{
    // All rows go in one transaction, so the file is written once at COMMIT rather than once per
    // row.
    db.execNative(QStringLiteral("BEGIN"));
    Statement insert = prepare(db, "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, FODSELSDATO, VALGNAVN) "
                                   "VALUES (?, ?, ?, ?, ?, 'TLFPOSTNR')");
    for (int i = 0; i < count; ++i) {
        // make is called once per row, with i running from 0 to count - 1.
        const Contact contact = make(i);
        bindText(insert.get(), 1, contact.firstName);
        bindText(insert.get(), 2, contact.lastName);
        bindText(insert.get(), 3, contact.address);
        bindText(insert.get(), 4, contact.postnr);
        bindText(insert.get(), 5, contact.birthDate);
        stepReset(db, insert.get());
    }
    db.execNative(QStringLiteral("COMMIT"));
}

WindowFixture::WindowFixture(const std::function<void(Database &)> &fill,
                             const std::function<void(WindowRegistry &)> &registerWindows)
{
    const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
    const QString password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);
    buildDatabaseFile(path, password, QStringLiteral(FJK_DATA_DIR));
    db.open(path, password);
    // The database is filled before the context, registry and host exist, so no window can see a
    // half-filled file.
    fill(db);
    ctx = std::make_unique<AppContext>(db, dialogs);
    registerWindows(registry);
    area = std::make_unique<QMdiArea>();
    area->resize(1280, 1024);
    area->show();
    // The host needs the context, the filled registry and the shown area, so it is made last.
    host = std::make_unique<MdiHost>(*ctx, registry, area.get());
}

WindowFixture::~WindowFixture() = default;

int runWindowBenchmarks(int argc, char **argv, const std::function<void()> &teardown)
{
    // This is set before the QApplication is constructed, since the platform plugin is picked
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // This runs while `app` still lives, so windows and models made by the benchmarks are
    // destroyed before it.
    teardown();
    return 0;
}

} // namespace fjk::bench
