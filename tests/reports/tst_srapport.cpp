// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the report dialog opened from the real windows and menus.

#include "appcontext.h"
#include "datagrid.h"
#include "gridmodel.h"
#include "guidrivers.h"
#include "recordset.h"
#include "editorwindows.h"
#include "mdihost.h"
#include "pdftarget.h"
#include "reportwindows.h"
#include "scripteddialogs.h"
#include "searchbase.h"
#include "searchwindows.h"
#include "settings.h"
#include "smain.h"
#include "srapport.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace fjk;
using fjk::test::PdfTarget;
using fjk::test::ScriptedDialogs;
using fjk::test::TestDb;

namespace {

const QString ContactsCaption = QStringLiteral("Fjordkisten: Udskrivningslister til Telefon & Adresse databasen");
const QString QuestionTitle = QStringLiteral("Fjordkisten: Udskiv kun aktuelle ?");
const QString QuestionText = QStringLiteral("Ønsker du kun at udskrive den aktuelle side i databasen tast 'Ja/Yes'.  "
                                            "Ønsker du at udskrive alle sider tast 'Nej/No'.");
// The contacts of the fixture by last name, the lists' own order (Danish letters last).
const QStringList Surnames = {"Andersen", "Zahle", "Ærø", "Østergaard", "Åberg"};

// Each collection's fixture: rows that every sort of its reports puts in an
// order of its own, so a sort on the wrong field cannot pass. Rows are told
// apart by a word every report of the collection prints.
struct SortCase
{
    // The sort's name exactly as the dialog's sort box lists it; printOrderFollowsEverySort_data
    // matches on this text.
    const char *sort;
    // The distinguishing words in the order the printed text must show them under this sort.
    QStringList order;
};
// One collection's rows, plus the expected order for every sort its reports offer.
struct CollectionFixture
{
    // The collection's name as stored in SRAPLIST.SYSTEMNAVN and as passed to openFor and
    // addFixture.
    const char *system;
    QStringList rows; // SQL inserts
    QList<SortCase> sorts;
};

// Built once, on first call, and shared by the data functions and addFixture. Each collection's
// rows are picked so that no two of its sorts give the same order, and the words in each order are
// ones every report of that collection prints. In MDATA the row with a NULL group and optGRUPPE 2
// prints under the mixed-artists text, so under Gruppe it falls between Abba and Gasolin.
const QList<CollectionFixture> &fixtures()
{
    // Contacts, worked through: Fornavn gives Birte Zahle, Carl Østergaard, Dorte Åberg, Erik
    // Andersen, Åse Ærø (Å after Æ and Ø). Postnr. 1000 to 5000 gives Østergaard, Ærø, Andersen,
    // Åberg, Zahle. Fødselsdato orders by year, so 1940 Åberg comes first. Fødselsdag orders by
    // day and month, so 01-01 Andersen comes first. The two date sorts therefore disagree.
    static const QList<CollectionFixture> all = {
        {"TDATA",
         {"INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, FODSELSDATO, VALGNAVN) VALUES "
          "('Erik', 'Andersen', 'Dalvej 4', '3000', '1980-01-01', 'TLFPOSTNR'), "
          "('Birte', 'Zahle', 'Cirkelvej 3', '5000', '1960-03-03', 'TLFPOSTNR'), "
          "('Åse', 'Ærø', 'Allégade 1', '2000', '1970-02-02', 'TLFPOSTNR'), "
          "('Carl', 'Østergaard', 'Egevej 5', '1000', '1950-04-04', 'TLFPOSTNR'), "
          "('Dorte', 'Åberg', 'Bredgade 2', '4000', '1940-05-05', 'TLFPOSTNR')"},
         {{"Fornavn", {"Zahle", "Østergaard", "Åberg", "Andersen", "Ærø"}},
          {"Efternavn", Surnames},
          {"Adresse", {"Ærø", "Åberg", "Zahle", "Andersen", "Østergaard"}},
          {"Postnr.", {"Østergaard", "Ærø", "Andersen", "Åberg", "Zahle"}},
          {"Fødselsdato", {"Åberg", "Østergaard", "Zahle", "Ærø", "Andersen"}},
          {"Fødselsdag", {"Andersen", "Ærø", "Zahle", "Østergaard", "Åberg"}}}},
        {"VDATA",
         {"INSERT INTO VFILM (TITEL, GENRE, INSTRUKTOR, NUMMER) VALUES "
          "('Amadeus', 'Komedie', 'Bergman', 4), ('Birdy', 'Western', 'Ahlberg', 2), "
          "('Casablanca', 'Action', 'Dreyer', 3), ('Ådalen', 'Drama', 'Christensen', 1)"},
         {{"Titel", {"Amadeus", "Birdy", "Casablanca", "Ådalen"}},
          {"Genre", {"Casablanca", "Ådalen", "Amadeus", "Birdy"}},
          {"Instruktør", {"Birdy", "Amadeus", "Ådalen", "Casablanca"}},
          {"Nummer", {"Ådalen", "Birdy", "Casablanca", "Amadeus"}}}},
        {"MDATA",
         // Mixed artists print as "Blandede kunstnere" and sort as printed.
         {"INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE, PRODUCENT, GENRE, NUMMER) VALUES "
          "('Anthem', 'Gasolin', 1, 'Frank', 'Jazz', 2), ('Blonde', 'Tv-2', 1, 'Carsten', 'Rock', 1), "
          "('Cirkus', 'Abba', 1, 'Erik', 'Pop', 4), ('Drømme', 'Kim Larsen', 1, 'Bjørn', 'Country', 5), "
          "('Ærlig', NULL, 2, 'Dorthe', 'Blues', 3)"},
         {{"Titel", {"Anthem", "Blonde", "Cirkus", "Drømme", "Ærlig"}},
          {"Gruppe", {"Cirkus", "Ærlig", "Anthem", "Drømme", "Blonde"}},
          {"Producent", {"Drømme", "Blonde", "Ærlig", "Cirkus", "Anthem"}},
          {"Genre", {"Ærlig", "Drømme", "Anthem", "Cirkus", "Blonde"}},
          {"Nummer", {"Blonde", "Anthem", "Ærlig", "Cirkus", "Drømme"}}}},
        {"PSDATA",
         {"INSERT INTO PPROGSPIL (optTYPE, TITEL, GENRE, PRODUCENT, MEDIE, NUMMER) VALUES "
          "(1, 'Atlas', 'Geografi', 'Borland', 'USB', 4), (2, 'Bogholder', 'Regnskab', 'Microsoft', 'CD', 3), "
          "(1, 'Civilization', 'Strategi', 'Activision', 'DVD', 2), (1, 'Doom', 'Action', 'Id', 'Diskette', 5), "
          "(1, 'Ørnen', 'Eventyr', 'Corel', 'Zip', 1)"},
         {{"Titel", {"Atlas", "Bogholder", "Civilization", "Doom", "Ørnen"}},
          {"Genre", {"Doom", "Ørnen", "Atlas", "Bogholder", "Civilization"}},
          {"Producent", {"Civilization", "Atlas", "Ørnen", "Doom", "Bogholder"}},
          {"Medie", {"Bogholder", "Doom", "Civilization", "Atlas", "Ørnen"}},
          {"Nummer", {"Ørnen", "Civilization", "Bogholder", "Atlas", "Doom"}}}},
        {"BDATA",
         {"INSERT INTO BBILLEDGRUPPE (NAVN, MEDIE, OPLOSNING) VALUES ('Bryllup', 'Harddisk', '640 x 480'), "
          "('Ferie', 'USB', '1024 x 768'), ('Ørsted', 'CD', '2048 x 1536')"},
         {{"Titel", {"Bryllup", "Ferie", "Ørsted"}},
          {"Medie", {"Ørsted", "Bryllup", "Ferie"}},
          {"Opløsning", {"Ferie", "Ørsted", "Bryllup"}}}},
        {"EDATA",
         {"INSERT INTO EDATA (FELT1, FELT2, FELT3, FELT4, FELT5) VALUES "
          "('Barolo', 'Chile', '2005', 'Riesling', '100'), ('Chianti', 'Danmark', '1990', 'Nebbiolo', '400'), "
          "('Rioja', 'Argentina', '1995', 'Syrah', '300'), ('Tokaj', 'Bulgarien', '2000', 'Merlot', '200')"},
         {{"Felt 1", {"Barolo", "Chianti", "Rioja", "Tokaj"}},
          {"Felt 2", {"Rioja", "Tokaj", "Barolo", "Chianti"}},
          {"Felt 3", {"Chianti", "Rioja", "Tokaj", "Barolo"}},
          {"Felt 4", {"Tokaj", "Chianti", "Barolo", "Rioja"}},
          {"Felt 5", {"Barolo", "Tokaj", "Rioja", "Chianti"}}}},
    };
    return all;
}

// Linear search by name. An unknown collection aborts the whole run through qFatal rather than
// failing one test, since there is no fixture to return.
const CollectionFixture &fixtureOf(const QString &system)
{
    for (const CollectionFixture &f : fixtures())
        if (system == QLatin1String(f.system))
            return f;
    qFatal("no fixture for %s", qPrintable(system));
}

// A caption for the dialog; these tests look at what it prints.
QString captionOf(const QString &system)
{
    // Only the prefix is fixed; the collection name is appended as given, e.g. "TDATA", not a
    // display name.
    return QStringLiteral("Fjordkisten: Udskrivningslister til ") + system;
}

// Wraps text as an SQL string literal, doubling each single quote, so O'Neil becomes 'O''Neil'.
// Used wherever report names or long note text go into a query.
QString sqlText(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

// Each test builds the dialog either through the real windows (openFrom, or the main window's
// menus) or straight through the window host with a collection set on the context (openFor).
// Prints land in a PdfTarget, whose jobs and files are then read back as text or as positioned
// words.
class tst_SRAPPORT : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before and cleanup after every test function and every data row. Each case
    // therefore starts from reset settings, a fresh database and fresh windows.
    void init();
    void cleanup();

    void entryPointsThroughTheMenus();
    void ctrlPFromEditorAndDialog();
    void printOrderFollowsEverySort_data();
    void printOrderFollowsEverySort();
    void defaultSortIsPreselected_data();
    void defaultSortIsPreselected();
    void noDefaultSortPrintsTheListsOwnOrder();
    void checksFollowTheQuestion_data();
    void checksFollowTheQuestion();
    void labelMarginsTooLarge();
    void currentRecordOnly_data();
    void currentRecordOnly();
    void noCurrentRecord();
    void musicCardCarriesSongs();
    void copiesAndPrinterReachTheTarget();
    void landscapeKeepsItsOwnMargins();
    void marginTwips_data();
    void marginTwips();
    void marginsKeepWordsOut();
    void badInput_data();
    void badInput();
    void previewKeepsTheChoice();
    void ownDatabaseSortById();
    void faultsAreNamed_data();
    void faultsAreNamed();
    void noReportSelectedPrintsNothing();
    void noPrinterInstalled();
    void longNotesPrintWhole_data();
    void longNotesPrintWhole();
    void pdfNameWithoutSuffix_data();
    void pdfNameWithoutSuffix();

private:
    // The overload without an argument loads the contacts fixture, which most tests use.
    void addFixture();
    void addFixture(const QString &system);
    SRAPPORT *openFrom(const QString &window);
    SRAPPORT *openFor(const QString &system, const QString &caption);
    void choose(SRAPPORT *w, const QString &report);
    void chooseSort(SRAPPORT *w, const QString &sort);
    void trigger(QWidget *w, const QString &key);
    void type(QWidget *w, const QString &box, const QString &text);
    QStringList reportNames(SRAPPORT *w) const;
    QString savePdf(SRAPPORT *w);
    QStringList surnamesIn(const QString &text) const;
    static QStringList inOrder(const QString &text, const QStringList &words);

    // Built in init in dependency order. The context refers to the database and the dialogs, and
    // the host refers to the context, the registry and the MDI area, so cleanup releases them the
    // other way round.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<PdfTarget> m_target;
    std::unique_ptr<WindowRegistry> m_registry;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<MdiHost> m_host;
    // One temporary folder serves the whole run. m_saved is never reset, so every PDF that savePdf
    // writes, across all tests, gets its own name.
    QTemporaryDir m_out;
    int m_saved = 0;
};

void tst_SRAPPORT::init()
{
    // Settings are reset first, so values written by an earlier test (margins, database name,
    // field names) cannot reach this one.
    fjk::test::resetSettings();
    m_db = std::make_unique<TestDb>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_ctx = std::make_unique<AppContext>(m_db->db(), *m_dialogs);
    m_ctx->programFolder = QStringLiteral(FJK_DATA_DIR);
    m_target = std::make_unique<PdfTarget>();
    m_registry = std::make_unique<WindowRegistry>();
    registerEditorWindows(*m_registry);
    registerSearchWindows(*m_registry);
    // The report windows get the PdfTarget, so prints, previews and PDF saves are recorded in
    // m_target and never reach a real printer.
    registerReportWindows(*m_registry, m_target.get());
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1400, 1000);
    // The host opens every window as a subwindow of m_area. The area is shown and waited on until
    // it is active, so keyboard shortcuts and focus in the tests reach it.
    m_host = std::make_unique<MdiHost>(*m_ctx, *m_registry, m_area.get());
    m_area->show();
    m_area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
}

