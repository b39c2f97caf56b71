// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the own database's wizard, its build, and its editor and search.

// The own database from the user's side: the wizard opened from the start
// menu and the main menu, its build, and the editor and search window that
// read the definition it stores.

#include "appcontext.h"
#include "appwindows.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "esog.h"
#include "gridmodel.h"
#include "guidrivers.h"
#include "owndbwindows.h"
#include "reportwindows.h"
#include "scripteddialogs.h"
#include "searchwindows.h"
#include "settings.h"
#include "smain.h"
#include "style.h"
#include "svalgbox.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QScopeGuard>
#include <QtTest>

#include <sqlite3.h>

using namespace fjk;

namespace {

// One row of the wizard's second page as the user fills it.
struct Row
{
    // Typed into FELT(n) by fill; an empty name leaves that field of the definition unnamed, which
    // is how the tests make gaps such as field 3 in unnamedFieldsSurviveASave.
    QString name;
    // fill types this into MAX(n) after clearing it, so rows that a test leaves out still get
    // "50"; a Row built with an empty max leaves the box empty, which the "length empty" case
    // uses.
    QString max = QStringLiteral("50");
    // Sets chkVALG(n) directly; buildFromStartMenu expects it back as VALGBOXFELTn "1" or "0" and
    // as a cmdFELT(n) lookup button in the editor.
    bool lookup = false;
};
using Rows = QList<Row>;

// Returns the whole file as UTF-8, or an empty string when it cannot be opened, so state() sees a
// missing settings file the same as an empty one.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The sort ids of reports 29-31 and the field each is named after, plus two
// rows the build must not touch.
const QList<QPair<int, int>> sortFields = {{89, 1}, {90, 2}, {91, 1}, {92, 2}, {93, 3},  {94, 4},
                                           {95, 5}, {96, 1}, {97, 2}, {98, 3}, {99, 4}, {100, 5}};

// Shared between failOnce, which SQLite calls, and failedBuildChangesNothing, which sets how many
// of the next calls report a failure.
int failuresLeft = 0;
// SQLite scalar callback with no arguments: it yields 1 while failuresLeft is positive and counts
// it down, then 0. With failuresLeft = 1 the first call gives 1 and every later call gives 0, so a
// trigger whose WHEN is failonce() fires exactly once.
void failOnce(sqlite3_context *context, int, sqlite3_value **)
{
    // The comma expression decrements only after the test has passed and still yields 1, so the
    // count never goes below zero.
    sqlite3_result_int(context, failuresLeft > 0 ? (failuresLeft--, 1) : 0);
}

} // namespace

// Each test function, and each data row, gets a fresh database, window registry, context and main
// window from init; cleanup tears them down and fails the test if a dialog was shown that no
// script expected.
class TstOwnDb : public QObject
{
    Q_OBJECT

private:
    // Recreated in init and reset last in cleanup, after m_main and m_ctx, which were built over
    // its connection.
    std::unique_ptr<test::TestDb> m_db;
    // Every dialog the program asks for goes through this object: init's onModal hook drives the
    // wizard and ECONFIRM, and tests queue answers for questions, inputs and error dialogs before
    // the step that shows them.
    test::ScriptedDialogs m_dialogs;
    // Built over m_db's connection and m_dialogs, so it must be reset before m_db.
    std::unique_ptr<AppContext> m_ctx;
    // Replaced with an empty registry in init and filled again before SMain is built from it.
    WindowRegistry m_registry;
    std::unique_ptr<SMain> m_main;
    // Gets the caption and the Text1 label of each ECONFIRM, so one finished build adds exactly
    // two entries and an empty list shows that no build finished.
    QStringList m_confirmTexts;
    // What the wizard does while it is open; set per test.
    std::function<void(QDialog &)> m_inWizard;

    // Returns nullptr while the context has no findWindow set, so tests can ask for an absent
    // window without a crash.
    QWidget *window(const QString &name) const { return m_ctx->findWindow ? m_ctx->findWindow(name) : nullptr; }
    // Defaults to QLineEdit because most controls looked up are boxes; a null parent or a missing
    // name gives nullptr, which the QVERIFY(!child(...)) checks rely on.
    template<typename T = QLineEdit>
    static T *child(QWidget *w, const QString &name)
    {
        return w ? w->findChild<T *>(name) : nullptr;
    }
    // Every setting of the own database lives in the "EDB" section.
    QString setting(const QString &key) const { return Settings::read("EDB", key); }

    // Fills the name and all twelve rows of the second page, so every field of an earlier
    // definition is overwritten: rows past rows.size() become a default Row with an empty name,
    // max "50" and no lookup.
    static void fill(QDialog &wizard, const QString &dbName, const Rows &rows)
    {
        // Typing instead of setText sends the text through the wizard's key handling;
        // nothingStored uses setText to get past it on purpose.
        auto *name = child(&wizard, QStringLiteral("DBNAVN"));
        name->selectAll();
        QTest::keyClicks(name, dbName);
        // keyClicks of an empty string types nothing and would leave the selected old name in
        // place, hence the explicit clear.
        if (dbName.isEmpty())
            name->clear();
        for (int n = 1; n <= 12; ++n) {
            const Row row = n <= rows.size() ? rows.at(n - 1) : Row{};
            auto *field = child(&wizard, QStringLiteral("FELT(%1)").arg(n));
            field->clear();
            QTest::keyClicks(field, row.name);
            auto *max = child(&wizard, QStringLiteral("MAX(%1)").arg(n));
            max->clear();
            QTest::keyClicks(max, row.max);
            child<QCheckBox>(&wizard, QStringLiteral("chkVALG(%1)").arg(n))->setChecked(row.lookup);
        }
    }
    // Clicking cmdSlut runs the build together with its questions, messages and ECONFIRM, all
    // inside the click.
    static void build(QDialog &wizard) { child<QPushButton>(&wizard, QStringLiteral("cmdSlut"))->click(); }

