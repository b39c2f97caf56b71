// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the editors' writes (save, copy, delete, grid rows) with a failing disk.

#include "editorharness.h"
#include "faultchecks.h"
#include "mdata.h"
#include "tdata.h"
#include "svalgbox.h"

#include "datagrid.h"

#include <QApplication>

#include <climits>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

using namespace fjk;
using namespace fjk::test;
using namespace fjk::test::faults;

namespace {

// Every table of the file, for the whole-or-none comparison.
QStringList allTables(sqlite3 *db)
{
    QStringList tables;
    sqlite3_stmt *stmt = nullptr;
    // Not the password verifier: its salt is new in every fresh database.
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'SKODE' ORDER BY name", -1,
                       &stmt, nullptr);
    // ORDER BY name keeps the table list in a fixed order, so two dumps of the same file come out
    // as equal strings and can be compared directly.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return tables;
}

} // namespace

class TestEditorFaults : public QObject
{
    Q_OBJECT

private:
    // A fresh harness is built for every sweep step in prepare(), so each injection point starts
    // from its own database, dialogs and context.
    std::unique_ptr<EditorHarness> h;
    // Held as a QPointer so it turns null once the editor widget is deleted; stillSaves() waits
    // for exactly that after closing it.
    QPointer<QWidget> w;
    // Decides which editor stillSaves() reopens and which field and table it checks: TDATA uses
    // FORNAVN in TPERSON, any other name uses TITEL in MMUSIK.
    QString windowName;
    // Dump taken once the editor is open, the state a failing run may leave untouched; `after` is
    // the dump of the nth == 0 pass, the whole change.
    QString before;
    QString after;
    // Dialogs already shown before the run, so only the messages caused by the run are counted.
    int shownBefore = 0;

    sqlite3 *handle() { return h->db.db().handle(); }
    // Dumps every table that allTables() lists, which leaves out SKODE, so a fresh salt cannot
    // make two dumps differ.
    QString dump() { return tableDump(handle(), allTables(handle())); }
    static QLineEdit *box(QWidget *window, const char *name)
    {
        return window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // A fresh database with `fixture` in it and the editor open. After one
    // I/O error the user tries again ("Forsøg igen"); on a disk that stays
    // full the user closes the function ("Luk funktion").
    void prepare(const QString &name, const std::function<void()> &fixture)
    {
        // The window pointer is cleared before the harness goes, so nothing still refers to a
        // window of the database about to be dropped.
        w = nullptr;
        h.reset();
        h = std::make_unique<EditorHarness>();
        windowName = name;
        // The fixture is written before the editor opens, so the editor shows that row when it
        // loads; edit, copy and delete act on it.
        fixture();
        w = h->open(name);
        QVERIFY(w);
        // The armed kind is read before disarm(), so the answer matches the fault: an I/O error
        // gets Retry, and any other kind (a full disk) gets Close. Disarming first lets the retry
        // run on a working disk.
        h->dialogs.onError = [this](const ErrorReport &) {
            const bool retry = armedKind() == Kind::IoError;
            disarm();
            h->dialogs.answerError(retry ? ErrorAnswer::Retry : ErrorAnswer::Close);
        };
        // Taken only after the editor is open, so the only difference from `after` is what the run
        // writes.
        before = dump();
        shownBefore = static_cast<int>(h->dialogs.shown().size());
    }

    // After the run: the file whole, the change whole or absent, one message,
    // and the editor (opened again when it was closed) still saves.
    void check(int nth, Kind kind, bool failed)
    {
        // The nth == 0 pass is the reference run. Its dump becomes `after`, the complete change
        // that every failing run must match or leave out entirely.
        if (nth == 0)
            after = dump();
        // For nth > 0 the fault must actually have fired; if it did not, the sweep asked for a
        // point beyond the run's last write.
        QVERIFY2(nth == 0 || failed, qPrintable(QStringLiteral("N=%1 was never reached").arg(nth)));
        verifyToldOnce(h->dialogs, nth, kind, failed, shownBefore);
        verifyWholeOrNone(handle(), allTables(handle()), before, after, nth);
        stillSaves();
    }

    void stillSaves()
    {
        // "Luk funktion" closed the editor: it is opened again, as the user would.
        if (w && !w->isVisible()) {
            // A hidden editor was closed by "Luk funktion". Closing its parent destroys it, and
            // QTRY_VERIFY waits until the QPointer reports it gone.
            w->parentWidget()->close();
            QTRY_VERIFY(!w);
        }
        if (!w) {
            w = h->open(windowName);
            QVERIFY(w);
            QVERIFY(QTest::qWaitForWindowExposed(w));
        }
        QVERIFY(w);
        const int shown = static_cast<int>(h->dialogs.shown().size());
        // The slots are called by name. QVERIFY fails if the editor has no such invokable method.
        QVERIFY(QMetaObject::invokeMethod(w, "NewRecord"));
        const char *first = windowName == QLatin1String("TDATA") ? "FORNAVN" : "TITEL";
        QLineEdit *field = box(w, first);
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("Bagefter"));
        QVERIFY(QMetaObject::invokeMethod(w, "SaveRecord"));
        // No new dialog appeared, so the save went through without an error.
        QCOMPARE(h->dialogs.shown().size(), shown);
        if (qEnvironmentVariableIsSet("FJK_FAULTS_VERBOSE"))
            qInfo() << "still saves:" << w << w->isVisible() << field->text() << h->dialogs.texts();
        const QString table = windowName == QLatin1String("TDATA") ? QStringLiteral("TPERSON") : QStringLiteral("MMUSIK");
        // Exactly one row holds the typed value, so the save reached the table the editor writes
        // to.
        QCOMPARE(h->db.count(table, QStringLiteral("%1 = 'Bagefter'").arg(QString::fromLatin1(first))), 1);
    }