void tst_SRAPPORT::cleanup()
{
    // Any dialog the program showed without a scripted answer counts as a failure. This is checked
    // before teardown, while the list still exists.
    QVERIFY2(m_dialogs->unexpected().isEmpty(), qPrintable(m_dialogs->unexpected().join(QLatin1Char('\n'))));
    // m_area is null after entryPointsThroughTheMenus, which drops it in favour of the main
    // window's own area.
    if (m_area)
        m_area->closeAllSubWindows();
    // The host goes before the area it was given, and the context goes before the dialogs and
    // database it refers to.
    m_host.reset();
    m_area.reset();
    m_ctx.reset();
    m_target.reset();
    m_dialogs.reset();
    m_db.reset();
    // A modal widget left open here would block every later test.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_SRAPPORT::addFixture()
{
    addFixture(QStringLiteral("TDATA"));
}

void tst_SRAPPORT::addFixture(const QString &system)
{
    for (const QString &insert : fixtureOf(system).rows)
        m_db->exec(insert);
    // The own database takes its title and field names from settings: database name "Vin" and
    // fields "Felt 1" to "Felt 5". The EDATA sort names in fixtures() match these.
    if (system == QLatin1String("EDATA")) {
        Settings::write(Settings::DbNavn, QStringLiteral("Vin"));
        for (int i = 1; i <= 5; ++i)
            Settings::write("EDB", QStringLiteral("NAVNFELT%1").arg(i), QStringLiteral("Felt %1").arg(i));
    }
}

SRAPPORT *tst_SRAPPORT::openFrom(const QString &window)
{
    QWidget *w = m_host->open(window);
    // The window finishes placing itself before the user gets at it.
    QCoreApplication::processEvents();
    // PrintReport is called by name through the meta-object system, as the window's print command
    // would call it. A window that is not open, or that has no such invokable, makes openFrom
    // return null.
    if (!w || !QMetaObject::invokeMethod(w, "PrintReport"))
        return nullptr;
    // The dialog is looked up in the host afterwards. The wait of up to three seconds lets it
    // become the active subwindow, which keyboard tests need; a null return means one of these
    // steps did not happen.
    auto *dialog = qobject_cast<SRAPPORT *>(m_host->find(QStringLiteral("SRAPPORT")));
    if (dialog && !QTest::qWaitFor([&] { return m_host->activeChild() == dialog; }, 3000))
        return nullptr;
    return dialog;
}

SRAPPORT *tst_SRAPPORT::openFor(const QString &system, const QString &caption)
{
    // collectionByEditor maps the editor window's name to its collection description. Both context
    // fields are set before the open, and the tests then expect this caption and this collection's
    // reports in the dialog.
    m_ctx->reportSystem = collectionByEditor(system);
    m_ctx->reportCaption = caption;
    return qobject_cast<SRAPPORT *>(m_host->open(QStringLiteral("SRAPPORT")));
}

void tst_SRAPPORT::choose(SRAPPORT *w, const QString &report)
{
    // Selects with a real mouse click rather than setCurrentRow, so the dialog reacts as it would
    // to a user's choice. The report name must match exactly one item.
    auto *list = w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"));
    QVERIFY(list);
    const QList<QListWidgetItem *> items = list->findItems(report, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(report));
    // Scrolling first makes the item's rectangle visible and non-empty; an item out of view would
    // give an empty rect, and the click would miss it.
    list->scrollToItem(items.first());
    const QRect rect = list->visualItemRect(items.first());
    QVERIFY(!rect.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(list->currentItem()->text(), report);
}

void tst_SRAPPORT::chooseSort(SRAPPORT *w, const QString &sort)
{
    // findText matches the whole visible text, so a sort the box does not offer gives -1 and fails
    // with the sort's name.
    auto *combo = w->findChild<QComboBox *>(QStringLiteral("cboSORT"));
    const int index = combo->findText(sort);
    QVERIFY2(index >= 0, qPrintable(sort));
    // The combo gets the focus before the change, as it would when the user picks an entry.
    combo->setFocus();
    combo->setCurrentIndex(index);
}

void tst_SRAPPORT::trigger(QWidget *w, const QString &key)
{
    // Actions are found by object name in the toolbar named Toolbar1, e.g. "Print", "Pdf", "Søg"
    // or "Open". A key that matches no action fails the test with the key as the message.
    auto *toolbar = w->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    for (QAction *a : toolbar->actions())
        if (a->objectName() == key) {
            a->trigger();
            return;
        }
    QFAIL(qPrintable(key));
}

void tst_SRAPPORT::type(QWidget *w, const QString &box, const QString &text)
{
    // Clears the box with select-all and Delete, then types key by key, so the box's own key
    // handling sees every character; an empty text leaves the box empty. Typing "3x" into the
    // copies box this way ends in 3 copies (see copiesAndPrinterReachTheTarget).
    auto *edit = w->findChild<QLineEdit *>(box);
    QVERIFY2(edit, qPrintable(box));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

QStringList tst_SRAPPORT::reportNames(SRAPPORT *w) const
{
    QStringList out;
    // The list's items in display order, which entryPointsThroughTheMenus compares with SRAPLIST
    // ordered by RAPPORTNAVN.
    auto *list = w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"));
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QString tst_SRAPPORT::savePdf(SRAPPORT *w)
{
    // The path is scripted before the Pdf action, so the save dialog returns it. The pre-increment
    // makes the first file rapport1.pdf.
    const QString file = m_out.filePath(QStringLiteral("rapport%1.pdf").arg(++m_saved));
    m_dialogs->answer(file);
    trigger(w, QStringLiteral("Pdf"));
    return file;
}

QStringList tst_SRAPPORT::surnamesIn(const QString &text) const
{
    // The fixture contacts' surnames as they appear in the printed text, in print order.
    return inOrder(text, Surnames);
}

// The words found in the text, in the order they first appear there.
QStringList tst_SRAPPORT::inOrder(const QString &text, const QStringList &words)
{
    // Pairs of position and word. Only the first occurrence of each word counts, and absent words
    // are left out, so a row that did not print shows up as a shorter list. For "Zahle ...
    // Andersen", the pairs sort by position and the result is Zahle, Andersen.
    QList<QPair<qsizetype, QString>> found;
    for (const QString &word : words) {
        const qsizetype at = text.indexOf(word);
        if (at >= 0)
            found.append({at, word});
    }
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto &f : found)
        out << f.second;
    return out;
}

// The six "&Udskrivning" items: each opens the dialog with its caption and
// exactly its collection's reports; Ctrl+P then prints the selected one.
void tst_SRAPPORT::entryPointsThroughTheMenus()
{
    // Set before SMain exists. With DbNavn set to "Vin", the own-database entry's caption ends in
    // "Vin databasen".
    Settings::write(Settings::ShowMenu, QStringLiteral("False"));
    Settings::write(Settings::DbNavn, QStringLiteral("Vin"));
    // The main window brings its own host and MDI area, so the fixture's are released here;
    // cleanup copes with m_area being null.
    m_host.reset();
    m_area.reset();
    SMain main(*m_ctx, *m_registry);
    main.resize(1200, 900);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    struct Entry
    {
        const char *item;
        const char *system;
        QString caption;
    };
    const Entry entries[] = {
        {"mnuViewTLFudskriv", "TDATA", ContactsCaption},
        {"mnuViewVidefilmUdskriv", "VDATA", QStringLiteral("Fjordkisten: Udskrivningslister til Videofilm databasen")},
        {"mnuViewMusikUdskriv", "MDATA", QStringLiteral("Fjordkisten: Udskrivningslister til Musik databasen")},
        {"mnuViewSpilProgramUdskriv", "PSDATA",
         QStringLiteral("Fjordkisten: Udskrivningslister til Program & spil databasen")},
        {"mnuViewBilledeUdskriv", "BDATA", QStringLiteral("Fjordkisten: Udskrivningslister til Billede databasen")},
        {"mnuViewEgenUdskriv", "EDATA", QStringLiteral("Fjordkisten: Udskrivningslister til Vin databasen")},
    };
    // For each menu item the dialog must become the active child and carry the collection's
    // caption. It must list exactly the collection's reports from SRAPLIST with the first one
    // selected, and have every control named and reachable.
    for (const Entry &e : entries) {
        auto *item = main.findChild<QAction *>(QString::fromLatin1(e.item));
        QVERIFY2(item, e.item);
        item->trigger();
        auto *w = qobject_cast<SRAPPORT *>(main.host().activeChild());
        QVERIFY2(w, e.item);
        QCOMPARE(w->windowTitle(), e.caption);
        QStringList expected;
        for (Snapshot s(m_db->db(), QStringLiteral("SELECT RAPPORTNAVN FROM SRAPLIST WHERE SYSTEMNAVN = '%1' "
                                                   "ORDER BY RAPPORTNAVN")
                                        .arg(QLatin1String(e.system)));
             !s.eof(); s.moveNext())
            expected << s.value(0).toString();
        QVERIFY(!expected.isEmpty());
        QCOMPARE(reportNames(w), expected);
        QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"))->currentRow(), 0);
        const QStringList faults = test::unnamedControls(w) + test::unreachableControls(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));

        // Ctrl+P with the dialog active prints its selected report (all records).
        const qsizetype before = m_target->jobs.size();
        // A report whose SRAPLIST row has UDVALG = 1 asks whether to print only the current
        // record. No is scripted for it, so all records print, as Ctrl+P must do for the first
        // report in the list.
        const bool asks = m_db->count(QStringLiteral("SRAPLIST"), QStringLiteral("SYSTEMNAVN = '%1' AND RAPPORTNAVN = %2 "
                                                                                 "AND UDVALG = 1")
                                                                      .arg(QLatin1String(e.system), sqlText(expected.first())))
                          > 0;
        if (asks)
            m_dialogs->answerYesNoCancel(YesNoCancel::No);
        // The key goes to the main window, not to the dialog; the shortcut must still reach the
        // active dialog and add exactly one print job.
        QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_target->jobs.size(), before + 1);
        QCOMPARE(m_target->jobs.last().kind, QStringLiteral("print"));
    }
    main.mdiArea()->closeAllSubWindows();
    m_dialogs->answer(true); // "Skal Fjordkisten afsluttes"
    main.close();
}

// Print in an editor and in a search window opens the dialog for their collection.
void tst_SRAPPORT::ctrlPFromEditorAndDialog()
{
    addFixture();
    // Gives the music editor a record to stand on.
    m_db->exec(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE) VALUES ('Titel', 'Gruppe', 1)"));
    // TSØG is the contacts search window, so it maps to Contacts just as TDATA does; MDATA maps to
    // Music.
    for (const QString &window : {QStringLiteral("TDATA"), QStringLiteral("TSØG"), QStringLiteral("MDATA")}) {
        SRAPPORT *w = openFrom(window);
        // On failure the message names the window, the editor of the collection set on the
        // context, the active child's name and every dialog text shown, so it is clear which step
        // stopped.
        QVERIFY2(w, qPrintable(window + QLatin1Char(' ') + (m_ctx->reportSystem ? m_ctx->reportSystem->editorWindow : QString()) + QLatin1Char(' ')
                               + (m_host->activeChild() ? m_host->activeChild()->objectName() : QString())
                               + m_dialogs->texts().join(u'|')));
        QCOMPARE(m_ctx->reportSystem, &describe(window == QLatin1String("MDATA") ? Collection::Music : Collection::Contacts));
        QCOMPARE(w->windowTitle(), m_ctx->reportCaption);
        QVERIFY(!reportNames(w).isEmpty());
    }
    // Back from another window the first report is selected again.
    SRAPPORT *w = openFrom(QStringLiteral("TDATA"));
    // Telefonliste sorts after the other contact reports, so it is not row 0. After switching to
    // the editor and reopening the dialog, row 0 and portrait orientation must be back.
    choose(w, QStringLiteral("Telefonliste"));
    m_host->open(QStringLiteral("TDATA"));
    m_host->open(QStringLiteral("SRAPPORT"));
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"))->currentRow(), 0);
    QCOMPARE(w->findChild<QRadioButton *>(QStringLiteral("optUdskriftsretning1"))->isChecked(), true);
}

// Every report under every sort it offers prints its rows in that sort's
// order, checked on the printed text.
void tst_SRAPPORT::printOrderFollowsEverySort_data()
{
    // One row per report and offered sort. offered is the full list the report's sort box must
    // show, in that order.
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("offered"); // the sorts the report offers
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("order");
    struct Report
    {
        const char *system;
        const char *name;
        QStringList sorts;
    };
    // Each list is in alphabetical order, which is the order the sort box is expected to show.
    const QStringList contacts{"Adresse", "Efternavn", "Fornavn", "Fødselsdato", "Postnr."};
    const QStringList films{"Genre", "Instruktør", "Nummer", "Titel"};
    const QStringList music{"Genre", "Gruppe", "Nummer", "Producent", "Titel"};
    const QStringList programs{"Genre", "Medie", "Nummer", "Producent", "Titel"};
    const QStringList pictures{"Medie", "Opløsning", "Titel"};
    const QStringList own{"Felt 1", "Felt 2", "Felt 3", "Felt 4", "Felt 5"};
    const Report reports[] = {
        {"TDATA", "Telefonliste", contacts},
        {"TDATA", "Adresseliste med alle oplysninger", contacts},
        {"TDATA", "Kontaktkort", contacts},
        {"TDATA", "Adresseetiketter", contacts},
        {"TDATA", "Fødselsdagsliste", {"Fødselsdag"}},
        {"VDATA", "Videoliste", films},
        {"VDATA", "Videofilm med alle oplysninger", films},
        {"VDATA", "Videokort med skuespillere", films},
        {"MDATA", "Musikliste", music},
        {"MDATA", "Musik med alle oplysninger", music},
        {"MDATA", "Musikkort med sange og solister", music},
        {"PSDATA", "Program- og spilliste", programs},
        {"PSDATA", "Programmer og spil med alle oplysninger", programs},
        {"PSDATA", "Program- og spilkort", programs},
        {"BDATA", "Billedliste", pictures},
        {"BDATA", "Billedgrupper med alle oplysninger", pictures},
        {"BDATA", "Billedkort med billeder", pictures},
        {"EDATA", "Liste", {"Felt 1", "Felt 2"}},
        {"EDATA", "Liste med alle felter", own},
        {"EDATA", "Kort", own},
    };
    // For each offered sort, the expected order is taken from the collection's fixture by name. A
    // sort the fixture lacks leaves order empty, which the test function rejects. Row names read
    // like "Telefonliste, Adresse".
    for (const Report &r : reports)
        for (const QString &sort : r.sorts) {
            QStringList order;
            for (const SortCase &c : fixtureOf(QLatin1String(r.system)).sorts)
                if (sort == QString::fromUtf8(c.sort))
                    order = c.order;
            QTest::addRow("%s, %s", r.name, qPrintable(sort))
                << QString::fromLatin1(r.system) << QString::fromUtf8(r.name) << r.sorts << sort << order;
        }
}

void tst_SRAPPORT::printOrderFollowsEverySort()
{
    QFETCH(QString, system);
    QFETCH(QString, report);
    QFETCH(QStringList, offered);
    QFETCH(QString, sort);
    QFETCH(QStringList, order);
    QVERIFY2(!order.isEmpty(), "the fixture has no order for this sort");
    addFixture(system);
    SRAPPORT *w = openFor(system, captionOf(system));
    choose(w, report);
    auto *combo = w->findChild<QComboBox *>(QStringLiteral("cboSORT"));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The sort box must list exactly the offered sorts, in order, before one is chosen.
    QCOMPARE(items, offered);
    chooseSort(w, sort);
    // Reports that ask the current-record question get No, so every fixture row is printed.
    if (m_db->count(QStringLiteral("SRAPLIST"), QStringLiteral("RAPPORTNAVN = %1 AND UDVALG = 1").arg(sqlText(report))))
        m_dialogs->answerYesNoCancel(YesNoCancel::No);
    const QString text = test::pdfText(savePdf(w));
    // inOrder keeps only the words it finds, so equality demands that every row printed and in the
    // sort's order. For example, Postnr. on contacts must show Østergaard (1000) before Ærø
    // (2000).
    QCOMPARE(inOrder(text, order), order);
}

void tst_SRAPPORT::defaultSortIsPreselected_data()
{
    QTest::addColumn<QString>("system");
    // One row per collection, named after it.
    for (const CollectionFixture &f : fixtures())
        QTest::newRow(f.system) << QString::fromLatin1(f.system);
}

// Each report of the collection, chosen with the mouse, comes with its
// default sort chosen.
void tst_SRAPPORT::defaultSortIsPreselected()
{
    QFETCH(QString, system);
    // No fixture rows are loaded; only the report catalogue is needed.
    SRAPPORT *w = openFor(system, captionOf(system));
    const QStringList reports = reportNames(w);
    QVERIFY(!reports.isEmpty());
    for (const QString &report : reports) {
        choose(w, report);
        // The expected default is the SRAPSORT row joined to the report with DEFAULTSORT = 1. When
        // there is no such row, the string is empty and the test fails with the report's name.
        const QString expected =
            m_db->scalar(QStringLiteral("SELECT SORTERING FROM SRAPSORT JOIN SRAPLIST ON SRAPLIST.RAPPORTID = "
                                        "SRAPSORT.RAPPORTID WHERE RAPPORTNAVN = %1 AND DEFAULTSORT = 1")
                             .arg(sqlText(report)))
                .toString();
        QVERIFY2(!expected.isEmpty(), qPrintable(report));
        QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cboSORT"))->currentText(), expected);
    }
}

// Without a default sort none is chosen, and the list prints in its own order.
void tst_SRAPPORT::noDefaultSortPrintsTheListsOwnOrder()
{
    addFixture();
    // Report 1's defaults are cleared; the Telefonliste steps below check the effect.
    m_db->exec(QStringLiteral("UPDATE SRAPSORT SET DEFAULTSORT = 0 WHERE RAPPORTID = 1"));
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    // Another report is chosen first and switched to Adresse, so a sort carried over from it would
    // show up.
    choose(w, QStringLiteral("Adresseliste med alle oplysninger"));
    auto *combo = w->findChild<QComboBox *>(QStringLiteral("cboSORT"));
    QCOMPARE(combo->currentText(), QStringLiteral("Efternavn"));
    chooseSort(w, QStringLiteral("Adresse"));
    choose(w, QStringLiteral("Telefonliste"));
    // All five contact sorts remain offered, but index -1 and empty text show that none is chosen.
    QCOMPARE(combo->count(), 5);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), QString());
    // With no sort, the print follows the list's own order, which is Surnames.
    QCOMPARE(surnamesIn(test::pdfText(savePdf(w))), Surnames);
}