    // Opens the wizard as the user does; m_inWizard acts in it.
    void openWizardFromStartMenu()
    {
        // A null start menu gives a null button, so the QVERIFY stops here instead of
        // dereferencing it.
        auto *button = child<QPushButton>(window(QStringLiteral("SMenu")), QStringLiteral("cmdWIZARD"));
        QVERIFY(button && button->isVisible());
        // The wizard runs modally through m_dialogs.onModal, so m_inWizard has acted and any build
        // has finished before this call returns.
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void openWizardFromMenu()
    {
        // The main menu's way into the wizard; unlike the start menu button it stays available
        // after a build.
        auto *item = m_main->findChild<QAction *>(QStringLiteral("mnuViewEgenRediger"));
        QVERIFY(item);
        item->trigger();
    }
    // A first build through the start menu.
    void firstBuild(const QString &dbName, const Rows &rows)
    {
        // Captures dbName and rows by reference; the lambda only runs inside
        // openWizardFromStartMenu below, while both are still alive.
        m_inWizard = [&](QDialog &w) {
            fill(w, dbName, rows);
            build(w);
        };
        openWizardFromStartMenu();
        // Exactly one ECONFIRM shows that the build finished; the check stops here if it was
        // refused.
        QCOMPARE(m_confirmTexts.size(), 2); // its caption and text
        // Cleared so that a test's later counts of confirmations and shown dialogs cover only its
        // own steps.
        m_confirmTexts.clear();
        m_dialogs.clear();
    }
    // Everything a failed or abandoned build must leave as it was.
    QString state()
    {
        QString out = fileText(Settings::filePath()) + u'|' + m_ctx->ownDatabaseName;
        // IFNULL is needed because || with a NULL makes the whole row NULL and group_concat would
        // then drop that row; EDATA maps NULL to '-' so it stays apart from an empty value,
        // ELABELS maps it to ''.
        for (const char *sql : {"SELECT group_concat(LABELSID || ':' || IFNULL(LABELNAVN1,'') || ':' || "
                                "IFNULL(LABELNAVN3,'') || ':' || IFNULL(LABELDBNAVN,''), ';') FROM ELABELS",
                                "SELECT group_concat(EID || ':' || IFNULL(FELT1,'-') || ':' || IFNULL(FELT2,'-') || ':' "
                                "|| IFNULL(FELT3,'-'), ';') FROM EDATA",
                                "SELECT group_concat(RAPPORTID || ':' || SORTID || ':' || IFNULL(SORTERING,'-'), ';') "
                                "FROM SRAPSORT"})
            out += u'|' + m_db->scalar(QString::fromLatin1(sql)).toString();
        // Before any build the menu may be missing; then nothing is appended for it.
        if (auto *menu = m_main->findChild<QMenu *>(QStringLiteral("mnuViewEgen")))
            out += u'|' + menu->title() + (menu->menuAction()->isEnabled() ? u'+' : u'-');
        return out;
    }
    // Inserts rows 'Bog 1', 'Forfatter 1' up to count, all with the same FELT3; addRecords(2)
    // gives 'Bog 1' and 'Bog 2'. Both values go straight into the SQL text, so felt3 must hold no
    // quote.
    void addRecords(int count, const QString &felt3 = QStringLiteral("Gyldendal"))
    {
        for (int i = 0; i < count; ++i)
            m_db->exec(QStringLiteral("INSERT INTO EDATA (FELT1, FELT2, FELT3) VALUES ('Bog %1', 'Forfatter %1', '%2')")
                           .arg(i + 1)
                           .arg(felt3));
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so no test sees settings, records or
    // windows of another.
    void init()
    {
        test::resetSettings();
        m_db = std::make_unique<test::TestDb>();
        // The own database's reports offer these sort orders; report 77 is another one.
        m_db->exec(QStringLiteral("DELETE FROM SRAPSORT WHERE RAPPORTID IN (29, 30, 31, 77)"));
        // Ids 89-90 go to report 29, 91-95 to 30 and 96-100 to 31; id 93 lands in report 30 and is
        // named after field 3. Every row starts as 'Felt', so a rename by the build shows.
        for (const auto &[sortId, field] : sortFields) {
            const int report = sortId <= 90 ? 29 : sortId <= 95 ? 30 : 31;
            m_db->exec(QStringLiteral("INSERT INTO SRAPSORT (RAPPORTID, SORTID, SORTERING) VALUES (%1, %2, 'Felt')")
                           .arg(report)
                           .arg(sortId));
        }
        // Report 29's sort id 101 is in no pair of sortFields; buildFromStartMenu expects it to
        // keep 'Andet'.
        m_db->exec(QStringLiteral("INSERT INTO SRAPSORT (RAPPORTID, SORTID, SORTERING) VALUES (29, 101, 'Andet')"));
        // Report 77 reuses sort id 89, so a build that matched on SORTID alone would rename it;
        // buildFromStartMenu expects 'Titel' to remain.
        m_db->exec(QStringLiteral("INSERT INTO SRAPSORT (RAPPORTID, SORTID, SORTERING) VALUES (77, 89, 'Titel')"));

        m_dialogs.clear();
        m_confirmTexts.clear();
        // A wizard that opens before a test sets its script is only shown and its result returned.
        m_inWizard = nullptr;
        // A fresh registry, filled before SMain takes it, so windows of one test do not carry
        // over.
        m_registry = WindowRegistry();
        registerAppWindows(m_registry);
        registerEditorWindows(m_registry);
        registerSearchWindows(m_registry);
        registerOwnDbWindows(m_registry);
        registerReportWindows(m_registry);
        m_ctx = std::make_unique<AppContext>(m_db->db(), m_dialogs);
        // Any call that would end the program does nothing, so the test process keeps running.
        m_ctx->exitProgram = [](int) {};
        // Every modal dialog lands here: ECONFIRM is recorded, checked and accepted; any other
        // dialog, in these tests the wizard, is shown, handed to m_inWizard and its result
        // returned.
        m_dialogs.onModal = [this](QDialog &dialog) {
            if (dialog.objectName() == QLatin1String("ECONFIRM")) {
                dialog.show();
                m_confirmTexts << dialog.windowTitle() << child<QLabel>(&dialog, QStringLiteral("Text1"))->text();
                // QCOMPARE and QVERIFY end the current function with a plain return, which an
                // int-returning hook cannot do; the immediately called void lambdas hold them, and
                // a failure still leaves the OK click below to run.
                [&] {
                    QCOMPARE(SMain::helpTopicFor(child<QPushButton>(&dialog, QStringLiteral("cmdOK"))),
                             QStringLiteral("ewizard"));
                }();
                [&] {
                    // Every control of the confirmation must have an object name and be reachable
                    // by the keyboard, as the test helpers judge it.
                    const QStringList faults = test::unnamedControls(&dialog) + test::unreachableControls(&dialog);
                    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
                }();
                child<QPushButton>(&dialog, QStringLiteral("cmdOK"))->click();
                // Accepted is returned whatever the dialog's own result, since the click above has
                // already closed it.
                return static_cast<int>(QDialog::Accepted);
            }
            dialog.show();
            // A window that is not exposed only gives a warning, so the script still runs and its
            // own checks report the failure.
            if (!QTest::qWaitForWindowExposed(&dialog))
                qWarning("wizard not shown");
            if (m_inWizard)
                m_inWizard(dialog);
            // After a build the wizard's result is returned; after Esc, cmdCancel or reject it is
            // Rejected.
            return dialog.result();
        };
        // Built only after the onModal hook is in place, so the main window's dialogs go through
        // the script.
        m_main = std::make_unique<SMain>(*m_ctx, m_registry);
        m_main->resize(1300, 950);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        // The start menu exists only once the event loop has run after show, so this polls until
        // it does.
        QTRY_VERIFY(window(QStringLiteral("SMenu")));
    }
    // Tears down in the reverse order of init, since the main window and the context hold the
    // database's connection.
    void cleanup()
    {
        m_main.reset();
        m_ctx.reset();
        m_db.reset();
        // Any dialog that no queued answer covered fails the test, listed in the message.
        QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|')));
        // A modal widget left open would block the next test.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // From the start menu's wizard button to the own database's windows.
    void buildFromStartMenu()
    {
        // The ampersand and the apostrophe test that names reach labels, the menu and SQL intact;
        // row 2 asks for a lookup, row 3's maximum is "0", and row 4 types "75" although the
        // checks below expect its maximum to read "50".
        const Rows rows = {{QStringLiteral("Vin"), QStringLiteral("30")},
                           {QStringLiteral("Årgang"), QStringLiteral("4"), true},
                           {QStringLiteral("Kød & fisk"), QStringLiteral("0")},
                           {QStringLiteral("O'Brien"), QStringLiteral("75")}};
        // Read inside the wizard after the build, while the dialog still exists.
        QString shownMax4;
        m_inWizard = [&](QDialog &w) {
            // The wizard starts on its first page with the default maximum of 50 in rows never
            // filled.
            QCOMPARE(child<QTabWidget>(&w, QStringLiteral("SSTab1"))->currentIndex(), 0);
            QCOMPARE(child(&w, QStringLiteral("MAX(7)"))->text(), QStringLiteral("50"));
            // Every control of the wizard must be named and reachable by keyboard before the test
            // touches it.
            const QStringList faults = test::unnamedControls(&w) + test::unreachableControls(&w);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
            fill(w, QStringLiteral("Vinkælder"), rows);
            build(w);
            shownMax4 = child(&w, QStringLiteral("MAX(4)"))->text();
        };
        openWizardFromStartMenu();
        QCOMPARE(shownMax4, QStringLiteral("50"));

        // "Oprettet" marks that a first build has finished.
        QCOMPARE(setting(QStringLiteral("Oprettet")), QStringLiteral("True"));
        QCOMPARE(setting(QStringLiteral("DBNAVN")), QStringLiteral("Vinkælder"));
        const QStringList names = {QStringLiteral("Vin"), QStringLiteral("Årgang"), QStringLiteral("Kød & fisk"),
                                   QStringLiteral("O'Brien")};
        const QStringList maxes = {QStringLiteral("30"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("50")};
        // names.value gives an empty string for fields 5-12 and maxes.value gives "50" for them,
        // so every unnamed field is stored with an empty name and 50; only field 2 stores "1" for
        // its lookup.
        for (int n = 1; n <= 12; ++n) {
            QCOMPARE(setting(QStringLiteral("NAVNFELT%1").arg(n)), names.value(n - 1));
            QCOMPARE(setting(QStringLiteral("MAXFELT%1").arg(n)), maxes.value(n - 1, QStringLiteral("50")));
            QCOMPARE(setting(QStringLiteral("VALGBOXFELT%1").arg(n)), n == 2 ? QStringLiteral("1") : QStringLiteral("0"));
        }
        // One row with LABELSID 1 holds the whole definition.
        QCOMPARE(m_db->count(QStringLiteral("ELABELS")), 1);
        // The empty part between the '|' separators shows LABELNAVN5 stored as an empty string: a
        // NULL would have made the whole concatenation NULL.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT LABELNAVN3 || '|' || LABELNAVN4 || '|' || LABELNAVN5 || '|' || "
                                             "LABELDBNAVN FROM ELABELS WHERE LABELSID = 1"))
                     .toString(),
                 QStringLiteral("Kød & fisk|O'Brien||Vinkælder"));
        // Each sort row takes its field's name: id 93 is named after field 3, "Kød & fisk", and
        // ids 95 and 100, named after the unnamed field 5, get an empty SORTERING.
        for (const auto &[sortId, field] : sortFields)
            QCOMPARE(m_db->scalar(QStringLiteral("SELECT SORTERING FROM SRAPSORT WHERE RAPPORTID IN (29,30,31) AND "
                                                 "SORTID = %1")
                                      .arg(sortId))
                         .toString(),
                     names.value(field - 1));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT SORTERING FROM SRAPSORT WHERE RAPPORTID = 29 AND SORTID = 101")).toString(),
                 QStringLiteral("Andet"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT SORTERING FROM SRAPSORT WHERE RAPPORTID = 77")).toString(),
                 QStringLiteral("Titel"));

        // The confirmation's caption and text, in that order, from the onModal hook.
        QCOMPARE(m_confirmTexts,
                 QStringList({QStringLiteral("Fjordkisten: Opret din egen database"),
                              QStringLiteral("Din database er nu bygget færdig.\n\nTryk på knappen med firkløveren "
                                             "for at åbne databasen.")}));
        // After the first build the start menu offers the own database's button in place of the
        // wizard button.
        QWidget *menu = window(QStringLiteral("SMenu"));
        auto *egen = child<QPushButton>(menu, QStringLiteral("cmdEgen"));
        QVERIFY(egen->isVisible());
        QVERIFY(!child<QPushButton>(menu, QStringLiteral("cmdWIZARD"))->isVisible());
        QCOMPARE(egen->toolTip(), QStringLiteral("Vinkælder"));
        auto *ownMenu = m_main->findChild<QMenu *>(QStringLiteral("mnuViewEgen"));
        // The menu title gets a leading & for its mnemonic.
        QCOMPARE(ownMenu->title(), QStringLiteral("&Vinkælder"));
        QVERIFY(ownMenu->menuAction()->isEnabled());

        // The own database's button opens the editor under the names given.
        QTest::mouseClick(egen, Qt::LeftButton);
        // The button opens the editor window named EDATA.
        auto *editor = (window(QStringLiteral("EDATA")));
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QStringLiteral("Fjordkisten: Vinkælder"));
        // The label's & gives a mnemonic, and the & in "Kød & fisk" is doubled so that it is shown
        // as typed.
        QCOMPARE(child<QLabel>(editor, QStringLiteral("lblFELT(1)"))->text(), QStringLiteral("&Vin"));
        QCOMPARE(child<QLabel>(editor, QStringLiteral("lblFELT(3)"))->text(), QStringLiteral("&Kød && fisk"));
        // Fields past the four named ones are hidden.
        QVERIFY(child(editor, QStringLiteral("FELT(4)"))->isVisible());
        QVERIFY(!child(editor, QStringLiteral("FELT(5)"))->isVisible());
        // Field 1 asked for no lookup, so it gets no button.
        QVERIFY(!child<QPushButton>(editor, QStringLiteral("cmdFELT(1)")));
        QLineEdit *vin = child(editor, QStringLiteral("FELT(1)"));
        vin->setFocus();
        // Typing 31 characters leaves 30, the maximum stored for field 1.
        QTest::keyClicks(vin, QString(31, u'v'));
        QCOMPARE(vin->text(), QString(30, u'v'));

        // The lookup button of field 2 exists because its box was ticked in the wizard.
        auto *lookup = child<QPushButton>(editor, QStringLiteral("cmdFELT(2)"));
        QCOMPARE(lookup->toolTip(), QStringLiteral("Hent Årgang"));
        QTest::keyClicks(child(editor, QStringLiteral("FELT(2)")), QStringLiteral("19"));
        // Queued before the click so that it runs while the lookup asked for by the click is
        // pending; it keeps the request and then clears the category.
        LookupRequest asked;
        QTimer::singleShot(0, this, [&] {
            asked = m_ctx->lookup;
            m_ctx->setLookupCategory(QString());
        });
        lookup->click();
        // The category is EDATA with the field number, the caption is the field's name, and the
        // "19" typed in the box is not passed on as the value.
        QCOMPARE(asked.Category, QStringLiteral("EDATA2"));
        QCOMPARE(asked.Caption, QStringLiteral("Årgang"));
        QCOMPARE(asked.Value, QString());
        QCOMPARE(asked.Caller, QStringLiteral("EDATA"));
        // Drops the edits typed above before the wizard is opened again.
        QMetaObject::invokeMethod(editor, "CancelRecord");

        // A new name reaches the menu and both print captions.
        m_inWizard = [](QDialog &w) {
            QCOMPARE(child(&w, QStringLiteral("FELT(3)"))->text(), QStringLiteral("Kød & fisk"));
            auto *name = child(&w, QStringLiteral("DBNAVN"));
            name->clear();
            QTest::keyClicks(name, QStringLiteral("Vinreol"));
            build(w);
        };
        openWizardFromMenu();
        // The build closes the open editor.
        QVERIFY(!window(QStringLiteral("EDATA")));
        QCOMPARE(ownMenu->title(), QStringLiteral("&Vinreol"));
        QCOMPARE(egen->toolTip(), QStringLiteral("Vinreol"));
        QWidget *reopened = m_ctx->openWindow(QStringLiteral("EDATA"));
        // Printing from each window sets the context's report caption, which carries the new name.
        QMetaObject::invokeMethod(reopened, "PrintReport");
        QCOMPARE(m_ctx->reportCaption, QStringLiteral("Fjordkisten: Udskrivningslister til Vinreol"));
        // Cleared so that the search window must set the caption itself.
        m_ctx->reportCaption.clear();
        QWidget *search = m_ctx->openWindow(QStringLiteral("ESØG"));
        QMetaObject::invokeMethod(search, "PrintReport");
        QCOMPARE(m_ctx->reportCaption, QStringLiteral("Fjordkisten: Udskrivningslister til Vinreol"));
        // A rebuild keeps the single ELABELS row instead of adding one.
        QCOMPARE(m_db->count(QStringLiteral("ELABELS")), 1);
    }

