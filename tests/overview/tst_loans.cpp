// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the loans overview through its window, its editors, settings and report dialog.

#include "appcontext.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "guidrivers.h"
#include "loansquery.h"
#include "mdihost.h"
#include "pdftarget.h"
#include "recordset.h"
#include "reportwindows.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "soptions.h"
#include "sudlaan.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace fjk;
using namespace fjk::test;

namespace {

// The day the tests count to: a leap year, so February has 29 days.
const QDate Today(2024, 3, 31);

// Turns a string into an SQL literal: a null QString gives NULL, anything else is single-quoted
// with each quote doubled, so "O'Brien" becomes 'O''Brien' and an empty but non-null string
// becomes ''. The copy is needed because replace changes the string in place and text is const.
QString sqlText(const QString &text)
{
    if (text.isNull())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace

// init builds a fresh database, dialogs, registry and MDI host before each test, and cleanup takes
// them down again, so no test sees another's windows or data.
class tst_Loans : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void listsLoansOldestFirst();
    void filter_data();
    void filter();
    void filterByKeyboard();
    void returnChosenRows_data();
    void returnChosenRows();
    void returnAnsweredNoChangesNothing();
    void returnIsAllOrNothing();
    void overdueRowsAreMarked();
    void settingsWindowSetsTheDays_data();
    void settingsWindowSetsTheDays();
    void enterOpensTheEditor_data();
    void enterOpensTheEditor();
    void printsItsOwnList();
    void keyboardAndScreenReader();

private:
    // Inserts a record with a borrower and loan date and records its key under its title in m_id.
    int add(const QString &table, const QString &title, const QString &borrower, const QString &since);
    // Opens the loans overview through the host and keeps it in m_w.
    SUDLAAN *open();
    // Displayed texts of one field, one per result row of the open overview.
    [[nodiscard]] QStringList column(const QString &field) const;
    [[nodiscard]] QStringList lent(const QString &table) const;
    // Clicks the given row, with the modifiers given.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {});

    // Held by pointer so init can build each object anew and cleanup can destroy them in the order
    // it chooses.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<PdfTarget> m_target;
    std::unique_ptr<WindowRegistry> m_registry;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<MdiHost> m_host;
    // QPointer becomes null once the window is deleted, so tests can tell a deleted overview from
    // a hidden one.
    QPointer<SUDLAAN> m_w;
    // Titles are unique in the fixture, so each title maps to exactly one record.
    QHash<QString, int> m_id; // title -> key
};

void tst_Loans::init()
{
    resetSettings();
    m_db = std::make_unique<TestDb>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_ctx = std::make_unique<AppContext>(m_db->db(), *m_dialogs);
    // The program folder is the path given by FJK_DATA_DIR at build time.
    m_ctx->programFolder = QStringLiteral(FJK_DATA_DIR);
    m_target = std::make_unique<PdfTarget>();
    m_registry = std::make_unique<WindowRegistry>();
    registerEditorWindows(*m_registry);
    // Report windows print to m_target, where printsItsOwnList reads back the jobs.
    registerReportWindows(*m_registry, m_target.get());
    registerLoansWindow(*m_registry);
    // The same window, counting days to the tests' own today.
    m_registry->add(LoansWindowName, [](AppContext &ctx, QWidget *parent) -> QWidget * {
        return new SUDLAAN(ctx, parent, [] { return Today; });
    });
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1300, 900);
    m_host = std::make_unique<MdiHost>(*m_ctx, *m_registry, m_area.get());
    m_area->show();
    m_area->activateWindow();
    // Key clicks and focus checks in the tests need the area to be the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));