// The order of the print: the question first, then a report without a file
// stops without a word, and only then are copies and margins looked at.
void tst_SRAPPORT::checksFollowTheQuestion_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("noFile");
    QTest::addColumn<QString>("box"); // emptied; none: all good
    QTest::addColumn<int>("answer");  // to the question, when asked
    QTest::addColumn<QStringList>("shown");
    const QString notNumber = QStringLiteral("Feltet \"%1\" må kun indeholde tal.");
    // Telefonliste asks no question, so with its file name cleared it stops at once. The bad
    // margin or copies box then gives no message and no dialog at all.
    QTest::newRow("no file, bad margin") << "Telefonliste" << true << "MVENSTRE" << 0 << QStringList{};
    QTest::newRow("no file, bad copies") << "Telefonliste" << true << "ANTALKOPIER" << 0 << QStringList{};
    // Kontaktkort asks its question first even without a file. After the question nothing more
    // shows, not even for the emptied bottom margin.
    QTest::newRow("no file, asked first") << "Kontaktkort" << true << "MBUND" << int(YesNoCancel::No)
                                          << QStringList{"question3"};
    // Ja with current key 0 would otherwise lead to the no-record message. Here the missing file
    // stops the print first, so only the question shows.
    QTest::newRow("no file, Ja without a record") << "Kontaktkort" << true << "" << int(YesNoCancel::Yes)
                                                  << QStringList{"question3"};
    // With a file, the number check comes after the question: first question3, then the message
    // naming the box.
    QTest::newRow("question before margins") << "Kontaktkort" << false << "MHOJRE" << int(YesNoCancel::No)
                                             << QStringList{"question3", notNumber.arg(QStringLiteral("Højre"))};
    QTest::newRow("question before copies") << "Kontaktkort" << false << "ANTALKOPIER" << int(YesNoCancel::No)
                                            << QStringList{"question3", notNumber.arg(QStringLiteral("Antal kopier"))};
    // Cancel ends the print before the emptied top margin is looked at.
    QTest::newRow("cancelled, nothing more") << "Kontaktkort" << false << "MTOP" << int(YesNoCancel::Cancel)
                                             << QStringList{"question3"};
}