    // No name given: the own database is called "Egen database" everywhere.
    void emptyNameGivesEgenDatabase()
    {
        // A name of three spaces counts as none; the checks expect the default name in the
        // settings, ELABELS, the menu and the tooltip.
        firstBuild(QStringLiteral("   "), {{QStringLiteral("Titel")}});
        QCOMPARE(setting(QStringLiteral("DBNAVN")), QStringLiteral("Egen database"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT LABELDBNAVN FROM ELABELS WHERE LABELSID = 1")).toString(),
                 QStringLiteral("Egen database"));
        QCOMPARE(m_main->findChild<QMenu *>(QStringLiteral("mnuViewEgen"))->title(), QStringLiteral("&Egen database"));
        QCOMPARE(child<QPushButton>(window(QStringLiteral("SMenu")), QStringLiteral("cmdEgen"))->toolTip(),
                 QStringLiteral("Egen database"));
    }

    // "Luk", Esc and every refused definition leave settings and tables alone.
    void nothingStored_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("pastedMax"); // put into MAX(2) past the key filter
        QTest::addColumn<QString>("message");   // "" = the wizard is closed instead
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("closeKey");      // 0 = "&Luk", else the key

        // A valid definition, so the first two rows test only the closing.
        const Rows good = {{QStringLiteral("Titel")}, {QStringLiteral("Forfatter")}};
        QTest::newRow("Luk") << good << QString() << QString() << QString() << 0;
        QTest::newRow("Esc") << good << QString() << QString() << QString() << int(Qt::Key_Escape);
        // A name of spaces counts as blank, and the focus goes to the offending box.
        QTest::newRow("field 1 blank") << Rows{{QStringLiteral("   ")}, {QStringLiteral("Forfatter")}} << QString()
                                       << QStringLiteral("Felt 1 må ikke være blankt.") << QStringLiteral("FELT(1)")
                                       << 0;
        // The empty QString max makes fill leave MAX(2) empty.
        QTest::newRow("length empty") << Rows{{QStringLiteral("Titel")}, {QStringLiteral("Forfatter"), QString()}}
                                      << QString() << QStringLiteral("Max antal tegn for felt 2 skal være et tal.")
                                      << QStringLiteral("MAX(2)") << 0;
        // setText gets past the key handling, so the check on building must also refuse a letter
        // and, in the next row, a minus sign.
        QTest::newRow("pasted letter") << good << QStringLiteral("a")
                                       << QStringLiteral("Max antal tegn for felt 2 skal være et tal.")
                                       << QStringLiteral("MAX(2)") << 0;
        QTest::newRow("pasted minus") << good << QStringLiteral("-1")
                                      << QStringLiteral("Max antal tegn for felt 2 skal være et tal.")
                                      << QStringLiteral("MAX(2)") << 0;
        // Names are compared without regard to case and surrounding spaces: " æBLE " in field 5
        // matches "Æble" in field 1, and the focus goes to the later field, 5.
        QTest::newRow("same name") << Rows{{QStringLiteral("Æble")}, {QStringLiteral("Pære")}, {}, {},
                                           {QStringLiteral(" æBLE ")}}
                                   << QString() << QStringLiteral("Felt 1 og felt 5 har samme navn.")
                                   << QStringLiteral("FELT(5)") << 0;
    }
    // Builds a three-field definition and two records first, takes a snapshot, then runs the row's
    // script through the main menu's wizard and expects the snapshot unchanged.
    void nothingStored()
    {
        QFETCH(Rows, rows);
        QFETCH(QString, pastedMax);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, closeKey);