    // Keys are assigned afresh by each test's new database, so the map from the last test is
    // dropped.
    m_id.clear();
    // One transaction: one wait for the disk, not one per row.
    m_db->exec(QStringLiteral("BEGIN"));
    // Lent since 10 January: 81 days by Today.
    add(QStringLiteral("VFILM"), QStringLiteral("Jagten"), QStringLiteral("Lis"), QStringLiteral("2024-01-10"));
    add(QStringLiteral("VFILM"), QStringLiteral("Festen"), QStringLiteral("Bo"), QStringLiteral("2024-03-20"));
    add(QStringLiteral("VFILM"), QStringLiteral("Naturen"), QString(), QString());
    // A date without a borrower, and a borrower of blanks: not lent.
    add(QStringLiteral("VFILM"), QStringLiteral("Blank"), QStringLiteral("  "), QStringLiteral("2024-01-01"));
    // Borrowed on the leap day by 'lis', the same borrower as 'Lis' whatever the case.
    add(QStringLiteral("MMUSIK"), QStringLiteral("Kind of Blue"), QStringLiteral("lis"), QStringLiteral("2024-02-29"));
    // A date without a borrower: not lent.
    add(QStringLiteral("MMUSIK"), QStringLiteral("Gold"), QString(), QStringLiteral("2024-02-01"));
    add(QStringLiteral("PPROGSPIL"), QStringLiteral("Word"), QStringLiteral("Åse"), QStringLiteral("2024-03-01"));
    // Lent, but nobody wrote down when.
    add(QStringLiteral("PPROGSPIL"), QStringLiteral("Doom"), QStringLiteral("Bo"), QString());
    // Word is a program, Doom a game.
    m_db->exec(QStringLiteral("UPDATE PPROGSPIL SET optTYPE = CASE TITEL WHEN 'Word' THEN 2 ELSE 1 END"));
    // Up to here, not one row is on disk.
    m_db->exec(QStringLiteral("COMMIT"));
}

void tst_Loans::cleanup()
{
    // Checked before anything is torn down, so dialogs nobody expected fail the test that caused
    // them.
    QVERIFY2(m_dialogs->unexpected().isEmpty(), qPrintable(m_dialogs->unexpected().join(QLatin1Char('\n'))));
    // The host goes before the area it lives in, and the context before the dialogs and database
    // it was made from; verifyNoWindowsLeft runs last, once all of them are gone.
    m_host.reset();
    m_area.reset();
    m_registry.reset();
    m_ctx.reset();
    m_target.reset();
    m_dialogs.reset();
    m_db.reset();
    verifyNoWindowsLeft();
}

int tst_Loans::add(const QString &table, const QString &title, const QString &borrower, const QString &since)
{
    // Each value passes through sqlText, so a null QString is stored as SQL NULL and not as an
    // empty string.
    m_db->exec(QStringLiteral("INSERT INTO %1 (TITEL, UDLNAVN, UDLDATO) VALUES (%2, %3, %4)")
                   .arg(table, sqlText(title), sqlText(borrower), sqlText(since)));
    // last_insert_rowid gives the key of the row just inserted on this connection.
    const int id = m_db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    // A title used twice would keep only the later key.
    m_id.insert(title, id);
    return id;
}

SUDLAAN *tst_Loans::open()
{
    // qobject_cast gives null when the host returns no window or a window of another type, and the
    // tests then stop at QVERIFY(open()).
    m_w = qobject_cast<SUDLAAN *>(m_host->open(LoansWindowName));
    // The wait lets the window be shown and laid out before tests click in it; its result is not
    // checked here.
    if (m_w)
        (void)QTest::qWaitForWindowExposed(m_w);
    return m_w;
}

QStringList tst_Loans::column(const QString &field) const
{
    QStringList out;
    // Goes over the model's result rows, reading each cell's text as the grid shows it; the
    // overview must be open.
    for (int row = 0; row < m_w->gridModel()->resultRowCount(); ++row)
        out << m_w->grid()->cellText(row, field);
    return out;
}