void tst_SRAPPORT::checksFollowTheQuestion()
{
    QFETCH(QString, report);
    QFETCH(bool, noFile);
    QFETCH(QString, box);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    addFixture();
    // An empty FILNAVN sets up a report that has no layout file.
    if (noFile)
        m_db->exec(QStringLiteral("UPDATE SRAPLIST SET FILNAVN = '' WHERE RAPPORTNAVN = %1").arg(sqlText(report)));
    // Key 0 for contacts, so there is no current record.
    m_ctx->setCurrentKey(Collection::Contacts, 0);
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    choose(w, report);
    // An empty box name leaves every box valid.
    if (!box.isEmpty())
        type(w, box, QString());
    // The answer is scripted only when the question is expected. An unexpected question would then
    // show up in cleanup's check.
    if (shown.contains(QLatin1String("question3")))
        m_dialogs->answerYesNoCancel(static_cast<YesNoCancel>(answer));
    trigger(w, QStringLiteral("Print"));
    QStringList seen;
    // Messages are recorded by their text and other dialogs by their kind, so seen mixes both,
    // e.g. "question3" followed by the message for Højre.
    for (const ScriptedDialogs::Shown &s : m_dialogs->shown())
        seen << (s.kind == QLatin1String("message") ? s.text : s.kind);
    QCOMPARE(seen, shown);
    if (shown.contains(QLatin1String("question3")))
        QCOMPARE(m_dialogs->shown().first().text, QuestionText);
    // No row of this table may produce a job.
    QVERIFY(m_target->jobs.isEmpty());
}