        // A definition built before, so that a failure could overwrite something.
        firstBuild(QStringLiteral("Bøger"), {{QStringLiteral("Titel")}, {QStringLiteral("Forfatter")},
                                             {QStringLiteral("Forlag")}});
        addRecords(2);
        const QString before = state();

        bool stillOpen = false;
        QString currentPage;
        QString focused;
        // For refused rows the script builds, records whether the wizard stayed open, its current
        // page and the focused control, then rejects it so the modal call returns.
        m_inWizard = [&](QDialog &w) {
            fill(w, QStringLiteral("Andet navn"), rows);
            if (!pastedMax.isEmpty())
                child(&w, QStringLiteral("MAX(2)"))->setText(pastedMax);
            // Rows without a message only close the wizard, by the given key or by cmdCancel.
            if (message.isEmpty()) {
                if (closeKey)
                    QTest::keyClick(&w, Qt::Key(closeKey));
                else
                    child<QPushButton>(&w, QStringLiteral("cmdCancel"))->click();
                return;
            }
            build(w);
            stillOpen = w.isVisible();
            auto *tabs = child<QTabWidget>(&w, QStringLiteral("SSTab1"));
            currentPage = tabs->tabText(tabs->currentIndex());
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            w.reject();
        };
        openWizardFromMenu();
        QCOMPARE(state(), before);
        QVERIFY(m_confirmTexts.isEmpty());
        if (message.isEmpty()) {
            // Closing must not show any message about a field.
            QVERIFY(m_dialogs.texts().filter(QStringLiteral("Felt")).isEmpty());
            return;
        }
        QVERIFY(stillOpen);
        // The refusal is shown as a message, the wizard stays open on its second page, and the
        // focus is on the box at fault.
        QCOMPARE(m_dialogs.shown().last().kind, QStringLiteral("message"));
        QCOMPARE(m_dialogs.shown().last().text, message);
        QCOMPARE(currentPage, QStringLiteral("Trin 2"));
        QCOMPARE(focused, focus);
    }

    // The first refusal leaves not even "Oprettet" behind.
    void refusedFirstBuildStoresNothing()
    {
        // fill with no rows leaves field 1 unnamed, which the build refuses.
        m_inWizard = [](QDialog &w) {
            fill(w, QStringLiteral("Vin"), {});
            build(w);
            w.reject();
        };
        openWizardFromStartMenu();
        // Checking contains, not the value, shows the key was never written.
        QVERIFY(!Settings::contains("EDB", QStringLiteral("Oprettet")));
        QCOMPARE(m_dialogs.shown().last().text, QStringLiteral("Felt 1 må ikke være blankt."));
        // Two dialogs: the wizard and the refusal.
        QCOMPARE(m_dialogs.shown().size(), 2); // the wizard and its message
        QCOMPARE(m_db->count(QStringLiteral("ELABELS")), 0);
    }

    // A build that fails in the database changes nothing; "Forsøg igen" builds once.
    void failedBuildChangesNothing()
    {
        // Three records with FELT3 values make the later unnaming of field 3 ask a question first.
        firstBuild(QStringLiteral("Bøger"), {{QStringLiteral("Titel")}, {QStringLiteral("Forfatter")},
                                             {QStringLiteral("Forlag")}});
        addRecords(3);
        // The editor is open so the test can check that a failed build leaves it open.
        QWidget *editor = m_ctx->openWindow(QStringLiteral("EDATA"));
        QVERIFY(editor);
        // Registers failOnce on the test connection as the SQL function failonce with no
        // arguments.
        sqlite3_create_function(m_db->db().handle(), "failonce", 0, SQLITE_UTF8, nullptr, failOnce, nullptr, nullptr);
        // A TEMP trigger exists only on this connection; while failonce() returns 1 every UPDATE
        // of SRAPSORT is aborted with the given error.
        m_db->exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.SRAPSORT WHEN failonce() "
                                  "BEGIN SELECT RAISE(ABORT, 'Sorteringen kan ikke ændres'); END"));
        const QString before = state();
        // Clearing field 3's name makes the build ask whether to empty FELT3 in the records.
        const auto unnameField3 = [](QDialog &w) {
            child(&w, QStringLiteral("FELT(3)"))->clear();
            build(w);
        };

        // A large count, so every call of failonce in this round reports a failure.
        failuresLeft = 1000;
        // The queued answers in the order they are asked: yes to the question, then "Close" at the
        // error dialog.
        m_dialogs.answer(true); // yes, empty "Forlag"
        m_dialogs.answerError(ErrorAnswer::Close);
        m_inWizard = unnameField3;
        openWizardFromMenu();
        // The failed build leaves settings, tables, menu and the open editor exactly as they were.
        QCOMPARE(state(), before);
        QCOMPARE(window(QStringLiteral("EDATA")), editor);
        QVERIFY(m_confirmTexts.isEmpty());
        QCOMPARE(m_dialogs.shown().last().kind, QStringLiteral("error"));
        // The error dialog names the wizard's caption as its place, and its text says the
        // definition is unchanged.
        QCOMPARE(m_dialogs.shown().last().error.place, QStringLiteral("Fjordkisten: Opret din egen database"));
        QVERIFY(m_dialogs.shown().last().text.contains(QStringLiteral("definition er uændret")));

        // Only the first update fails; "Forsøg igen" then runs the build once more and it
        // succeeds.
        failuresLeft = 1;
        m_dialogs.clear();
        m_dialogs.answer(true);
        m_dialogs.answerError(ErrorAnswer::Retry);
        openWizardFromMenu();
        QCOMPARE(m_confirmTexts.size(), 2);
        // One error dialog between the question and the confirmation shows the build was retried
        // once, not repeated.
        QCOMPARE(m_dialogs.shown().size(), 4); // the wizard, question, error, ECONFIRM
        // The retried build empties FELT3 in every record and keeps one ELABELS row.
        QCOMPARE(m_db->count(QStringLiteral("EDATA"), QStringLiteral("FELT3 <> ''")), 0);
        QCOMPARE(m_db->count(QStringLiteral("ELABELS")), 1);
        QCOMPARE(setting(QStringLiteral("NAVNFELT3")), QString());
        // The successful build closes the editor it found open.
        QVERIFY(!window(QStringLiteral("EDATA")));
    }

    // A field that loses its name is asked about; lengths limit typing only.
    void rerun()
    {
        // Twelve records, so the question below counts 12.
        firstBuild(QStringLiteral("Bøger"), {{QStringLiteral("Titel")}, {QStringLiteral("Forfatter")},
                                             {QStringLiteral("Forlag")}});
        addRecords(12);
        // Exactly 30 characters, stored in record 'Bog 1' before field 1's maximum drops to 10.
        const QString long30 = QStringLiteral("Et navn på tredive tegn i alt!");
        QCOMPARE(long30.size(), 30);
        m_db->exec(QStringLiteral("UPDATE EDATA SET FELT1 = '%1' WHERE FELT1 = 'Bog 1'").arg(long30));
        const QString before = state();

        // Unnames field 3, renames field 2 and lowers field 1's maximum to 10 in one build.
        const auto change = [](QDialog &w) {
            child(&w, QStringLiteral("FELT(3)"))->clear();
            auto *field2 = child(&w, QStringLiteral("FELT(2)"));
            field2->clear();
            QTest::keyClicks(field2, QStringLiteral("Skribent"));
            auto *max1 = child(&w, QStringLiteral("MAX(1)"));
            max1->clear();
            QTest::keyClicks(max1, QStringLiteral("10"));
            build(w);
        };
        // "No" to the question leaves everything untouched, and no confirmation is shown.
        m_dialogs.answer(false);
        m_inWizard = change;
        openWizardFromMenu();
        // The question names the field's number and old name and counts the records that would
        // lose their value.
        QCOMPARE(m_dialogs.shown().last().text,
                 QStringLiteral("Felt 3 (Forlag) har ikke længere et navn. Feltets indhold slettes i 12 poster. "
                                "Vil du fortsætte?"));
        QCOMPARE(state(), before);
        QVERIFY(m_confirmTexts.isEmpty());

        // With "yes" all twelve FELT3 values are emptied, while FELT2's values stay under its new
        // name.
        m_dialogs.answer(true);
        openWizardFromMenu();
        QCOMPARE(m_confirmTexts.size(), 2);
        QCOMPARE(m_db->count(QStringLiteral("EDATA"), QStringLiteral("FELT3 = ''")), 12);
        QCOMPARE(m_db->count(QStringLiteral("EDATA"), QStringLiteral("substr(FELT2, 1, 10) = 'Forfatter '")), 12);
        QCOMPARE(setting(QStringLiteral("NAVNFELT2")), QStringLiteral("Skribent"));

        // The value stored under the old length is shown and saved whole.
        m_ctx->setCurrentKey(Collection::Own,
                             m_db->scalar(QStringLiteral("SELECT EID FROM EDATA WHERE FELT1 = '%1'").arg(long30)).toInt());
        // The current key chosen above makes the editor open on the record holding the
        // 30-character value.
        auto *editor = (m_ctx->openWindow(QStringLiteral("EDATA")));
        QVERIFY(editor);
        // Polls, since the record's values reach the box after the window is opened.
        QTRY_COMPARE(child(editor, QStringLiteral("FELT(1)"))->text(), long30);
        QLineEdit *box = child(editor, QStringLiteral("FELT(1)"));
        box->setFocus();
        // The box already holds more characters than the new maximum of 10, so a typed X adds
        // nothing.
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_X); // no room for more
        QCOMPARE(box->text(), long30);
        QTest::keyClick(editor, Qt::Key_F3);
        // Saving writes the value back whole; the lower maximum limits typing only.
        QMetaObject::invokeMethod(editor, "SaveRecord");
        QCOMPARE(m_db->count(QStringLiteral("EDATA"), QStringLiteral("FELT1 = '%1'").arg(long30)), 1);
        QCOMPARE(child(editor, QStringLiteral("FELT(1)"))->text(), long30);
    }

    // Records restored from a backup before the first build: their values in
    // fields left unnamed are not emptied without asking.
    void firstBuildOverRestoredRecordsAsks()
    {
        // Records exist before any build, so the first build already finds values in fields it
        // leaves unnamed.
        addRecords(3);
        const QString before = state();
        m_inWizard = [](QDialog &w) {
            fill(w, QStringLiteral("Bøger"), {{QStringLiteral("Titel")}, {QStringLiteral("Forfatter")}});
            build(w);
            // After a successful build the wizard is already closed; only one left open is
            // rejected here.
            if (w.isVisible())
                w.reject();
        };
        m_dialogs.answer(false);
        openWizardFromStartMenu();
        // With no earlier name, the question gives only the field's number.
        QCOMPARE(m_dialogs.shown().last().text,
                 QStringLiteral("Felt 3 har intet navn. Feltets indhold slettes i 3 poster. Vil du fortsætte?"));
        QCOMPARE(state(), before);
        QVERIFY(m_confirmTexts.isEmpty());

        m_dialogs.answer(true);
        openWizardFromStartMenu();
        QCOMPARE(m_confirmTexts.size(), 2);
        // After "yes" FELT3 is emptied in all three records, while FELT2, which is named, keeps
        // its values.
        QCOMPARE(m_db->count(QStringLiteral("EDATA"), QStringLiteral("FELT3 = ''")), 3);
        QCOMPARE(m_db->count(QStringLiteral("EDATA"), QStringLiteral("FELT2 <> ''")), 3);
    }

    // The editor's "Redigér database" leaves it usable; the build closes it and the search.
    void redigerFromTheEditor()
    {
        // Two named fields, then the editor and the search window are opened.
        firstBuild(QStringLiteral("Bøger"), {{QStringLiteral("Titel")}, {QStringLiteral("Forfatter")}});
        auto *editor = (m_ctx->openWindow(QStringLiteral("EDATA")));
        QVERIFY(m_ctx->openWindow(QStringLiteral("ESØG")));
        m_ctx->openWindow(QStringLiteral("EDATA"));
        // The editor's toolbar action, found by object name.
        QAction *rediger = editor->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->findChild<QAction *>(
            QStringLiteral("Rediger"));
        QCOMPARE(rediger->toolTip(), QStringLiteral("Redigér database"));
        rediger->trigger();
        // The wizard opened from the editor is not modal, so it is looked up among the top-level
        // widgets by its object name.
        QDialog *wizard = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("EWIZARD") && top->isVisible())
                wizard = qobject_cast<QDialog *>(top);
        QVERIFY(wizard);
        // No modal widget: the main window and the editor stay usable.
        QVERIFY(!QApplication::activeModalWidget());
        // A second wizard is not made: the open one comes forward.
        rediger->trigger();
        // Counts visible wizards after the second trigger; one shows that the open wizard was
        // reused.
        int wizards = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            wizards += top->objectName() == QLatin1String("EWIZARD") && top->isVisible() ? 1 : 0;
        QCOMPARE(wizards, 1);

        // The editor goes on working meanwhile.
        QMetaObject::invokeMethod(editor, "NewRecord");
        // A record made and saved while the wizard is open lands in EDATA.
        QTest::keyClicks(child(editor, QStringLiteral("FELT(1)")), QStringLiteral("Ny bog"));
        QMetaObject::invokeMethod(editor, "SaveRecord");
        QCOMPARE(m_db->count(QStringLiteral("EDATA"), QStringLiteral("FELT1 = 'Ny bog'")), 1);

        // The build is run on the open wizard itself, outside onModal, and still shows ECONFIRM.
        build(*wizard);
        QCOMPARE(m_confirmTexts.size(), 2);
        // Polls, since the editor and the search close after the build returns.
        QTRY_VERIFY(!window(QStringLiteral("EDATA")));
        QVERIFY(!window(QStringLiteral("ESØG")));
    }

    // A build from the main menu with the start menu closed opens it with the
    // own database's button; a report dialog on another collection's lists
    // keeps them.
    void buildReopensStartMenuAndLeavesOtherReports()
    {
        // Closing the start menu's MDI frame removes the start menu window.
        firstBuild(QStringLiteral("Bøger"), {{QStringLiteral("Titel")}});
        QWidget *menu = window(QStringLiteral("SMenu"));
        QVERIFY(menu);
        auto *frame = qobject_cast<QMdiSubWindow *>(menu->parentWidget());
        QVERIFY(frame);
        frame->close();
        QTRY_VERIFY(!window(QStringLiteral("SMenu")));
        // Opens the report dialog for the contact lists, a collection other than the own database.
        m_main->findChild<QAction *>(QStringLiteral("mnuViewTLFudskriv"))->trigger();
        QWidget *reports = window(QStringLiteral("SRAPPORT"));
        QVERIFY(reports);
        const QString contactsTitle = QStringLiteral("Fjordkisten: Udskrivningslister til Telefon & Adresse databasen");
        QCOMPARE(reports->windowTitle(), contactsTitle);
        auto *list = child<QListWidget>(reports, QStringLiteral("lstRAPPORT"));
        QVERIFY(list);
        // The list shown before the build, to compare after it.
        QStringList contactReports;
        for (int i = 0; i < list->count(); ++i)
            contactReports << list->item(i)->text();
        QVERIFY(contactReports.contains(QStringLiteral("Kontaktkort")));

        m_inWizard = [](QDialog &w) {
            auto *name = child(&w, QStringLiteral("DBNAVN"));
            name->clear();
            QTest::keyClicks(name, QStringLiteral("Plader"));
            build(w);
        };
        // The build from the main menu reopens the start menu with the own database's button under
        // the new name.
        openWizardFromMenu();
        QCOMPARE(m_confirmTexts.size(), 2);
        menu = window(QStringLiteral("SMenu"));
        QVERIFY(menu);
        auto *egen = child<QPushButton>(menu, QStringLiteral("cmdEgen"));
        QVERIFY(egen->isVisible());
        QCOMPARE(egen->toolTip(), QStringLiteral("Plader"));
        // The report dialog over the contact lists is the same window with the same caption, the
        // same context caption and the same list.
        QCOMPARE(window(QStringLiteral("SRAPPORT")), reports);
        QCOMPARE(reports->windowTitle(), contactsTitle);
        QCOMPARE(m_ctx->reportCaption, contactsTitle);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        QCOMPARE(shown, contactReports);
    }

    // The report dialog left open over the own database follows a new name.
    void reportDialogFollowsTheBuild()
    {
        firstBuild(QStringLiteral("Bøger"), {{QStringLiteral("Titel")}, {QStringLiteral("Forfatter")}});
        // The report dialog opened for the own database carries its name in the caption.
        m_main->findChild<QAction *>(QStringLiteral("mnuViewEgenUdskriv"))->trigger();
        QWidget *reports = window(QStringLiteral("SRAPPORT"));
        QVERIFY(reports);
        QCOMPARE(reports->windowTitle(), QStringLiteral("Fjordkisten: Udskrivningslister til Bøger databasen"));
        auto *sorts = child<QComboBox>(reports, QStringLiteral("cboSORT"));
        // Reads the sort choices in the order the combo box shows them.
        const auto sortNames = [sorts] {
            QStringList names;
            for (int i = 0; i < sorts->count(); ++i)
                names << sorts->itemText(i);
            return names;
        };
        // The two named fields give the two sort choices.
        QCOMPARE(sortNames(), QStringList({QStringLiteral("Forfatter"), QStringLiteral("Titel")}));

        m_inWizard = [](QDialog &w) {
            auto *name = child(&w, QStringLiteral("DBNAVN"));
            name->clear();
            QTest::keyClicks(name, QStringLiteral("Film"));
            auto *field1 = child(&w, QStringLiteral("FELT(1)"));
            field1->clear();
            QTest::keyClicks(field1, QStringLiteral("Navn"));
            build(w);
        };
        // The rebuild renames field 1 and the database; the open dialog's caption and sort choices
        // follow.
        openWizardFromMenu();
        QCOMPARE(m_confirmTexts.size(), 2);
        QCOMPARE(window(QStringLiteral("SRAPPORT")), reports);
        QCOMPARE(reports->windowTitle(), QStringLiteral("Fjordkisten: Udskrivningslister til Film databasen"));
        QCOMPARE(sortNames(), QStringList({QStringLiteral("Forfatter"), QStringLiteral("Navn")}));
        // Opening the dialog again from the menu keeps the new caption.
        m_main->findChild<QAction *>(QStringLiteral("mnuViewEgenUdskriv"))->trigger();
        QCOMPARE(reports->windowTitle(), QStringLiteral("Fjordkisten: Udskrivningslister til Film databasen"));
    }

    // The search window under the user's names.
    void searchByTheNames()
    {
        // Four named fields, one with an apostrophe, field 2 limited to 20 and field 4 to 4.
        firstBuild(QStringLiteral("Rejser"), {{QStringLiteral("By")}, {QStringLiteral("Land"), QStringLiteral("20")},
                                              {QStringLiteral("O'Brien")}, {QStringLiteral("År"), QStringLiteral("4")}});
        // The doubled quote stores O'Connell in SQL.
        m_db->exec(QStringLiteral("INSERT INTO EDATA (FELT1, FELT2, FELT3, FELT4) VALUES "
                                  "('Paris', 'Frankrig', 'Irsk pub', '1999'), ('Rom', 'Italien', 'Pizza', '2001'), "
                                  "('Dublin', 'Irland', 'O''Connell', '2004')"));
        auto *search = qobject_cast<ESOG *>(m_ctx->openWindow(QStringLiteral("ESØG")));
        QVERIFY(search);
        // Caption, labels and boxes follow the definition; there is no box for the unnamed field
        // 5.
        QCOMPARE(search->windowTitle(), QStringLiteral("Fjordkisten: Søg i Rejser"));
        QCOMPARE(child<QLabel>(search, QStringLiteral("lblFELT(3)"))->text(), QStringLiteral("&O'Brien"));
        QVERIFY(child(search, QStringLiteral("FELT(4)")));
        QVERIFY(!child(search, QStringLiteral("FELT(5)")));

        QLineEdit *land = child(search, QStringLiteral("FELT(2)"));
        // "fra" finds "Frankrig", so the match ignores case; Return runs the search.
        QTest::keyClicks(land, QStringLiteral("fra"));
        QTest::keyClick(land, Qt::Key_Return);
        GridModel *model = search->gridModel();
        QCOMPARE(model->resultRowCount(), 1);
        QCOMPARE(model->fieldValue(0, QStringLiteral("FELT2")).toString(), QStringLiteral("Frankrig"));
        // Grid column 2 is headed by field 2's name.
        QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Land"));

        land->clear();
        QLineEdit *obrien = child(search, QStringLiteral("FELT(3)"));
        // A criterion holding an apostrophe still finds the one record, Dublin.
        QTest::keyClicks(obrien, QStringLiteral("O'Con"));
        QTest::keyClick(obrien, Qt::Key_Return);
        QCOMPARE(model->resultRowCount(), 1);
        QCOMPARE(model->fieldValue(0, QStringLiteral("FELT1")).toString(), QStringLiteral("Dublin"));

        obrien->clear();
        // "i" in field 2 and "200" in field 4, sorted by option 2: Irland (2004) and Italien
        // (2001) match, Frankrig's 1999 does not, and Irland comes first by FELT2.
        QTest::keyClicks(land, QStringLiteral("i"));
        QTest::keyClicks(child(search, QStringLiteral("FELT(4)")), QStringLiteral("200"));
        // The click lands at (5, 5) inside the radio button.
        QTest::mouseClick(child<QWidget>(search, QStringLiteral("optSort(2)")), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(land, Qt::Key_Return);
        // lastQuery gives the query text as the window keeps it, with '*' around each criterion.
        QCOMPARE(search->lastQuery(), QStringLiteral("SELECT * FROM EDATA WHERE  FELT2 LIKE '*i*'AND FELT4 LIKE '*200*'"
                                                     " ORDER BY FELT2"));
        QCOMPARE(model->resultRowCount(), 2);
        QCOMPARE(model->fieldValue(0, QStringLiteral("FELT2")).toString(), QStringLiteral("Irland"));

        // "Vis data" opens the hit in the editor.
        search->grid()->setCurrentIndex(model->index(1, 1));
        // Row 1 of the sorted result is Italien, so the editor opens on Rom.
        search->ShowSelected();
        auto *editor = (window(QStringLiteral("EDATA")));
        QVERIFY(editor);
        QTRY_COMPARE(child(editor, QStringLiteral("FELT(1)"))->text(), QStringLiteral("Rom"));
    }

    // Widths by the maximum, the tab rule by the count of named fields, and
    // fields 9 to 12 passing the focus on to the page in front.
    void editorLayoutFollowsTheDefinition_data()
    {
        // Counts of named fields, and the page the editor shows once it has been activated.
        QTest::addColumn<int>("named");
        QTest::addColumn<int>("pageAfterActivation");
        QTest::newRow("three named") << 3 << 1;
        QTest::newRow("nine named") << 9 << 0;
    }
    // The definition is written straight to the settings, with no wizard: fields 1, 2 and 10, or 1
    // to 9, named "Felt" with the number, each with maxes[n - 1] as maximum.
    void editorLayoutFollowsTheDefinition()
    {
        QFETCH(int, named);
        QFETCH(int, pageAfterActivation);
        // Field 9's maximum of 0 is checked below against the same width as 50.
        const int maxes[] = {30, 10, 3, 50, 50, 50, 50, 50, 0, 50, 50, 50};
        const QList<int> numbers = named == 3 ? QList<int>{1, 2, 10} : QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        Settings::write("EDB", QStringLiteral("Oprettet"), QStringLiteral("True"));
        for (const int n : numbers) {
            Settings::write("EDB", QStringLiteral("NAVNFELT%1").arg(n), QStringLiteral("Felt%1").arg(n));
            Settings::write("EDB", QStringLiteral("MAXFELT%1").arg(n), QString::number(maxes[n - 1]));
        }
        m_db->exec(QStringLiteral("INSERT INTO EDATA (FELT1, FELT10) VALUES ('Første', 'Tiende')"));
        QWidget *editor = m_ctx->openWindow(QStringLiteral("EDATA"));
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        auto *tabs = child<QTabWidget>(editor, QStringLiteral("SSTab1"));
        // The first page's tab text is seven spaces.
        QCOMPARE(tabs->tabText(0), QStringLiteral("       "));
        QTRY_COMPARE(tabs->currentIndex(), pageAfterActivation);
        // A maximum of 30 gives 4095 twips, 10 gives 1500, 3 gives 800, and 0 gives the same 4095
        // as 50.
        QCOMPARE(child(editor, QStringLiteral("FELT(1)"))->width(), twipsX(4095));
        QCOMPARE(child(editor, QStringLiteral("FELT(2)"))->width(), twipsX(1500));
        if (named == 3) {
            QCOMPARE(child(editor, QStringLiteral("FELT(1)"))->text(), QStringLiteral("Første"));
            // Field 3 is unnamed in this row and so hidden.
            QVERIFY(!child(editor, QStringLiteral("FELT(3)"))->isVisibleTo(editor));
            // Field 10 is on page 0; with the note in front the focus goes on to it.
            tabs->setCurrentIndex(1);
            child(editor, QStringLiteral("FELT(10)"))->setFocus();
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("NOTER"));
            tabs->setCurrentIndex(0);
            child(editor, QStringLiteral("FELT(10)"))->setFocus();
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("FELT(10)"));
            QTRY_COMPARE(child(editor, QStringLiteral("FELT(10)"))->selectedText(), QStringLiteral("Tiende"));
        } else {
            // Only the nine-named row names fields 3 and 9.
            QCOMPARE(child(editor, QStringLiteral("FELT(3)"))->width(), twipsX(800));
            QCOMPARE(child(editor, QStringLiteral("FELT(9)"))->width(), twipsX(4095)); // 0: the column's 50
        }

        // A copy asks for field 1 by its name and keeps 50 characters.
        m_dialogs.answer(QString(60, u'k'));
        QMetaObject::invokeMethod(editor, "CopyRecord");
        QCOMPARE(m_dialogs.shown().last().text, QStringLiteral("Indtast nyt Felt1: "));
        // The copy stores 50 characters, not field 1's maximum of 30.
        QCOMPARE(m_db->count(QStringLiteral("EDATA"), QStringLiteral("FELT1 = '%1'").arg(QString(50, u'k'))), 1);
    }

    // The boxes of fields without a name are hidden but hold their values:
    // a save of the record and a copy of it keep them.
    void unnamedFieldsSurviveASave()
    {
        // Field 2 is left unnamed between two named fields; field 12 is unnamed as well.
        firstBuild(QStringLiteral("Bøger"), {{QStringLiteral("Titel")}, {}, {QStringLiteral("Forlag")}});
        // The record holds values in both unnamed fields.
        m_db->exec(QStringLiteral("INSERT INTO EDATA (FELT1, FELT2, FELT3, FELT12) "
                                  "VALUES ('Bog', 'skjult to', 'Gyldendal', 'skjult tolv')"));
        m_main->findChild<QAction *>(QStringLiteral("mnuViewEgenData"))->trigger();
        QWidget *editor = window(QStringLiteral("EDATA"));
        QVERIFY(editor && QTest::qWaitForWindowExposed(editor));
        // The unnamed fields' boxes exist but are hidden.
        QVERIFY(!child(editor, QStringLiteral("FELT(2)"))->isVisibleTo(editor));
        QVERIFY(!child(editor, QStringLiteral("FELT(12)"))->isVisibleTo(editor));
        QLineEdit *forlag = child(editor, QStringLiteral("FELT(3)"));
        forlag->setFocus();
        forlag->selectAll();
        QTest::keyClicks(forlag, QStringLiteral("Borgen"));
        // Saving through the main menu's Save item rewrites the record with the changed FELT3.
        test::trigger(m_main.get(), QStringLiteral("mnuFileSave"));
        const QString all = QStringLiteral("SELECT FELT1 || '|' || FELT2 || '|' || FELT3 || '|' || FELT12 FROM EDATA ");
        // The hidden FELT2 and FELT12 keep their values through the save.
        QCOMPARE(m_db->scalar(all + QStringLiteral("WHERE FELT1 = 'Bog'")).toString(),
                 QStringLiteral("Bog|skjult to|Borgen|skjult tolv"));

        // The answer to the copy's prompt for field 1.
        m_dialogs.answer(QStringLiteral("Bog 2"));
        test::trigger(editor, QStringLiteral("CopyRecord"));
        // The copy carries the hidden values over as well.
        QCOMPARE(m_db->scalar(all + QStringLiteral("WHERE FELT1 = 'Bog 2'")).toString(),
                 QStringLiteral("Bog 2|skjult to|Borgen|skjult tolv"));
        QVERIFY(m_dialogs.unexpected().isEmpty());
    }

    // A maximum length that is no whole number (a settings file edited by
    // hand) stops the window's load at the error dialog, with the window's
    // caption as the place: "Luk funktion" opens nothing; "Forsøg igen",
    // once the setting has been put right, lays the window out by it.
    void maxLengthThatIsNoNumber_data()
    {
        // The menu item, the window's name and caption, and field 2's expected box width in twips.
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("widthTwips"); // of field 2's box, its maximum being 20
        // A maximum of 20 gives the editor's box 3000 twips and the search's box 2200.
        QTest::newRow("editor") << "mnuViewEgenData" << "EDATA" << "Fjordkisten: Bøger" << 3000;
        QTest::newRow("search") << "mnuViewEgenSøg" << "ESØG" << "Fjordkisten: Søg i Bøger" << 2200;
    }
    // After a valid build the setting MAXFELT2 is overwritten with a word.
    void maxLengthThatIsNoNumber()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, widthTwips);
        firstBuild(QStringLiteral("Bøger"), {{QStringLiteral("Titel")}, {QStringLiteral("Forfatter"), QStringLiteral("20")}});
        Settings::write("EDB", QStringLiteral("MAXFELT2"), QStringLiteral("tyve"));
        // Resets the error hook when the test ends, whichever check stops it.
        const auto noHook = qScopeGuard([this] { m_dialogs.onError = nullptr; });

        // "Luk funktion" at the error dialog: no window opens, and the one error dialog has number
        // 13, the window's caption as place and a description naming the field, the setting and
        // its value.
        m_dialogs.answerError(ErrorAnswer::Close);
        m_main->findChild<QAction *>(menuItem)->trigger();
        QVERIFY(!window(name));
        QCOMPARE(m_dialogs.shown().size(), 1);
        const test::ScriptedDialogs::Shown &shown = m_dialogs.shown().first();
        QCOMPARE(shown.kind, QStringLiteral("error"));
        QCOMPARE(shown.error.number, 13);
        QCOMPARE(shown.error.place, caption);
        QCOMPARE(shown.error.description,
                 QStringLiteral("Max antal tegn for feltet \"Forfatter\" skal være et helt tal, men indstillingen "
                                "MAXFELT2 er \"tyve\". Ret det under \"Redigér database\"."));

        m_dialogs.clear();
        // The hook runs while the error dialog is up and puts the setting right before "Forsøg
        // igen" loads the window again.
        m_dialogs.onError = [](const ErrorReport &) {
            Settings::write("EDB", QStringLiteral("MAXFELT2"), QStringLiteral("20"));
        };
        m_dialogs.answerError(ErrorAnswer::Retry);
        m_main->findChild<QAction *>(menuItem)->trigger();
        QWidget *opened = window(name);
        QVERIFY(opened && QTest::qWaitForWindowExposed(opened));
        // Still only one error dialog: the retry loads without a second one.
        QCOMPARE(m_dialogs.shown().size(), 1);
        QCOMPARE(opened->windowTitle(), caption);
        QCOMPARE(child(opened, QStringLiteral("FELT(2)"))->width(), twipsX(widthTwips));
    }

    // The "..." of a search criterion asks for its field's own list, under
    // the field's name, without the typed text; the pick fills the box.
    void searchLookupsAreTheFieldsLists()
    {
        // Field 2 asks for a lookup and field 1 does not.
        firstBuild(QStringLiteral("Vin"), {{QStringLiteral("Navn")}, {QStringLiteral("Land"), QStringLiteral("20"), true}});
        // One list value for field 2's category and one for field 1's, so the lookup must offer
        // only its own field's list.
        m_db->exec(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) "
                                  "VALUES (1, 'EDATA2', 'Chile', ''), (1, 'EDATA1', 'Andet', '')"));
        m_main->findChild<QAction *>(QStringLiteral("mnuViewEgenSøg"))->trigger();
        auto *search = qobject_cast<ESOG *>(window(QStringLiteral("ESØG")));
        QVERIFY(search && QTest::qWaitForWindowExposed(search));
        // Only the field with a lookup gets a "..." button in the search window.
        QVERIFY(!child<QAbstractButton>(search, QStringLiteral("cmdFELT(1)")));
        auto *button = child<QAbstractButton>(search, QStringLiteral("cmdFELT(2)"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Hent værdi"));
        QLineEdit *land = child(search, QStringLiteral("FELT(2)"));
        // The typed "Chi" must not be passed to the lookup.
        QTest::keyClicks(land, QStringLiteral("Chi"));

        LookupRequest asked;
        QString lookupCaption;
        QStringList offered;
        // Queued before the click so it runs while the lookup is pending; with no lookup window it
        // only clears the category so the click can return.
        QTimer::singleShot(0, m_main.get(), [&] {
            auto *lookup = qobject_cast<SVALGBOX *>(window(QStringLiteral("SVALGBOX")));
            if (!lookup) {
                m_ctx->setLookupCategory(QString());
                return;
            }
            asked = m_ctx->lookup;
            lookupCaption = lookup->windowTitle();
            // Collects every offered value, then double-clicks the first to pick it.
            GridModel *rows = lookup->grid()->gridModel();
            for (int r = 0; r < rows->resultRowCount(); ++r)
                offered << rows->fieldValue(r, QStringLiteral("VALGALFA")).toString();
            test::doubleClickEntry(lookup->grid(), rows->index(0, rows->columnForField(QStringLiteral("VALGALFA"))));
            // Clears the category only if the pick has not already done so.
            if (!m_ctx->lookup.Category.isEmpty())
                m_ctx->setLookupCategory(QString());
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The request names the search window as caller, field 2's category and name, and no
        // value; the lookup window's caption holds the field's name.
        QCOMPARE(asked.Caller, QStringLiteral("ESØG"));
        QCOMPARE(asked.Category, QStringLiteral("EDATA2"));
        QCOMPARE(asked.Caption, QStringLiteral("Land"));
        QCOMPARE(asked.Value, QString());
        QCOMPARE(lookupCaption, QStringLiteral("Vælg Land"));
        QCOMPARE(offered, QStringList{QStringLiteral("Chile")});
        // The pick replaces the typed text in the box.
        QCOMPARE(land->text(), QStringLiteral("Chile"));
    }

    void searchShowsNamedFieldsOnly()
    {
        // Fields 1, 2 and 7 are named, with 3 to 6 left unnamed between them.
        firstBuild(QStringLiteral("Noget"), {{QStringLiteral("Et")}, {QStringLiteral("To")}, {}, {}, {}, {},
                                             {QStringLiteral("Syv")}});
        auto *search = qobject_cast<ESOG *>(m_ctx->openWindow(QStringLiteral("ESØG")));
        // The checks expect two boxes whose names begin with FELT and two sort options.
        QCOMPARE(search->findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^FELT"))).size(), 2);
        QCOMPARE(search->findChildren<QRadioButton *>(QRegularExpression(QStringLiteral("^optSort"))).size(), 2);
        int shown = 0;
        // Counts the grid columns not hidden; two are expected.
        for (int c = 0; c < search->gridModel()->columnCount(); ++c)
            shown += search->grid()->isColumnHidden(c) ? 0 : 1;
        QCOMPARE(shown, 2);
    }
};

// Creates the application and runs every private slot in order, each test function between init
// and cleanup.
QTEST_MAIN(TstOwnDb)
#include "tst_owndb.moc"