// Titles of a table's records lent out, as stored.
QStringList tst_Loans::lent(const QString &table) const
{
    QStringList out;
    for (Snapshot rows(m_db->db(), QStringLiteral("SELECT TITEL FROM %1 WHERE UDLNAVN IS NOT NULL OR UDLDATO IS NOT "
                                                  "NULL ORDER BY TITEL")
                                       .arg(table));
         !rows.eof(); rows.moveNext())
        out << rows.value(0).toString();
    return out;
}

void tst_Loans::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    DataGrid *grid = m_w->grid();
    // The cell is taken in the second-to-last column, in the given row.
    const QModelIndex index = grid->model()->index(row, grid->model()->columnCount() - 2);
    // Scrolling first puts the cell inside the viewport, so the centre of its visualRect is a
    // point the click can reach.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, grid->visualRect(index).center());
}

// Oldest loan first, the undated one before all; the day counts are to
// today; neither a blank borrower nor a date alone lends a record.
void tst_Loans::listsLoansOldestFirst()
{
    QVERIFY(open());
    QAbstractItemModelTester tester(m_w->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(column(LoanField::Title), (QStringList{"Doom", "Jagten", "Kind of Blue", "Word", "Festen"}));
    QCOMPARE(column(LoanField::CollectionName),
             (QStringList{"Spil og programmer", "Videofilm", "Musik", "Spil og programmer", "Videofilm"}));
    QCOMPARE(column(LoanField::Borrower), (QStringList{"Bo", "Lis", "lis", "Åse", "Bo"}));
    // Dates are shown as day-month-year.
    QCOMPARE(column(LoanField::Since), (QStringList{"", "10-01-2024", "29-02-2024", "01-03-2024", "20-03-2024"}));
    QCOMPARE(column(LoanField::Days), (QStringList{"", "81", "31", "30", "11"}));
    QCOMPARE(m_w->findChild<QLabel *>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("5 udlån, heraf 2 udlånt i mere end 30 dage"));
    // Opening the overview shows no dialog.
    QCOMPARE(m_dialogs->shown().size(), 0);
}

void tst_Loans::filter_data()
{
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<QString>("collection");
    QTest::addColumn<QStringList>("titles");
    // A borrower is one whatever the letter case it was written in.
    QTest::newRow("borrower") << "Lis" << "(alle)" << QStringList{"Jagten", "Kind of Blue"};
    QTest::newRow("borrower with æøå") << "Åse" << "(alle)" << QStringList{"Word"};
    QTest::newRow("collection") << "(alle)" << "Spil og programmer" << QStringList{"Doom", "Word"};
    QTest::newRow("both") << "Bo" << "Videofilm" << QStringList{"Festen"};
    // Åse has only a program, so choosing Musik leaves no rows.
    QTest::newRow("nothing of theirs there") << "Åse" << "Musik" << QStringList{};
}

void tst_Loans::filter()
{
    QFETCH(QString, borrower);
    QFETCH(QString, collection);
    QFETCH(QStringList, titles);
    QVERIFY(open());
    auto *borrowers = m_w->findChild<QComboBox *>(QStringLiteral("cboUdlnavn"));
    auto *collections = m_w->findChild<QComboBox *>(QStringLiteral("cboSamling"));
    // The names in use, each once, in the program's order (å after z).
    QCOMPARE(borrowers->count(), 4);
    QCOMPARE(QStringList({borrowers->itemText(0), borrowers->itemText(1), borrowers->itemText(2),
                          borrowers->itemText(3)}),
             (QStringList{"(alle)", "Bo", "Lis", "Åse"}));
    // findText also finds "(alle)", which removes the borrower filter.
    borrowers->setCurrentIndex(borrowers->findText(borrower));
    collections->setCurrentIndex(collections->findText(collection));
    QCOMPARE(column(LoanField::Title), titles);
}

// The lists are reached and chosen from with the keyboard only.
void tst_Loans::filterByKeyboard()
{
    QVERIFY(open());
    // Alt+U is the access key that moves focus to the borrower list.
    QTest::keyClick(m_w, Qt::Key_U, Qt::AltModifier);
    auto *borrowers = m_w->findChild<QComboBox *>(QStringLiteral("cboUdlnavn"));
    // QTRY_COMPARE lets the focus change be processed before it is checked.
    QTRY_COMPARE(QApplication::focusWidget(), borrowers);
    QTest::keyClick(borrowers, Qt::Key_Down); // Bo
    QTest::keyClick(borrowers, Qt::Key_Down); // Lis
    // Two Down presses from "(alle)" choose Lis, and the overview filters at once.
    QCOMPARE(column(LoanField::Title), (QStringList{"Jagten", "Kind of Blue"}));
    QTest::keyClick(m_w, Qt::Key_S, Qt::AltModifier);
    auto *collections = m_w->findChild<QComboBox *>(QStringLiteral("cboSamling"));
    QTRY_COMPARE(QApplication::focusWidget(), collections);
    // One Down from "(alle)" chooses Videofilm, leaving Lis's film.
    QTest::keyClick(collections, Qt::Key_Down); // Videofilm
    QCOMPARE(column(LoanField::Title), QStringList{"Jagten"});
}

void tst_Loans::returnChosenRows_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("mouse: a click and a Ctrl+click") << false;
    QTest::newRow("keyboard: Shift+Down and Alt+T") << true;
}