// Margins that leave a label no room for its text are refused with a message,
// and nothing is printed.
void tst_SRAPPORT::labelMarginsTooLarge()
{
    addFixture();
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    choose(w, QStringLiteral("Adresseetiketter"));
    // A left margin of 8 cm on the label sheet leaves some label no room. The refusal is the only
    // dialog, and no job is made.
    type(w, QStringLiteral("MVENSTRE"), QStringLiteral("8"));
    trigger(w, QStringLiteral("Print"));
    QVERIFY(m_target->jobs.isEmpty());
    QCOMPARE(m_dialogs->texts(),
             QStringList{QStringLiteral("Margenerne er for store til etiketterne: der er ikke plads til teksten på "
                                        "alle etiketter på arket.")});
    // Within the sheet's room it prints.
    type(w, QStringLiteral("MVENSTRE"), QStringLiteral("1"));
    trigger(w, QStringLiteral("Print"));
    QCOMPARE(m_target->jobs.size(), 1);
    // With the 1 cm margin, all five contacts print on the labels.
    QCOMPARE(surnamesIn(test::pdfText(m_target->jobs.first().file)), Surnames);
}

void tst_SRAPPORT::currentRecordOnly_data()
{
    // Each row gives where the dialog comes from, the answer to the current-record question and
    // the surnames expected. Ja prints only the current contact, Nej prints all five, and Annuller
    // prints nothing.
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("printed"); // surnames; empty = nothing printed
    QTest::newRow("editor, Ja") << QStringLiteral("TDATA") << int(YesNoCancel::Yes) << QStringList{"Andersen"};
    QTest::newRow("editor, Nej") << QStringLiteral("TDATA") << int(YesNoCancel::No) << Surnames;
    QTest::newRow("editor, Annuller") << QStringLiteral("TDATA") << int(YesNoCancel::Cancel) << QStringList{};
    QTest::newRow("search, Ja") << QStringLiteral("TSØG") << int(YesNoCancel::Yes) << QStringList{"Zahle"};
    QTest::newRow("search, Nej") << QStringLiteral("TSØG") << int(YesNoCancel::No) << Surnames;
}

void tst_SRAPPORT::currentRecordOnly()
{
    QFETCH(QString, from);
    QFETCH(int, answer);
    QFETCH(QStringList, printed);
    addFixture();
    if (from == QLatin1String("TDATA")) {
        // The editor lists by first name: the fourth is Erik Andersen.
        QWidget *editor = m_host->open(QStringLiteral("TDATA"));
        // Three MoveNext calls from the first record; QTRY_COMPARE waits until the editor shows
        // Andersen.
        for (int i = 0; i < 3; ++i)
            QVERIFY(QMetaObject::invokeMethod(editor, "MoveNext"));
        QTRY_COMPARE(editor->findChild<QLineEdit *>(QStringLiteral("EFTERNAVN"))->text(), QStringLiteral("Andersen"));
    } else {
        auto *search = qobject_cast<SearchBase *>(m_host->open(QStringLiteral("TSØG")));
        // "zah" in the surname box finds only Zahle. Column 1 of the single result row is made
        // current, and Open shows that contact in the contacts editor.
        type(search, QStringLiteral("EFTERNAVN"), QStringLiteral("zah"));
        trigger(search, QStringLiteral("Søg"));
        QTRY_COMPARE(search->gridModel()->resultRowCount(), 1);
        search->grid()->setCurrentIndex(search->gridModel()->index(0, 1));
        trigger(search, QStringLiteral("Open"));
        QTRY_VERIFY(m_host->find(QStringLiteral("TDATA")));
    }
    // The dialog is opened from the window the record was chosen in, either the editor or the
    // search window.
    SRAPPORT *w = openFrom(from);
    QVERIFY(w);
    choose(w, QStringLiteral("Kontaktkort"));
    // The answer is scripted before Print. The checks after it confirm that the last dialog was
    // that question, with its exact text and title.
    m_dialogs->answerYesNoCancel(static_cast<YesNoCancel>(answer));
    trigger(w, QStringLiteral("Print"));
    QCOMPARE(m_dialogs->shown().last().kind, QStringLiteral("question3"));
    QCOMPARE(m_dialogs->shown().last().text, QuestionText);
    QCOMPARE(m_dialogs->shown().last().title, QuestionTitle);
    if (printed.isEmpty()) {
        QVERIFY(m_target->jobs.isEmpty());
        return;
    }
    QCOMPARE(m_target->jobs.size(), 1);
    QCOMPARE(surnamesIn(test::pdfText(m_target->jobs.first().file)), printed);
}

void tst_SRAPPORT::noCurrentRecord()
{
    addFixture();
    // Key 0 and key 999 both leave no current record. After Ja, the last dialog is the message and
    // no print is made; a fresh dialog is opened for each key.
    for (int key : {0, 999}) {
        m_ctx->setCurrentKey(Collection::Contacts, key);
        SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
        choose(w, QStringLiteral("Kontaktkort"));
        m_dialogs->answerYesNoCancel(YesNoCancel::Yes);
        trigger(w, QStringLiteral("Print"));
        QCOMPARE(m_dialogs->shown().last().kind, QStringLiteral("message"));
        QCOMPARE(m_dialogs->shown().last().text, QStringLiteral("Der er ingen aktuel post at udskrive."));
        QVERIFY(m_target->jobs.isEmpty());
    }
}