    // Wraps prepare() and check() around the given run and returns the number of injection points
    // the sweep went through; each caller requires at least one.
    int sweepEditor(const QString &name, const std::function<void()> &fixture, const std::function<void()> &run)
    {
        Step step;
        step.prepare = [&] { prepare(name, fixture); };
        step.run = run;
        step.check = [&](int nth, Kind kind, bool failed) { check(nth, kind, failed); };
        const int points = runSweep(step);
        // Logs the data row's tag when there is one, otherwise the test function's name.
        qInfo("%s: %d injection points", QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction(),
              points);
        return points;
    }

    // One contact for the edit, copy and delete runs to act on.
    void addPerson()
    {
        h->db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, POSTNR, VALGNAVN) "
                                  "VALUES ('Bo', 'Ibsen', '2000', 'TLFPOSTNR')"));
    }
    // Adds an album with one song and one soloist, and returns the album's rowid, which both child
    // rows carry as MUSIKID.
    int addAlbum()
    {
        h->db.exec(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE) VALUES ('Gold', 'Abba', 1)"));
        // last_insert_rowid() on the same connection gives the MMUSIK row that was just inserted.
        const int album = h->db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        h->db.exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (%1, 1, 'Waterloo')").arg(album));
        h->db.exec(QStringLiteral("INSERT INTO MSOLISTER (MUSIKID, NAVN, INSTRUMENT, TEKST) "
                                  "VALUES (%1, 'Agnetha', 'Sang', '')").arg(album));
        return album;
    }