// Exactly the rows chosen are given back, after one question; the rest stay lent.
void tst_Loans::returnChosenRows()
{
    QFETCH(bool, keyboard);
    QVERIFY(open());
    QStringList returned;
    if (keyboard) {
        // Jagten and Kind of Blue: rows 1 and 2.
        m_w->grid()->setFocus();
        // Row 1 is Jagten; Shift+Down extends the choice to row 2, Kind of Blue.
        m_w->grid()->setCurrentRow(1);
        QTest::keyClick(m_w->grid(), Qt::Key_Down, Qt::ShiftModifier);
        returned = QStringList{"Jagten", "Kind of Blue"};
    } else {
        // Doom and Festen: the first row and the last.
        clickRow(0);
        clickRow(4, Qt::ControlModifier);
        returned = QStringList{"Doom", "Festen"};
    }
    m_dialogs->answer(true);
    // An access key clicks its button a moment later, as the button shows itself pressed.
    if (keyboard)
        QTest::keyClick(m_w, Qt::Key_T, Qt::AltModifier);
    else
        QTest::mouseClick(m_w->findChild<QPushButton *>(QStringLiteral("cmdTilbagelever")), Qt::LeftButton);

    QTRY_COMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().first().kind, QStringLiteral("question"));
    // With two rows chosen, the question gives their number and not their titles.
    QCOMPARE(m_dialogs->shown().first().text,
             QStringLiteral("Er de 2 valgte leveret tilbage?\n\nUdlånt til og udlånsdato bliver slettet for dem alle."));
    // The five loans in their order, without the ones just returned.
    QStringList left{"Doom", "Jagten", "Kind of Blue", "Word", "Festen"};
    for (const QString &title : std::as_const(returned))
        left.removeOne(title);
    QCOMPARE(column(LoanField::Title), left);
    // Borrower and date both gone, and nothing else touched.
    QStringList films{"Blank", "Festen", "Jagten"};
    QStringList albums{"Gold", "Kind of Blue"};
    QStringList programs{"Doom", "Word"};
    for (QStringList *list : {&films, &albums, &programs})
        for (const QString &title : std::as_const(returned))
            list->removeOne(title);
    QCOMPARE(lent(QStringLiteral("VFILM")), films);
    QCOMPARE(lent(QStringLiteral("MMUSIK")), albums);
    QCOMPARE(lent(QStringLiteral("PPROGSPIL")), programs);
}

