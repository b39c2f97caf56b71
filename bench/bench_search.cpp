// Contacts search over 100,000 contacts: "an" in the first name, through the
// TSØG window shown offscreen, until the grid has painted its first rows.

#include "appcontext.h"
#include "database.h"
#include "datagrid.h"
#include "dbbuilder.h"
#include "dialogs.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "mdihost.h"
#include "searchbase.h"
#include "searchwindows.h"
#include "settings.h"
#include "windowregistry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <memory>

namespace {

using namespace fjk;

// Nothing modal may appear while measuring; anything that does is counted.
class QuietDialogs final : public Dialogs
{
public:
    int shown = 0;
    void message(const QString &, Icon, const QString &) override { ++shown; }
    bool question(const QString &, Icon, const QString &) override { return ++shown, false; }
    QString inputBox(const QString &, const QString &, const QString &) override { return ++shown, QString(); }
    QString openFile(const QString &, const QString &, const QStringList &, int *) override
    {
        return ++shown, QString();
    }
    ErrorAnswer errorDialog(const ErrorReport &) override { return ++shown, ErrorAnswer::Close; }
    int execModal(QDialog &) override { return ++shown, 0; }
};

void fillContacts(Database &db, int count)
{
    static const char *const firstNames[] = {"Anne",   "Hans",    "Jens",   "Peter", "Mette",  "Kirsten", "Søren",
                                             "Lars",   "Jan",     "Johan",  "Maria", "Karen",  "Niels",   "Morten",
                                             "Susanne", "Henrik", "Camilla", "Rasmus", "Ida",   "Ægir"};
    static const char *const lastNames[] = {"Hansen", "Jensen", "Nielsen", "Pedersen", "Andersen",
                                            "Christensen", "Larsen", "Sørensen", "Rasmussen", "Østergaard"};
    static const char *const codes[] = {"8000", "5000", "7100", "2100", "9000", "1000", "9999"};

    db.execNative(QStringLiteral("BEGIN"));
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, FODSELSDATO, VALGNAVN) "
                      "VALUES (?, ?, ?, ?, ?, 'TLFPOSTNR')";
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        db.raise(sqlite3_errcode(db.handle()));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(stmt, sqlite3_finalize);
    for (int i = 0; i < count; ++i) {
        const QByteArray address = QStringLiteral("Vej %1").arg(i % 997 + 1).toUtf8();
        const QByteArray born = QStringLiteral("%1-%2-%3")
                                    .arg(1930 + i % 80)
                                    .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        sqlite3_bind_text(stmt, 1, firstNames[i % 20], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, lastNames[(i / 20) % 10], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, address.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, codes[i % 7], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 5, born.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            db.raise(sqlite3_errcode(db.handle()));
        sqlite3_reset(stmt);
    }
    db.execNative(QStringLiteral("COMMIT"));
}

struct Fixture
{
    QTemporaryDir dir;
    Database db;
    QuietDialogs dialogs;
    std::unique_ptr<AppContext> ctx;
    WindowRegistry registry;
    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<MdiHost> host;
    SearchBase *window = nullptr;

    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
        const QString password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);
        buildDatabaseFile(path, password, QStringLiteral(FJK_DATA_DIR));
        db.open(path, password);
        fillContacts(db, 100000);
        ctx = std::make_unique<AppContext>(db, dialogs);
        registerEditorWindows(registry);
        registerSearchWindows(registry);
        area = std::make_unique<QMdiArea>();
        area->resize(1280, 1024);
        area->show();
        host = std::make_unique<MdiHost>(*ctx, registry, area.get());
        window = qobject_cast<SearchBase *>(host->open(QStringLiteral("TSØG")));
        QApplication::processEvents();
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<Fixture> g_fixture;

Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_ContactsSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    if (!f.window) {
        state.SkipWithError("TSØG did not open");
        return;
    }
    auto *fornavn = f.window->findChild<QLineEdit *>(QStringLiteral("FORNAVN"));
    DataGrid *grid = f.window->grid();
    for (auto _ : state) {
        fornavn->setText(QStringLiteral("an"));
        f.window->StartSearch();
        benchmark::DoNotOptimize(grid->viewport()->grab());
    }
    state.counters["rows"] = f.window->gridModel()->resultRowCount();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_ContactsSearch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}
