// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: the own database rebuilt by its wizard's build over 100,000 records.

// The own database's build over 100,000 records: the definition row, the
// report sort names and three fields that lose their names emptied in every
// record, with the count of records that the warning names.

#include "benchscale.h"
#include "database.h"
#include "dbbuilder.h"
#include "owndbbuild.h"
#include "owndbdefinition.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

using namespace fjk;

// The count goes through bench::scaled, so the number of rows the constructor inserts, and that
// each timed round rewrites, follows the run's scale rather than a fixed 100,000.
const int Records = bench::scaled(100000);

// One database file in a temporary folder, built and filled once. dir is declared before db, so db
// is destroyed first and closes the file before the folder is removed.
struct OwnDatabase
{
    QTemporaryDir dir;
    Database db;

    OwnDatabase()
    {
        const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
        const QString password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);
        buildDatabaseFile(path, password, QStringLiteral(FJK_DATA_DIR));
        db.open(path, password);
        // All inserts run in one transaction that is committed after the loop; without it SQLite
        // would commit each row on its own.
        Transaction t(db);
        sqlite3_stmt *raw = nullptr;
        sqlite3_prepare_v2(db.handle(),
                           "INSERT INTO EDATA (FELT1, FELT2, FELT3, FELT4, FELT5) VALUES (?1, ?2, ?3, ?4, ?5)", -1,
                           &raw, nullptr);
        for (int i = 0; i < Records; ++i) {
            for (int c = 1; c <= 5; ++c) {
                const QByteArray text = QStringLiteral("Værdi %1 i felt %2").arg(i).arg(c).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is destroyed at the
                // end of each inner pass, before sqlite3_step runs.
                sqlite3_bind_text(raw, c, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(raw);
            sqlite3_reset(raw);
        }
        sqlite3_finalize(raw);
        t.commit();
    }

    void refill()
    {
        // Puts values back into FELT3 to FELT5 of every record before each timed round, so each
        // round finds the same filled fields; for EID 7, FELT3 becomes 'Tre 7'.
        db.execNative(QStringLiteral("UPDATE EDATA SET FELT3 = 'Tre ' || EID, FELT4 = 'Fire', FELT5 = 'Fem'"));
    }
};

OwnDatabase &ownDatabase()
{
    // Built on the first call and shared by every run of the benchmark, so the fill is paid for
    // once.
    static OwnDatabase own;
    return own;
}

void BM_OwnDbRebuild(benchmark::State &state)
{
    OwnDatabase &own = ownDatabase();
    OwnDbDefinition before;
    before.created = true;
    before.databaseName = QStringLiteral("Samling");
    for (int n = 1; n <= OwnDbDefinition::FieldCount; ++n)
        before.fields.append({n, n <= 5 ? QStringLiteral("Felt%1").arg(n) : QString(), QStringLiteral("50"), false});
    WizardInput input;
    input.databaseName = QStringLiteral("Samling");
    for (int i = 0; i < OwnDbBuild::FieldCount; ++i) {
        // Only the first two names are kept, so Felt3 to Felt5, which are named in before, have no
        // name in input.
        input.names[i] = i < 2 ? QStringLiteral("Felt%1").arg(i + 1) : QString();
        input.maxTexts[i] = QStringLiteral("50");
    }
    int warned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        own.refill();
        state.ResumeTiming();
        // Computed before writeTables in each round, so the warning is taken against the tables as
        // they stand before the rewrite.
        const QList<LostField> lost = OwnDbBuild::lostFields(own.db, before, input);
        warned = static_cast<int>(lost.size());
        OwnDbBuild::writeTables(own.db, input);
    }
    state.counters["fields_warned"] = warned;
}

} // namespace

BENCHMARK(BM_OwnDbRebuild)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Qt's test mode points the standard paths at test locations rather than at the user's own.
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