void tst_Loans::returnAnsweredNoChangesNothing()
{
    QVERIFY(open());
    // Row 3 is Word.
    clickRow(3); // Word
    m_dialogs->answer(false);
    QTest::mouseClick(m_w->findChild<QPushButton *>(QStringLiteral("cmdTilbagelever")), Qt::LeftButton);
    // With one row chosen, the question names its title in quotes.
    QCOMPARE(m_dialogs->texts(),
             QStringList{"Er \"Word\" leveret tilbage?\n\nUdlånt til og udlånsdato bliver slettet."});
    QCOMPARE(column(LoanField::Title).size(), 5);
    // Word keeps its borrower and date.
    QCOMPARE(lent(QStringLiteral("PPROGSPIL")), (QStringList{"Doom", "Word"}));
}

// A return that fails part-way takes nothing back: the error is shown, every
// loan is as it was, and the window stays open.
void tst_Loans::returnIsAllOrNothing()
{
    QVERIFY(open());
    // The trigger refuses every update of an album, so a return that includes Kind of Blue fails
    // on its row.
    m_db->exec(QStringLiteral("CREATE TRIGGER NO_RETURN BEFORE UPDATE ON MMUSIK BEGIN "
                              "SELECT RAISE(ABORT, 'disken er fuld'); END"));
    m_w->grid()->setFocus();
    // All five loans are chosen, covering films, an album and programs.
    m_w->grid()->selectAll();
    m_dialogs->answer(true);
    m_dialogs->answerError(ErrorAnswer::Close);
    QTest::mouseClick(m_w->findChild<QPushButton *>(QStringLiteral("cmdTilbagelever")), Qt::LeftButton);
    QCOMPARE(m_dialogs->shown().size(), 2);
    QCOMPARE(m_dialogs->shown().at(1).kind, QStringLiteral("error"));
    // The error's description carries the trigger's message.
    QVERIFY2(m_dialogs->shown().at(1).error.description.contains(QLatin1String("disken er fuld")),
             qPrintable(m_dialogs->shown().at(1).error.description));
    // Films and programs updated before or after the album are as they were, so the whole return
    // was undone.
    QCOMPARE(lent(QStringLiteral("VFILM")), (QStringList{"Blank", "Festen", "Jagten"}));
    QCOMPARE(lent(QStringLiteral("PPROGSPIL")), (QStringList{"Doom", "Word"}));
    // The window stays open after the error.
    QVERIFY(m_w && m_w->isVisible());
    QCOMPARE(column(LoanField::Title).size(), 5);
}

// Out longer than the days set: marked in colour, and said to a screen reader.
void tst_Loans::overdueRowsAreMarked()
{
    QVERIFY(open());
    GridModel *model = m_w->gridModel();
    // Model column numbers for the title and the day count.
    const int title = model->columnForField(LoanField::Title);
    const int days = model->columnForField(LoanField::Days);
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(m_w->grid());
    QVERIFY(grid && grid->tableInterface());
    // The accessible name of one cell, or an empty string when the grid offers no cell there.
    const auto cellName = [&](int row, int column) {
        QAccessibleInterface *cell = grid->tableInterface()->cellAt(row, column);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    // The grid is expected to show these fields in the same columns as the model.
    const int shownTitle = title;
    const int shownDays = days;
    // Only Jagten, 81 days, and Kind of Blue, 31, are out more than 30 days; Word at exactly 30 is
    // not, and Doom has no date.
    const QStringList overdue{"Jagten", "Kind of Blue"};
    for (int row = 0; row < model->resultRowCount(); ++row) {
        const QString name = m_w->grid()->cellText(row, LoanField::Title);
        const bool marked = overdue.contains(name);
        // Only overdue rows have a background colour in the title column.
        QCOMPARE(model->data(model->index(row, title), Qt::BackgroundRole).isValid(), marked);
        if (marked) {
            // The overdue title is said with a suffix, so a screen reader hears what the colour
            // shows.
            QCOMPARE(cellName(row, shownTitle), name + QStringLiteral(", udlånt i mere end 30 dage"));
            QVERIFY2(cellName(row, shownDays).endsWith(QStringLiteral(", udlånt i mere end 30 dage")),
                     qPrintable(cellName(row, shownDays)));
        } else {
            QCOMPARE(cellName(row, shownTitle), name);
        }
    }
}

void tst_Loans::settingsWindowSetsTheDays_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QString>("said");
    // With 20 days Word, at 30, is marked too, but Festen at 11 is not.
    QTest::newRow("fewer days") << "20" << false << "20" << QStringList{"Jagten", "Kind of Blue", "Word"} << "";
    // With 0 every dated loan is marked; Doom, with no date, still is not.
    QTest::newRow("none: every day counts") << "0" << false << "0"
                                            << QStringList{"Jagten", "Kind of Blue", "Word", "Festen"} << "";
    // An emptied box is stored as 30, the usual number.
    QTest::newRow("emptied: the usual 30") << "" << false << "30" << QStringList{"Jagten", "Kind of Blue"} << "";
    // Keys other than digits go nowhere when typed.
    QTest::newRow("letters typed") << "4x5" << false << "45" << QStringList{"Jagten"} << "";
    // setText puts the text in without key events, as a paste does, so the letter gets through and
    // "OK" refuses it; nothing is stored and the marks stay at 30.
    QTest::newRow("letters pasted") << "4x5" << true << "" << QStringList{"Jagten", "Kind of Blue"}
                                    << "Antal dage før et udlån markeres skal være et helt tal fra 0 til 9999.";
}