private Q_SLOTS:
    void initTestCase() { install(); }
    void cleanup()
    {
        // A fault left armed by a failing test is cleared, so it cannot fire in the next test. The
        // window pointer is dropped before its harness.
        disarm();
        w = nullptr;
        h.reset();
        verifyNoWindowsLeft();
    }

    void contacts_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("new") << QStringLiteral("new");
        QTest::newRow("edit") << QStringLiteral("edit");
        QTest::newRow("copy") << QStringLiteral("copy");
        QTest::newRow("delete") << QStringLiteral("delete");
    }
    void contacts()
    {
        QFETCH(QString, operation);
        const int points = sweepEditor(QStringLiteral("TDATA"), [this] { addPerson(); }, [&] {
            if (operation == QLatin1String("new")) {
                QMetaObject::invokeMethod(w, "NewRecord");
                QTest::keyClicks(box(w, "FORNAVN"), QStringLiteral("Åse"));
                QTest::keyClicks(box(w, "EFTERNAVN"), QStringLiteral("Bødker"));
                QMetaObject::invokeMethod(w, "SaveRecord");
            } else if (operation == QLatin1String("edit")) {
                box(w, "EFTERNAVN")->clear();
                QTest::keyClicks(box(w, "EFTERNAVN"), QStringLiteral("Holm"));
                QMetaObject::invokeMethod(w, "SaveRecord");
            } else if (operation == QLatin1String("copy")) {
                // The answer is queued before the call, because the name prompt comes up inside
                // CopyRecord; delete queues its confirmation the same way.
                h->dialogs.answer(QStringLiteral("Kim"));
                QMetaObject::invokeMethod(w, "CopyRecord");
            } else {
                h->dialogs.answer(true);
                QMetaObject::invokeMethod(w, "DeleteRecord");
            }
        });
        QVERIFY(points > 0);
    }

    // A grid row is written when the focus leaves it.
    void musicGridRows_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::newRow("songs") << QStringLiteral("TDBGrid1");
        QTest::newRow("soloists") << QStringLiteral("TDBGrid2");
    }
    void musicGridRows()
    {
        QFETCH(QString, grid);
        const int points = sweepEditor(QStringLiteral("MDATA"), [this] { addAlbum(); }, [&] {
            // The grid is looked up by object name from the data row: TDBGrid1 holds the songs and
            // TDBGrid2 holds the soloists.
            auto *g = w->findChild<DataGrid *>(grid);
            if (grid == QLatin1String("TDBGrid1")) {
                typeIntoCell(g, 1, QStringLiteral("TITEL"), QStringLiteral("SOS"));
                // Clicking the TITEL box takes focus out of the grid, which is what writes the
                // edited row.
                QTest::mouseClick(box(w, "TITEL"), Qt::LeftButton);
            } else {
                // The soloists grid is on the second tab of SSTab1, so that tab is shown before
                // typing into it.
                w->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
                typeIntoCell(g, 1, QStringLiteral("INSTRUMENT"), QStringLiteral("Guitar"));
                typeIntoCell(g, 1, QStringLiteral("NAVN"), QStringLiteral("Bjørn"));
                // Moving up leaves the edited row, which writes it.
                QTest::keyClick(g, Qt::Key_Up);
            }
            // Lets queued events, including the row write, run before the check looks at the file.
            QCoreApplication::processEvents();
        });
        QVERIFY(points > 0);
    }

    // A row typed into a lookup list (SVALGBOX) is written when it is left.
    void lookupListRow()
    {
        // A QPointer lets the check see whether the lookup window was closed after an error; in
        // that case nothing more is tried.
        QPointer<SVALGBOX> box;
        const auto addRow = [&](const QString &value) {
            DataGrid *grid = box->grid();
            // The last row of the model is the one the new value is typed into.
            const int newRow = grid->gridModel()->rowCount() - 1;
            grid->setFocus();
            grid->setCurrentCell(newRow, QStringLiteral("VALGALFA"));
            typeIntoCell(grid, value);
            // The return value is discarded; whether the row was stored is judged afterwards from
            // the file and the dialogs.
            static_cast<void>(grid->commitCurrentRow());
            QCoreApplication::processEvents();
        };
        Step step;
        step.prepare = [&] {
            prepare(QStringLiteral("TDATA"), [] {});
            // The lookup context is filled in before SVALGBOX opens, and Form_Activate is then
            // called by hand.
            h->ctx.lookup.Caller = QStringLiteral("VSØG");
            h->ctx.lookup.ListType = 1;
            h->ctx.lookup.Category = QStringLiteral("MUSIKGENRE");
            h->ctx.lookup.Caption = QStringLiteral("Genre");
            box = h->open<SVALGBOX>(QStringLiteral("SVALGBOX"));
            QVERIFY(box);
            box->Form_Activate();
            // Taken again after the lookup window is open, replacing the values prepare() recorded
            // with the editor alone.
            before = dump();
            shownBefore = static_cast<int>(h->dialogs.shown().size());
        };
        step.run = [&] { addRow(QStringLiteral("Zydeco")); };
        step.check = [&](int nth, Kind kind, bool failed) {
            if (nth == 0)
                after = dump();
            verifyToldOnce(h->dialogs, nth, kind, failed, shownBefore);
            verifyWholeOrNone(handle(), allTables(handle()), before, after, nth);
            // The list still takes a row.
            if (!box)
                return;
            QVERIFY(box->grid()->gridModel()->rowCount() > 0);
            // The row is missing after a failure, so the user adds it again. No new message may
            // appear, and exactly one Zydeco row must result.
            if (h->db.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGALFA = 'Zydeco'")) == 0) {
                const int shown = static_cast<int>(h->dialogs.shown().size());
                GridModel *model = box->grid()->gridModel();
                // Every pending row is reverted first, so only the newly typed row remains to be
                // written.
                for (int row = 0; row < model->rowCount(); ++row)
                    model->revertRow(row);
                addRow(QStringLiteral("Zydeco"));
                QCOMPARE(h->dialogs.shown().size(), shown);
                QCOMPARE(h->db.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGALFA = 'Zydeco'")), 1);
            }
        };
        qInfo("lookup list row: %d injection points", runSweep(step));
    }

    // The last sync of a commit fails after the journal was closed off: the
    // row is in the file, yet the engine reports the commit failed. "Forsøg
    // igen" once space is freed then writes the record a second time.
    void retryAfterACommitThatReachedTheFile()
    {
        const auto save = [this] {
            QMetaObject::invokeMethod(w, "NewRecord");
            QTest::keyClicks(box(w, "FORNAVN"), QStringLiteral("Åse"));
            QMetaObject::invokeMethod(w, "SaveRecord");
        };
        prepare(QStringLiteral("TDATA"), [] {});
        // Arming at INT_MAX is never reached, so the save runs without a fault and seen() reports
        // how many injection points it passed.
        arm(INT_MAX, Kind::IoError);
        save();
        const int points = seen();
        disarm();
        // A fresh database again, so the second save starts from the same state as the counting
        // run.
        prepare(QStringLiteral("TDATA"), [] {});
        // Always Retry, with the fault disarmed first, so the retried save runs on a disk with
        // space again.
        h->dialogs.onError = [this](const ErrorReport &) {
            disarm();
            h->dialogs.answerError(ErrorAnswer::Retry);
        };
        // The fault is placed at the last point the counting run passed.
        arm(points, Kind::DiskFull, true);
        save();
        disarm();
        QVERIFY(fired());
        // With Continue, the comparison below is expected to fail and the test goes on past it.
        QEXPECT_FAIL("", "a commit whose last sync fails is reported failed though it is in the file", Continue);
        QCOMPARE(h->db.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Åse'")), 1);
    }
};

QTEST_MAIN(TestEditorFaults)
#include "tst_editorfaults.moc"