void tst_SRAPPORT::musicCardCarriesSongs()
{
    // Album 1 has four stars and two songs inserted out of order. Album 2 has its own song, which
    // must not appear.
    m_db->exec(QStringLiteral("INSERT INTO MMUSIK (MUSIKID, TITEL, GRUPPE, optGRUPPE, STJERNER) VALUES "
                              "(1, 'Ålborg Blues', 'Kim og Søs', 1, 4), (2, 'Zebra', 'Andre', 1, 2)"));
    m_db->exec(QStringLiteral("INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL, LAENGDE) VALUES "
                              "(1, 2, 'Anden sang', '3:10'), (1, 1, 'Første sang', '4:05'), (2, 1, 'Fremmed sang', '')"));
    m_db->exec(QStringLiteral("INSERT INTO MSOLISTER (MUSIKID, NAVN, INSTRUMENT) VALUES (1, 'Søren Solist', 'Sax')"));
    QWidget *editor = m_host->open(QStringLiteral("MDATA"));
    // The wait confirms that MoveLast left album 1, "Ålborg Blues", as the current music record.
    QVERIFY(QMetaObject::invokeMethod(editor, "MoveLast"));
    QTRY_COMPARE(m_ctx->currentKey(Collection::Music), 1);
    SRAPPORT *w = openFrom(QStringLiteral("MDATA"));
    QVERIFY(w);
    choose(w, QStringLiteral("Musikkort med sange og solister"));
    // Ja prints only the current album, so album 2's title and song must be absent.
    m_dialogs->answerYesNoCancel(YesNoCancel::Yes);
    trigger(w, QStringLiteral("Print"));
    QCOMPARE(m_target->jobs.size(), 1);
    const QString text = test::pdfText(m_target->jobs.first().file);
    // STJERNER 4 prints as "****". Songs follow NUMMER, so Første sang (1) comes before Anden sang
    // (2) despite the insert order.
    QVERIFY2(text.contains(QStringLiteral("Ålborg Blues")) && text.contains(QLatin1String("****")), qPrintable(text));
    QVERIFY2(text.indexOf(QStringLiteral("Første sang")) < text.indexOf(QLatin1String("Anden sang")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Søren Solist")) && text.contains(QLatin1String("Sax")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("Zebra")) && !text.contains(QLatin1String("Fremmed")), qPrintable(text));
}

void tst_SRAPPORT::copiesAndPrinterReachTheTarget()
{
    // More printers than the old limit of 20: every one is offered.
    m_target->printers.clear();
    for (int i = 1; i <= 25; ++i)
        m_target->printers << QStringLiteral("Printer %1").arg(i);
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    auto *printer = w->findChild<QComboBox *>(QStringLiteral("cboPrinter"));
    // The 25 printers plus the "{Standard}" entry, which comes first and is selected; index 0
    // below relies on this.
    QCOMPARE(printer->count(), 26);
    QCOMPARE(printer->currentText(), QStringLiteral("{Standard}"));
    // Copies start at 1.
    QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("ANTALKOPIER"))->text(), QStringLiteral("1"));

    choose(w, QStringLiteral("Telefonliste"));
    // Typing "3x" must still give 3 copies in the first job.
    type(w, QStringLiteral("ANTALKOPIER"), QStringLiteral("3x"));
    printer->setCurrentIndex(printer->findText(QStringLiteral("Printer 23")));
    trigger(w, QStringLiteral("Print"));
    // Index 0, the standard entry, leaves printerName empty in the second job's options.
    printer->setCurrentIndex(0);
    trigger(w, QStringLiteral("Print"));
    QCOMPARE(m_target->jobs.size(), 2);
    QCOMPARE(m_target->jobs.at(0).options.copies, 3);
    QCOMPARE(m_target->jobs.at(0).options.printerName, QStringLiteral("Printer 23"));
    QCOMPARE(m_target->jobs.at(1).options.printerName, QString()); // the default printer, untouched
}

void tst_SRAPPORT::landscapeKeepsItsOwnMargins()
{
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    auto box = [w](const char *name) { return w->findChild<QLineEdit *>(QString::fromLatin1(name))->text(); };
    // The portrait defaults from fresh settings: 1 cm left, right and top, and 2 cm bottom.
    QCOMPARE((QStringList{box("MVENSTRE"), box("MHOJRE"), box("MTOP"), box("MBUND")}),
             (QStringList{"1", "1", "1", "2"}));
    choose(w, QStringLiteral("Adresseliste med alle oplysninger"));
    // This report prints in landscape only: the landscape button is checked and disabled.
    QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("optUdskriftsretning2"))->isChecked());
    QVERIFY(!w->findChild<QRadioButton *>(QStringLiteral("optUdskriftsretning2"))->isEnabled());
    // Each orientation keeps its margins in its own setting. Typing 2,5 here writes the landscape
    // left margin and leaves the portrait one at 1.
    type(w, QStringLiteral("MVENSTRE"), QStringLiteral("2,5"));
    QCOMPARE(Settings::read(Settings::ReportLLeftMargin), QStringLiteral("2,5"));
    QCOMPARE(Settings::read(Settings::ReportSLeftMargin), QStringLiteral("1"));
    trigger(w, QStringLiteral("Print"));
    QCOMPARE(m_target->jobs.last().options.orientation, QPageLayout::Landscape);
    // 2,5 cm at 1440/2.54 twips per cm is 1417.3, which gives 1417.
    QCOMPARE(m_target->jobs.last().options.leftTwips, 1417);
    const QList<test::PdfWord> words = test::pdfWords(m_target->jobs.last().file);
    QVERIFY(!words.isEmpty());
    // The PDF's page is wider than it is high, so the orientation reached the output.
    QVERIFY(words.first().pageWidth > words.first().pageHeight);

    // Going back to a portrait report shows the portrait margin, and returning to the landscape
    // report restores 2,5.
    choose(w, QStringLiteral("Telefonliste"));
    QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("optUdskriftsretning1"))->isChecked());
    QCOMPARE(box("MVENSTRE"), QStringLiteral("1"));
    choose(w, QStringLiteral("Adresseliste med alle oplysninger"));
    QCOMPARE(box("MVENSTRE"), QStringLiteral("2,5"));
}

void tst_SRAPPORT::marginTwips_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("twips");
    // Twips per cm is 1440/2.54, about 566.93, rounded to the nearest whole twip. So 1 gives 567,
    // 1,5 gives 850.4 and thus 850, 2 gives 1133.9 and thus 1134, and ",5" (0.5) gives 283. A
    // comma is the decimal separator, and a leading comma is accepted.
    QTest::newRow("1") << QStringLiteral("1") << 567;
    QTest::newRow("1,5") << QStringLiteral("1,5") << 850;
    QTest::newRow("2") << QStringLiteral("2") << 1134;
    QTest::newRow(",5") << QStringLiteral(",5") << 283;
}

void tst_SRAPPORT::marginTwips()
{
    QFETCH(QString, typed);
    QFETCH(int, twips);
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    choose(w, QStringLiteral("Telefonliste"));
    // All four boxes get the same value, so one twips figure checks each of them.
    for (const char *box : {"MVENSTRE", "MHOJRE", "MTOP", "MBUND"})
        type(w, QString::fromLatin1(box), typed);
    trigger(w, QStringLiteral("Print"));
    QCOMPARE(m_target->jobs.size(), 1);
    const PrintOptions &o = m_target->jobs.first().options;
    QCOMPARE((QList<int>{o.leftTwips, o.rightTwips, o.topTwips, o.bottomTwips}), (QList<int>(4, twips)));
}

void tst_SRAPPORT::marginsKeepWordsOut()
{
    addFixture();
    QStringList values;
    // 150 extra contacts with addresses too long for one line. Their text wraps and runs over
    // several pages, so the margin checks cover many words.
    for (int i = 0; i < 150; ++i)
        values << QStringLiteral("('Person%1', 'Efternavnsen%1', 'En meget lang adresse der ikke kan stå på én linje i "
                                 "sin kolonne nr. %1')")
                      .arg(i);
    m_db->exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE) VALUES ") + values.join(u','));
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    choose(w, QStringLiteral("Telefonliste"));
    // Right and bottom stay at their defaults of 1 and 2 cm.
    type(w, QStringLiteral("MVENSTRE"), QStringLiteral("4"));
    type(w, QStringLiteral("MTOP"), QStringLiteral("3"));
    const QList<test::PdfWord> words = test::pdfWords(savePdf(w));
    // More than 500 words makes sure the body was checked, not only the headings.
    QVERIFY(words.size() > 500);
    // PDF points per cm are 72/2.54, about 28.35. The 4 cm left margin is therefore about 113.4 pt
    // and the 3 cm top about 85.0 pt; each bound allows half a point.
    const double cm = 72 / 2.54;
    for (const test::PdfWord &word : words) {
        QVERIFY2(word.xMin >= 4 * cm - 0.5, qPrintable(word.text));
        QVERIFY2(word.yMin >= 3 * cm - 0.5, qPrintable(word.text));
        QVERIFY2(word.xMax <= word.pageWidth - 1 * cm + 0.5, qPrintable(word.text));
        QVERIFY2(word.yMax <= word.pageHeight - 2 * cm + 0.5, qPrintable(word.text));
    }
}