// The days are set in the settings window; an open overview marks anew on "OK".
void tst_Loans::settingsWindowSetsTheDays()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, stored);
    QFETCH(QStringList, marked);
    QFETCH(QString, said);
    QVERIFY(open());
    SOptions options(*m_ctx);
    options.show();
    QVERIFY(QTest::qWaitForWindowExposed(&options));
    auto *box = options.findChild<QLineEdit *>(QStringLiteral("UDLAANDAGE"));
    QVERIFY(box);
    // The box opens with the 30 days in use.
    QCOMPARE(box->text(), QStringLiteral("30"));
    if (pasted)
        box->setText(typed);
    else
        QVERIFY(fillBox(&options, QStringLiteral("UDLAANDAGE"), typed));
    QTest::mouseClick(options.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    if (said.isEmpty()) {
        // A valid value closes the window without a message and is stored.
        QVERIFY(!options.isVisible());
        QCOMPARE(m_dialogs->shown().size(), 0);
        QCOMPARE(Settings::read(Settings::LoanDays), stored);
    } else {
        QVERIFY(options.isVisible());
        QCOMPARE(m_dialogs->texts(), QStringList{said});
        // After the message the cursor is back in the box to correct it.
        QTRY_COMPARE(options.focusWidget(), box);
        // No stored setting was written for the days at all.
        QVERIFY(!Settings::contains("Udlaan", QStringLiteral("Dage")));
        options.close();
    }
    QStringList shown;
    // Rows whose first column has a background, read after "OK" so the overview has marked anew.
    GridModel *model = m_w->gridModel();
    for (int row = 0; row < model->resultRowCount(); ++row)
        if (model->data(model->index(row, 0), Qt::BackgroundRole).isValid())
            shown << m_w->grid()->cellText(row, LoanField::Title);
    QCOMPARE(shown, marked);
}

void tst_Loans::enterOpensTheEditor_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("editor");
    QTest::newRow("Enter on an album") << false << "Kind of Blue" << "MDATA";
    // A game: the programs and games editor shows games when it opens.
    QTest::newRow("Enter on a game") << false << "Doom" << "PSDATA";
    QTest::newRow("double click on a film") << true << "Festen" << "VDATA";
}

