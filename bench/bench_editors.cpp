// The contacts editor over 100,000 contacts: opening the window (name list
// filled in one pass, dynaset opened, first record shown) and filling the
// list again in the other order (a click on "Efternavn"), shown offscreen.

#include "appcontext.h"
#include "database.h"
#include "dbbuilder.h"
#include "dialogs.h"
#include "editorwindows.h"
#include "mdihost.h"
#include "namelistmodel.h"
#include "settings.h"
#include "tdata.h"
#include "windowregistry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QMdiArea>
#include <QRadioButton>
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
    static const char *const firstNames[] = {"Anne", "Hans", "Jens", "Peter", "Mette", "Kirsten", "Søren",
                                             "Lars", "Jan", "Johan", "Maria", "Karen", "Niels", "Ægir"};
    static const char *const lastNames[] = {"Hansen", "Jensen", "Nielsen", "Pedersen", "Andersen", "Østergaard"};
    db.execNative(QStringLiteral("BEGIN"));
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, POSTNR, VALGNAVN) VALUES (?, ?, '8000', 'TLFPOSTNR')";
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        db.raise(sqlite3_errcode(db.handle()));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(stmt, sqlite3_finalize);
    for (int i = 0; i < count; ++i) {
        const QByteArray first = QStringLiteral("%1 %2").arg(QString::fromUtf8(firstNames[i % 14])).arg(i).toUtf8();
        sqlite3_bind_text(stmt, 1, first.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, lastNames[(i / 14) % 6], -1, SQLITE_STATIC);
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

    Fixture()
    {
        const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
        const QString password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);
        buildDatabaseFile(path, password, QStringLiteral(FJK_DATA_DIR));
        db.open(path, password);
        fillContacts(db, 100000);
        ctx = std::make_unique<AppContext>(db, dialogs);
        registerEditorWindows(registry);
        area = std::make_unique<QMdiArea>();
        area->resize(1280, 1024);
        area->show();
        host = std::make_unique<MdiHost>(*ctx, registry, area.get());
    }
};

std::unique_ptr<Fixture> g_fixture;

Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

// Open until the list has painted its first entries; closed again untimed.
void BM_OpenContactsEditor(benchmark::State &state)
{
    Fixture &f = fixture();
    int entries = 0;
    for (auto _ : state) {
        auto *editor = qobject_cast<TDATA *>(f.host->open(QStringLiteral("TDATA")));
        if (!editor) {
            state.SkipWithError("TDATA did not open");
            return;
        }
        benchmark::DoNotOptimize(editor->findChild<QListView *>(QStringLiteral("lstNavne"))->viewport()->grab());
        entries = editor->names()->count();
        state.PauseTiming();
        f.area->closeAllSubWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_OpenContactsEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RefillNameList(benchmark::State &state)
{
    Fixture &f = fixture();
    auto *editor = qobject_cast<TDATA *>(f.host->open(QStringLiteral("TDATA")));
    if (!editor) {
        state.SkipWithError("TDATA did not open");
        return;
    }
    auto *byFirst = editor->findChild<QRadioButton *>(QStringLiteral("optTYPE(1)"));
    auto *byLast = editor->findChild<QRadioButton *>(QStringLiteral("optTYPE(2)"));
    auto *list = editor->findChild<QListView *>(QStringLiteral("lstNavne"));
    bool last = false;
    for (auto _ : state) {
        last = !last;
        (last ? byLast : byFirst)->click();
        benchmark::DoNotOptimize(list->viewport()->grab());
    }
    state.counters["entries"] = editor->names()->count();
    state.counters["dialogs"] = f.dialogs.shown;
}
BENCHMARK(BM_RefillNameList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