void tst_SRAPPORT::badInput_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    // Pasted rows go in through the clipboard and Ctrl+V rather than as keystrokes. In every row
    // the box must then hold the text exactly as entered.
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("message");
    const QString notNumber = QStringLiteral("Feltet \"%1\" må kun indeholde tal.");
    // Empty text, letters, a comma alone, "1.5" with a full stop and "-1" all fail the number
    // check. Zero copies and margins larger than the paper each have their own message.
    QTest::newRow("copies emptied") << "ANTALKOPIER" << "" << false << notNumber.arg(QStringLiteral("Antal kopier"));
    QTest::newRow("copies pasted") << "ANTALKOPIER" << "to" << true << notNumber.arg(QStringLiteral("Antal kopier"));
    QTest::newRow("no copies") << "ANTALKOPIER" << "0" << false << QStringLiteral("Antal kopier skal være mindst 1.");
    QTest::newRow("left emptied") << "MVENSTRE" << "" << false << notNumber.arg(QStringLiteral("Venstre"));
    QTest::newRow("right comma") << "MHOJRE" << "," << false << notNumber.arg(QStringLiteral("Højre"));
    QTest::newRow("top pasted") << "MTOP" << "1.5" << true << notNumber.arg(QStringLiteral("Top"));
    QTest::newRow("bottom pasted") << "MBUND" << "-1" << true << notNumber.arg(QStringLiteral("Bund"));
    QTest::newRow("too wide") << "MVENSTRE" << "999" << false << QStringLiteral("Margenerne er for store til papiret.");
    QTest::newRow("too high") << "MBUND" << "28" << false << QStringLiteral("Margenerne er for store til papiret.");
}

void tst_SRAPPORT::badInput()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, message);
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    choose(w, QStringLiteral("Telefonliste"));
    // A non-default report and sort are chosen, so the final checks show that a refused print
    // changes neither.
    chooseSort(w, QStringLiteral("Adresse"));
    auto *edit = w->findChild<QLineEdit *>(box);
    if (pasted) {
        QApplication::clipboard()->setText(text);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        type(w, box, text);
    }
    // The box holds the text as entered, so the refusal must come from the dialog's own check at
    // print time.
    QCOMPARE(edit->text(), text);
    trigger(w, QStringLiteral("Print"));
    // Print and PDF each show the same message once, giving two identical texts and no job. The
    // box keeps the bad text afterwards.
    trigger(w, QStringLiteral("Pdf"));
    QCOMPARE(m_dialogs->texts(), (QStringList{message, message}));
    QVERIFY(m_target->jobs.isEmpty());
    QCOMPARE(edit->text(), text);
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"))->currentItem()->text(),
             QStringLiteral("Telefonliste"));
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cboSORT"))->currentText(), QStringLiteral("Adresse"));
}

void tst_SRAPPORT::previewKeepsTheChoice()
{
    addFixture();
    SRAPPORT *w = openFrom(QStringLiteral("TDATA"));
    QVERIFY(w);
    choose(w, QStringLiteral("Telefonliste"));
    chooseSort(w, QStringLiteral("Adresse"));
    QString shownTitle;
    // The preview is modal, so this hook acts for the user: it records the title, shows the dialog
    // until it is exposed, closes it and reports it as rejected.
    m_dialogs->onModal = [&shownTitle](QDialog &dialog) {
        shownTitle = dialog.windowTitle();
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            qWarning("preview not shown");
        dialog.close();
        return int(QDialog::Rejected);
    };
    // Its shortcut, with the focus in the dialog's list.
    w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"))->setFocus();
    // Ctrl+Shift+P, with the focus in the report list, must open the preview; one job of kind
    // "preview" follows.
    QTest::keyClick(w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT")), Qt::Key_P,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shownTitle, QStringLiteral("Fjordkisten: Vis udskrift - Telefonliste"));
    QCOMPARE(m_target->jobs.size(), 1);
    QCOMPARE(m_target->jobs.first().kind, QStringLiteral("preview"));
    // Events are processed after the preview closes, so any reset it caused would have run before
    // the choice is checked.
    QApplication::processEvents();
    QCOMPARE(w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"))->currentItem()->text(),
             QStringLiteral("Telefonliste"));
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cboSORT"))->currentText(), QStringLiteral("Adresse"));
    // A cancelled save ends without a word.
    m_dialogs->answer(QString());
    trigger(w, QStringLiteral("Pdf"));
    // The job count stays at 1, and the last dialog is the save dialog itself, with no message
    // after it.
    QCOMPARE(m_target->jobs.size(), 1);
    QCOMPARE(m_dialogs->shown().last().kind, QStringLiteral("save"));
}

// Own-database sort names may repeat: the chosen row counts, not its name;
// a sort without a name is not offered.
void tst_SRAPPORT::ownDatabaseSortById()
{
    // A database name with a slash tests both the printed title and the file name offered.
    // NAVNFELT1 and NAVNFELT2 name fields 1 and 2.
    Settings::write(Settings::DbNavn, QStringLiteral("Rød/hvid vin"));
    Settings::write("EDB", QStringLiteral("NAVNFELT1"), QStringLiteral("Navn"));
    Settings::write("EDB", QStringLiteral("NAVNFELT2"), QStringLiteral("Land"));
    // SORTID 91 and 92 both get the name Navn, and 93 to 95 get an empty name. The box therefore
    // shows two identical entries and nothing more.
    m_db->exec(QStringLiteral("UPDATE SRAPSORT SET SORTERING = 'Navn' WHERE SORTID IN (91, 92)"));
    m_db->exec(QStringLiteral("UPDATE SRAPSORT SET SORTERING = '' WHERE SORTID IN (93, 94, 95)"));
    // The two rows order one way by field 1 (Barolo before Rioja) and the other way by field 2
    // (Argentina's Rioja before Italien's Barolo).
    m_db->exec(QStringLiteral("INSERT INTO EDATA (FELT1, FELT2) VALUES ('Rioja', 'Argentina'), ('Barolo', 'Italien')"));
    SRAPPORT *w = openFor(QStringLiteral("EDATA"), QStringLiteral("Fjordkisten: Udskrivningslister til Vin"));
    choose(w, QStringLiteral("Liste med alle felter"));
    auto *sort = w->findChild<QComboBox *>(QStringLiteral("cboSORT"));
    QCOMPARE(sort->count(), 2);
    QCOMPARE(sort->itemText(0), QStringLiteral("Navn"));
    QCOMPARE(sort->itemText(1), QStringLiteral("Navn"));
    for (int i = 0; i < 2; ++i) {
        sort->setCurrentIndex(i);
        const QString text = test::pdfText(savePdf(w));
        // The item data holds the SORTID. Under 92 Barolo must not come first, so the order must
        // follow the chosen row's id, not the shared name.
        const bool byCountry = sort->currentData().toInt() == 92;
        QVERIFY2(text.contains(QStringLiteral("Rød/hvid vin med alle felter")), qPrintable(text));
        // The file is offered under the name printed, in the folder offered.
        const ScriptedDialogs::Shown &save = m_dialogs->shown().last();
        QCOMPARE(save.kind, QStringLiteral("save"));
        // The "/" in the database name becomes "-" in the offered file name.
        QCOMPARE(QFileInfo(save.text).fileName(), QStringLiteral("Rød-hvid vin med alle felter.pdf"));
        QCOMPARE(text.indexOf(QLatin1String("Barolo")) < text.indexOf(QLatin1String("Rioja")), !byCountry);
    }
}

void tst_SRAPPORT::faultsAreNamed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("layout missing") << "missing" << QStringLiteral("Rapportfilen \"tlfliste.json\" findes ikke.");
    QTest::newRow("layout unreadable") << "garbage" << QStringLiteral("Rapportfilen \"tlfliste.json\" kan ikke bruges");
    QTest::newRow("unknown field") << "field" << QStringLiteral("\"TPERSON.EFTERNAVNET\" findes ikke i databasen");
    QTest::newRow("sort field") << "sort" << QStringLiteral("Sorteringen \"EFTERNAVN\" til rapportfilen \"tlfliste.json\"");
    QTest::newRow("file in another folder") << "path" << QStringLiteral("skal ligge i programmets mappe");
    QTest::newRow("printer fails") << "printer" << QStringLiteral("Printeren \"Stue\" kunne ikke udskrive rapporten.");
    QTest::newRow("pdf unwritable") << "pdf" << QStringLiteral("kan ikke skrives");
}