// The record the cursor is on opens in its collection's editor.
void tst_Loans::enterOpensTheEditor()
{
    QFETCH(bool, doubleClick);
    QFETCH(QString, title);
    QFETCH(QString, editor);
    QVERIFY(open());
    // The row is found by the title as the overview shows it.
    const int row = static_cast<int>(column(LoanField::Title).indexOf(title));
    if (doubleClick) {
        const QModelIndex index = m_w->gridModel()->index(row, m_w->gridModel()->columnForField(LoanField::Title));
        doubleClickEntry(m_w->grid(), index);
    } else {
        m_w->grid()->setFocus();
        m_w->grid()->setCurrentRow(row);
        QTest::keyClick(m_w->grid(), Qt::Key_Return);
    }
    // The editor is looked up by its object name.
    QWidget *opened = m_ctx->findWindow(editor);
    QVERIFY2(opened, qPrintable(editor));
    const Collection c = collectionByEditor(editor)->id;
    // The editor's current key is the one add recorded for the title.
    QCOMPARE(m_ctx->currentKey(c), m_id.value(title));
    QTRY_COMPARE(opened->findChild<QLineEdit *>(QStringLiteral("TITEL"))->text(), title);
    // QTRY_COMPARE lets the editor finish loading; its borrower matches the one in the overview's
    // row.
    QTRY_COMPARE(opened->findChild<QLineEdit *>(QStringLiteral("UDLNAVN"))->text(),
                 m_w->grid()->cellText(row, LoanField::Borrower));
    // The overview is where it was.
    QCOMPARE(column(LoanField::Title).size(), 5);
    // Closes the editor and the overview before cleanup checks for open windows.
    m_area->closeAllSubWindows();
}

// "Udskriv" opens the report dialog on the overview's own list, which prints
// every loan, oldest first.
void tst_Loans::printsItsOwnList()
{
    QVERIFY(open());
    // Alt+R is the access key of "Udskriv".
    QTest::keyClick(m_w, Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(m_ctx->findWindow(QStringLiteral("SRAPPORT")));
    QWidget *dialog = m_ctx->findWindow(QStringLiteral("SRAPPORT"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Fjordkisten: Udskrivningslister til udlån"));
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"));
    // The dialog offers the overview's own list and nothing else.
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Udlånsliste"));
    // Called by name through the meta-object system, so PrintReport must be a slot or invokable;
    // the call returns false otherwise.
    QVERIFY(QMetaObject::invokeMethod(dialog, "PrintReport"));
    QCOMPARE(m_target->jobs.size(), 1);
    // The job has all five loans.
    QCOMPARE(m_target->jobs.first().rows, 5);
    const QString text = pdfText(m_target->jobs.first().file);
    QStringList order;
    // The position of each title in the PDF's text, in the expected order; -1 means a title is
    // missing.
    for (const char *title : {"Doom", "Jagten", "Kind of Blue", "Word", "Festen"})
        order << QString::number(text.indexOf(title));
    QVERIFY2(!order.contains(QStringLiteral("-1")), qPrintable(text));
    for (int i = 1; i < order.size(); ++i)
        QVERIFY2(order.at(i - 1).toInt() < order.at(i).toInt(), qPrintable(text));
    // The leap-day date is printed in the overview's format.
    QVERIFY2(text.contains(QLatin1String("29-02-2024")), qPrintable(text));
    QCOMPARE(m_dialogs->shown().size(), 0);
    m_area->closeAllSubWindows();
}

void tst_Loans::keyboardAndScreenReader()
{
    QVERIFY(open());
    // Both helpers list offending controls, so empty lists mean every control is named and reached
    // with Tab.
    QCOMPARE(unnamedControls(m_w), QStringList());
    QCOMPARE(unreachableControls(m_w), QStringList());
    // The window opens with the cursor in the list.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_w->grid()));
    QCOMPARE(m_w->grid()->accessibleName(), QStringLiteral("Udlån"));
    // "Luk" by its access key.
    QTest::keyClick(m_w, Qt::Key_L, Qt::AltModifier);
    // m_w is null if the window was deleted, and QTRY_VERIFY allows for a close that happens a
    // moment after the key.
    QTRY_VERIFY(!m_w || !m_w->isVisible());
}

QTEST_MAIN(tst_Loans)
#include "tst_loans.moc"