void tst_SRAPPORT::faultsAreNamed()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    // The reports folder is copied into a temporary program folder, so each case can damage a
    // layout or its path without touching FJK_DATA_DIR.
    QTemporaryDir folder;
    QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("reports"))));
    const QDir source(QStringLiteral(FJK_DATA_DIR "/reports"));
    for (const QString &file : source.entryList(QDir::Files))
        QVERIFY(QFile::copy(source.filePath(file), folder.filePath(QStringLiteral("reports/") + file)));
    m_ctx->programFolder = folder.path();
    const QString layout = folder.filePath(QStringLiteral("reports/tlfliste.json"));
    // The fault cases: remove tlfliste.json, overwrite it with bytes that are no layout, rename a
    // field it uses, give report 1's sort a name that is refused, point report 1's file outside
    // the reports folder, or make the target fail with a printer message.
    if (fault == QLatin1String("missing")) {
        QVERIFY(QFile::remove(layout));
    } else if (fault == QLatin1String("garbage")) {
        QFile f(layout);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\x89PNG not a layout");
    } else if (fault == QLatin1String("field")) {
        QFile f(layout);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the quoted field name is replaced, so the JSON stays readable and the one fault is
        // the unknown field.
        const QByteArray text = f.readAll().replace("\"TPERSON.EFTERNAVN\"", "\"TPERSON.EFTERNAVNET\"");
        f.close();
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    } else if (fault == QLatin1String("sort")) {
        m_db->exec(QStringLiteral("UPDATE SRAPSORT SET SORTNAVN1 = 'EFTERNAVN' WHERE RAPPORTID = 1"));
    } else if (fault == QLatin1String("path")) {
        m_db->exec(QStringLiteral("UPDATE SRAPLIST SET FILNAVN = '../reports/tlfliste.json' WHERE RAPPORTID = 1"));
    } else if (fault == QLatin1String("printer")) {
        m_target->failure = QStringLiteral("Printeren \"Stue\" kunne ikke udskrive rapporten.");
    }
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    choose(w, QStringLiteral("Telefonliste"));
    // The save path lies inside a folder that does not exist, so writing the PDF fails.
    if (fault == QLatin1String("pdf")) {
        m_dialogs->answer(QStringLiteral("/proc/ingen/mappe/liste.pdf"));
        trigger(w, QStringLiteral("Pdf"));
    } else {
        trigger(w, QStringLiteral("Print"));
    }
    // Every fault ends in a message containing its text, with no job made and the dialog still
    // open.
    QVERIFY(m_target->jobs.isEmpty());
    QCOMPARE(m_dialogs->shown().last().kind, QStringLiteral("message"));
    QVERIFY2(m_dialogs->shown().last().text.contains(message), qPrintable(m_dialogs->shown().last().text));
    QVERIFY(w->isVisible());
}

// A collection without reports: printing does nothing, never the report
// chosen for another collection before.
void tst_SRAPPORT::noReportSelectedPrintsNothing()
{
    // Telefonliste is selected in the contacts dialog before the video reports are deleted. The
    // test then shows that a selection kept from it is never printed.
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    choose(w, QStringLiteral("Telefonliste"));
    m_db->exec(QStringLiteral("DELETE FROM SRAPLIST WHERE SYSTEMNAVN = 'VDATA'"));
    // Another window is opened between the two openings of the dialog.
    m_host->open(QStringLiteral("TDATA"));
    w = openFor(QStringLiteral("VDATA"), QStringLiteral("Video"));
    QVERIFY(reportNames(w).isEmpty());
    // With an empty list, both actions do nothing: no job and no dialog, not even a message.
    trigger(w, QStringLiteral("Print"));
    trigger(w, QStringLiteral("Pdf"));
    QVERIFY(m_target->jobs.isEmpty());
    QVERIFY(m_dialogs->shown().isEmpty());
}

void tst_SRAPPORT::noPrinterInstalled()
{
    // The test applies only where Qt finds no printers; elsewhere it is skipped.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this machine has printers");
    // A document with just a title is enough: QtPrintTarget must throw ReportError with the advice
    // text.
    ReportDocument doc;
    doc.layout.title = QStringLiteral("Telefonliste");
    try {
        QtPrintTarget().print(doc, PrintOptions());
        QFAIL("printed without a printer");
    } catch (const ReportError &e) {
        QCOMPARE(e.text(), QStringLiteral("Der er ingen printer at udskrive på. Brug \"Gem som PDF\" i stedet."));
    }
}

// Notes longer than a page are printed to their last word, never cut off
// at the page's foot.
void tst_SRAPPORT::longNotesPrintWhole_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("insert");
    QTest::newRow("contact card") << QStringLiteral("TDATA") << QStringLiteral("Kontaktkort")
                                  << QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, NOTER) VALUES ('Åse', 'Ørum', %1)");
    QTest::newRow("picture list") << QStringLiteral("BDATA") << QStringLiteral("Billedgrupper med alle oplysninger")
                                  << QStringLiteral("INSERT INTO BBILLEDGRUPPE (NAVN, NOTER) VALUES ('Ærø', %1)");
}

void tst_SRAPPORT::longNotesPrintWhole()
{
    QFETCH(QString, system);
    QFETCH(QString, report);
    QFETCH(QString, insert);
    QStringList words;
    // The words run from ord0001 to ord1500, padded to four digits. A line break after every
    // twelfth word gives 125 lines, more than one page.
    for (int i = 1; i <= 1500; ++i)
        words << QStringLiteral("ord%1").arg(i, 4, 10, QLatin1Char('0')) + (i % 12 == 0 ? QStringLiteral("\n") : QString());
    // The notes go in as one quoted SQL string built by sqlText.
    m_db->exec(insert.arg(sqlText(words.join(QLatin1Char(' ')))));
    // The caption plays no part in this test.
    SRAPPORT *w = openFor(system, QStringLiteral("x"));
    choose(w, report);
    // Only the contact card asks the current-record question, and No prints all records.
    if (system == QLatin1String("TDATA"))
        m_dialogs->answerYesNoCancel(YesNoCancel::No);
    // Every word once, in order, and none in the page's foot.
    QStringList printed;
    double footTop = 0;
    const QList<test::PdfWord> pdf = test::pdfWords(savePdf(w));
    // Walks the words from the end, so each "Side" word sets footTop for the words listed before
    // it. Each "ord" word must end above the top of the nearest "Side" word after it. footTop
    // starts at 0, so an "ord" word with no "Side" after it fails. Prepending restores print
    // order.
    for (qsizetype i = pdf.size() - 1; i >= 0; --i) {
        const test::PdfWord &word = pdf.at(i);
        if (word.text == QLatin1String("Side"))
            footTop = word.yMin;
        else if (word.text.startsWith(QLatin1String("ord"))) {
            QVERIFY2(word.yMax <= footTop, qPrintable(word.text));
            printed.prepend(word.text);
        }
    }
    // The line breaks attached to every twelfth word are trimmed before comparing, since the PDF
    // words carry none.
    for (QString &word : words)
        word = word.trimmed();
    // Equality means every word printed once, in order, with none dropped at a page break and none
    // repeated.
    QCOMPARE(printed, words);
}

void tst_SRAPPORT::pdfNameWithoutSuffix_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("replace");
    QTest::newRow("new file") << false << false;
    QTest::newRow("existing, kept") << true << false;
    QTest::newRow("existing, replaced") << true << true;
}

// A name typed without ".pdf" gets it; a file of that name is replaced only
// when the user says so (the save dialog asked about the name as typed).
void tst_SRAPPORT::pdfNameWithoutSuffix()
{
    QFETCH(bool, exists);
    QFETCH(bool, replace);
    addFixture();
    // The expected file is the typed name plus ".pdf".
    const QString file = m_out.filePath(QStringLiteral("Telefonliste.pdf"));
    if (exists) {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("den gamle liste");
    }
    SRAPPORT *w = openFor(QStringLiteral("TDATA"), ContactsCaption);
    choose(w, QStringLiteral("Telefonliste"));
    // The save dialog returns the name without a suffix. When the file already exists, a second
    // answer decides the replace question.
    m_dialogs->answer(m_out.filePath(QStringLiteral("Telefonliste")));
    if (exists)
        m_dialogs->answer(replace);
    trigger(w, QStringLiteral("Pdf"));
    if (exists) {
        // The question names the full file with ".pdf", using the platform's separators.
        QCOMPARE(m_dialogs->shown().last().kind, QStringLiteral("question"));
        QCOMPARE(m_dialogs->shown().last().text,
                 QStringLiteral("Filen '%1' findes allerede. Skal den erstattes?").arg(QDir::toNativeSeparators(file)));
    }
    // The file is written when it was new or when replacing was accepted. A kept file still holds
    // the 15 bytes of "den gamle liste".
    const bool written = !exists || replace;
    QCOMPARE(m_target->jobs.size(), written ? 1 : 0);
    if (written)
        QCOMPARE(surnamesIn(test::pdfText(file)), Surnames);
    else
        QCOMPARE(QFile(file).size(), qint64(15));
}

// QTEST_MAIN creates the QApplication and runs every private slot. The moc include is needed
// because tst_SRAPPORT, with Q_OBJECT, is declared in this .cpp file.
QTEST_MAIN(tst_SRAPPORT)
#include "tst_srapport.moc"
