// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the lookup window, its grid, and the lookup texts.

// The lookup window SVALGBOX, its data-bound grid, and LookupText.

#include "editorharness.h"
#include "gridmodel.h"
#include "guidrivers.h"
#include "lookuppick.h"

#include <QScrollBar>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QtTest>

using namespace fjk;
using fjk::test::EditorHarness;

class TestSvalgbox : public QObject
{
    Q_OBJECT

private:
    // A new harness for each test, made in init; cleanup resets it and then requires that no
    // windows are left.
    std::unique_ptr<EditorHarness> h;

    // Opens the lookup window as an asking window would, for a list.
    SVALGBOX *openFor(const QString &category, const QString &caption)
    {
        // The window reads this request from the context when activated. ListType 1 matches the
        // VALGTYPE = 1 rows queried elsewhere in this file.
        h->ctx.lookup.Caller = QStringLiteral("VSØG");
        h->ctx.lookup.ListType = 1;
        h->ctx.lookup.Category = category;
        h->ctx.lookup.Caption = caption;
        SVALGBOX *box = h->open<SVALGBOX>(QStringLiteral("SVALGBOX"));
        GridModel *model = box->grid()->gridModel();
        // The tester is parented to the model, so it lives as long as the model and checks its
        // signals and data against Qt's model rules, failing the test through QtTest.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
        // Activating the window loads the grid from the request; showsTheListAsked shows that
        // activating with an empty category loads no rows.
        box->Form_Activate();
        return box;
    }
    static QLineEdit *search(SVALGBOX *box, const char *name)
    {
        return box->findChild<QLineEdit *>(QString::fromUtf8(name));
    }
    static QString currentValue(SVALGBOX *box)
    {
        // The VALGALFA text of the grid's current row.
        return box->grid()->cellText(box->grid()->currentRow(), QStringLiteral("VALGALFA"));
    }

private Q_SLOTS:
    void init()
    {
        // A cell closed by Enter must not be committed again later.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
        // failOnWarning is set before the harness exists, so any matching warning during the test
        // fails it.
        h = std::make_unique<EditorHarness>();
    }
    void cleanup()
    {
        QVERIFY2(h->dialogs.unexpected().isEmpty(), qPrintable(h->dialogs.unexpected().join(QLatin1String(" | "))));
        h.reset();
        // The harness owns every window the test opened, so none may remain after it is reset.
        fjk::test::verifyNoWindowsLeft();
    }

    void showsTheListAsked()
    {
        SVALGBOX *box = openFor(QStringLiteral("VIDEOGENRE"), QStringLiteral("Genre"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Vælg Genre"));
        GridModel *model = box->grid()->gridModel();
        // The grid holds exactly the rows of that list in the SVALGBOX table.
        QCOMPARE(model->resultRowCount(), h->db.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'VIDEOGENRE'")));
        const int value = model->columnForField(QStringLiteral("VALGALFA"));
        const int text = model->columnForField(QStringLiteral("VALGTEKST"));
        QCOMPARE(model->headerData(value, Qt::Horizontal).toString(), QStringLiteral("Genre"));
        QCOMPARE(model->headerData(text, Qt::Horizontal).toString(), QStringLiteral("Tekst"));
        // Only VALGALFA and VALGTEKST are shown; the key, type, list name and number columns are
        // hidden.
        for (const char *hidden : {"VALGID", "VALGTYPE", "VALGNAVN", "VALGNUM"})
            QVERIFY(box->grid()->isColumnHidden(model->columnForField(QString::fromLatin1(hidden))));
        QVERIFY(!box->grid()->isColumnHidden(value));
        QCOMPARE(box->grid()->caption(), QStringLiteral("Dobbeltklik = overfør værdi"));
        QCOMPARE(box->grid()->cellText(0, QStringLiteral("VALGALFA")), QStringLiteral("Action"));
        // Both columns fit the grid: the text is not off screen to the right.
        QTRY_VERIFY(box->grid()->columnWidth(value) + box->grid()->columnWidth(text)
                    <= box->grid()->viewport()->width());
        QCOMPARE(box->grid()->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(search(box, "SØGVÆRDI")->maxLength(), 30);
        auto *toolbar = box->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
        QCOMPARE(toolbar->findChild<QAction *>(QStringLiteral("Previus"))->toolTip(), QStringLiteral("Forrige (F6)"));
        // The guidrivers helpers list controls without an object name or that cannot be reached;
        // any entry fails the test.
        const QStringList faults = test::unnamedControls(box) + test::unreachableControls(box);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));

        // Activated again after the pick is over: an empty list.
        h->ctx.setLookupCategory(QString());
        box->Form_Activate();
        QCOMPARE(model->resultRowCount(), 0);
    }

    void searchWhileTyping()
    {
        // Each key in either search box moves the current row to the first row that matches both
        // boxes; when no row matches, the current row stays where it was.
        SVALGBOX *box = openFor(QStringLiteral("TLFPOSTNR"), QStringLiteral("Postnr."));
        QLineEdit *value = search(box, "SØGVÆRDI");
        QLineEdit *text = search(box, "SØGTEKST");
        QTest::keyClicks(value, QStringLiteral("2"));
        QCOMPARE(currentValue(box), QStringLiteral("2000"));
        // The text box matches regardless of case: a lowercase k finds a town starting with K.
        QTest::keyClicks(text, QStringLiteral("k"));
        QCOMPARE(currentValue(box), QStringLiteral("2100")); // København Ø
        QTest::keyClicks(value, QStringLiteral("0"));       // "20": no town with k
        QCOMPARE(currentValue(box), QStringLiteral("2100"));
        text->clear();
        QCOMPARE(currentValue(box), QStringLiteral("2000"));
        value->clear();
        QCOMPARE(box->grid()->currentRow(), 0);
        QTest::keyClicks(text, QStringLiteral("KØBENHAVN N"));
        QCOMPARE(currentValue(box), QStringLiteral("2200"));
        // An apostrophe in the search finds nothing and raises no dialog, as the next check
        // confirms.
        QTest::keyClicks(value, QStringLiteral("x'y"));
        QCOMPARE(currentValue(box), QStringLiteral("2200"));
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    void moves()
    {
        SVALGBOX *box = openFor(QStringLiteral("MUSIKMEDIE"), QStringLiteral("Medie"));
        const int rows = box->grid()->gridModel()->resultRowCount();
        QVERIFY(rows > 2);
        // MovePrevius on the first row and MoveNext on the last row leave the current row where it
        // is.
        box->MovePrevius();
        QCOMPARE(box->grid()->currentRow(), 0);
        box->MoveLast();
        QCOMPARE(box->grid()->currentRow(), rows - 1);
        box->MoveNext();
        QCOMPARE(box->grid()->currentRow(), rows - 1);
        box->MovePrevius();
        QCOMPARE(box->grid()->currentRow(), rows - 2);
        box->MoveFirst();
        QCOMPARE(box->grid()->currentRow(), 0);
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    // Every entry of a seeded list shows whole: each column as wide as its
    // longest text, the window as wide as its columns, and on the screen.
    void columnsFitTheLongestEntry_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::newRow("postal codes") << QStringLiteral("TLFPOSTNR") << QStringLiteral("Postnr.");
        QTest::newRow("video genres") << QStringLiteral("VIDEOGENRE") << QStringLiteral("Genre");
        QTest::newRow("music genres") << QStringLiteral("MUSIKGENRE") << QStringLiteral("Genre");
        QTest::newRow("platforms") << QStringLiteral("PSPLATFORM") << QStringLiteral("Platform");
        QTest::newRow("resolutions") << QStringLiteral("BILLEDOPLOSNING") << QStringLiteral("Opløsning");
    }

    void columnsFitTheLongestEntry()
    {
        QFETCH(QString, category);
        QFETCH(QString, caption);
        SVALGBOX *box = openFor(category, caption);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        DataGrid *grid = box->grid();
        GridModel *model = grid->gridModel();
        // More than five rows, so the widest text comes from several entries and not only from the
        // heading.
        QVERIFY(model->resultRowCount() > 5);
        // A cell's text is drawn between two margins, left of the grid line.
        const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1)
                            + (grid->showGrid() ? 1 : 0);
        int shown = 0;
        for (const QString field : {QStringLiteral("VALGALFA"), QStringLiteral("VALGTEKST")}) {
            const int column = model->columnForField(field);
            // The search starts from the heading, so a column must also be wide enough for its
            // heading.
            QString longest = model->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < model->resultRowCount(); ++row) {
                const QString text = grid->cellText(row, field);
                if (grid->fontMetrics().horizontalAdvance(text) > grid->fontMetrics().horizontalAdvance(longest))
                    longest = text;
            }
            const int needed = grid->fontMetrics().horizontalAdvance(longest) + margins;
            // The columns may be resized after the window is shown, so the width is polled.
            QTRY_VERIFY2(grid->columnWidth(column) >= needed,
                         qPrintable(QStringLiteral("%1: %2 px for \"%3\", which needs %4")
                                        .arg(field, QString::number(grid->columnWidth(column)), longest,
                                             QString::number(needed))));
            shown += grid->columnWidth(column);
        }
        // Both columns in sight, and the window within the screen and the main window's area.
        QVERIFY(shown <= grid->viewport()->width());
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        auto *sub = qobject_cast<QMdiSubWindow *>(box->parentWidget());
        QVERIFY(sub);
        const QSize screen = box->screen()->availableGeometry().size();
        QVERIFY2(sub->frameGeometry().width() <= screen.width() && sub->frameGeometry().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));
        // The whole sub-window must lie within the visible part of the MDI area.
        QVERIFY(h->area.viewport()->rect().contains(sub->geometry()));
    }

    // A row typed into the grid belongs to the list on the screen, also once
    // a value has been handed back and the request's category is empty.
    void rowTypedIntoTheGridJoinsTheList()
    {
        SVALGBOX *box = openFor(QStringLiteral("MUSIKGENRE"), QStringLiteral("Genre"));
        // Transfer hands back the current row, which is the first row, Blues; it empties the
        // request's category and leaves the window open.
        box->Transfer();
        QCOMPARE(h->ctx.lookup.Category, QString());
        QCOMPARE(h->ctx.lookup.Value, QStringLiteral("Blues"));

        DataGrid *grid = box->grid();
        GridModel *model = grid->gridModel();
        // The model's last row is the empty row for typing a new entry.
        const int newRow = model->rowCount() - 1;
        QVERIFY(model->isNewRow(newRow));
        grid->setFocus();
        grid->setCurrentCell(newRow, QStringLiteral("VALGALFA"));
        fjk::test::typeIntoCell(grid, QStringLiteral("Zydeco"));
        // The new row is stored under the list on screen, MUSIKGENRE with type 1, even though the
        // request's category is now empty.
        QVERIFY(grid->commitCurrentRow());
        QCOMPARE(h->db.count(QStringLiteral("SVALGBOX"),
                             QStringLiteral("VALGALFA = 'Zydeco' AND VALGNAVN = 'MUSIKGENRE' AND VALGTYPE = 1")),
                 1);

        // Deleting: the whole row selected by its record selector, then Delete, then yes.
        const int row = model->findFirst(QStringLiteral("VALGALFA = 'Zydeco'"));
        QHeaderView *selectors = grid->verticalHeader();
        // Clicks the middle of the row's header section, which selects the whole row.
        QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
                          QPoint(selectors->width() / 2,
                                 selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2));
        QCOMPARE(grid->currentRow(), row);
        h->dialogs.answer(true);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Skal rækken slettes ?")});
        QCOMPARE(h->db.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGALFA = 'Zydeco'")), 0);
    }

    // Delete in a cell of a postal code empties that cell only; nothing is
    // deleted without the row selected and a yes.
    void deleteKeyInACellDeletesNoRow()
    {
        SVALGBOX *box = openFor(QStringLiteral("TLFPOSTNR"), QStringLiteral("Postnr."));
        DataGrid *grid = box->grid();
        const int codes = h->db.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'TLFPOSTNR'"));
        grid->setFocus();
        // The town cell of the first row; Delete clears only the text in the cell, and Escape
        // brings it back.
        grid->setCurrentCell(0, QStringLiteral("VALGTEKST"));
        const QString town = grid->cellText(0, QStringLiteral("VALGTEKST"));
        QVERIFY(!town.isEmpty());
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(grid->cellText(0, QStringLiteral("VALGTEKST")), QString());
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(grid->cellText(0, QStringLiteral("VALGTEKST")), town);
        // The number of postal code rows is unchanged, and no question was asked.
        QCOMPARE(h->db.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'TLFPOSTNR'")), codes);
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    // A click on a row makes it the row that Enter hands back.
    void clickedRowIsTheOneHandedBack()
    {
        SVALGBOX *box = openFor(QStringLiteral("MUSIKGENRE"), QStringLiteral("Genre"));
        DataGrid *grid = box->grid();
        const QString third = grid->cellText(3, QStringLiteral("VALGALFA"));
        const QModelIndex cell = grid->gridModel()->index(3, grid->gridModel()->columnForField(QStringLiteral("VALGTEKST")));
        // The click lands on the text column, and the row still hands back its VALGALFA value.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QCOMPARE(grid->currentRow(), 3);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(h->ctx.lookup.Value, third);
    }

    // A value its column cannot hold: a message, the edit and the row kept.
    void rowThatCannotBeWrittenKeepsItsEdits()
    {
        SVALGBOX *box = openFor(QStringLiteral("MUSIKGENRE"), QStringLiteral("Genre"));
        DataGrid *grid = box->grid();
        GridModel *model = grid->gridModel();
        grid->setCurrentRow(1);
        const int number = model->columnForField(QStringLiteral("VALGNUM"));
        // setData accepts any text; the type is only checked when the row is written.
        QVERIFY(model->setData(model->index(1, number), QStringLiteral("tolv")));
        QVERIFY(!grid->commitCurrentRow());
        QCOMPARE(h->dialogs.shown().size(), 1);
        QCOMPARE(h->dialogs.shown().first().kind, QStringLiteral("message"));
        // The number column is not shown, so there is no heading to name it by.
        QCOMPARE(h->dialogs.texts().first(),
                 QStringLiteral("'tolv' er ikke et tal og kan ikke gemmes i feltet VALGNUM. 13"));
        QVERIFY(model->isDirty(1));
        QCOMPARE(grid->currentRow(), 1);
        // After the edit is reverted, the same row commits.
        model->revertRow(1);
        QVERIFY(grid->commitCurrentRow());
    }

    // Leaving an edited row writes it; a row that cannot be written takes
    // the current row back and says why.
    void leavingARowWritesIt()
    {
        SVALGBOX *box = openFor(QStringLiteral("MUSIKGENRE"), QStringLiteral("Genre"));
        DataGrid *grid = box->grid();
        GridModel *model = grid->gridModel();
        const int text = model->columnForField(QStringLiteral("VALGTEKST"));
        grid->setCurrentRow(0);
        QVERIFY(model->setData(model->index(0, text), QStringLiteral("Fra Mississippi")));
        // Moving to another row writes row 0, and its dirty mark is cleared.
        grid->setCurrentRow(2);
        QCOMPARE(h->db.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGTEKST = 'Fra Mississippi' "
                                                                        "AND VALGNAVN = 'MUSIKGENRE'")),
                 1);
        QVERIFY(!model->isDirty(0));

        const int number = model->columnForField(QStringLiteral("VALGNUM"));
        QVERIFY(model->setData(model->index(2, number), QStringLiteral("tre")));
        // Leaving a row that cannot be written shows a message, possibly later, hence QTRY, and
        // makes row 2 current again with its edit kept.
        grid->setCurrentRow(4);
        QTRY_COMPARE(h->dialogs.shown().size(), 1);
        QCOMPARE(grid->currentRow(), 2);
        QVERIFY(model->isDirty(2));
    }

    void numberColumnTakesDigitsOnly()
    {
        SVALGBOX *box = openFor(QStringLiteral("MUSIKGENRE"), QStringLiteral("Genre"));
        DataGrid *grid = box->grid();
        GridModel *model = grid->gridModel();
        const int number = model->columnForField(QStringLiteral("VALGNUM"));
        grid->setColumnHidden(number, false); // shown only to type into it here
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, number));
        // A letter typed into the number column starts no edit, so the row stays clean.
        QTest::keyClicks(grid, QStringLiteral("x"));
        QVERIFY(!model->isDirty(0));
        // In 4a2 the letter is dropped and 42 is stored.
        fjk::test::typeIntoCell(grid, QStringLiteral("4a2"));
        QVERIFY(grid->commitCurrentRow());
        QCOMPARE(h->db.scalar(QStringLiteral("SELECT VALGNUM FROM SVALGBOX WHERE VALGNAVN = 'MUSIKGENRE' "
                                             "AND VALGALFA = 'Blues'"))
                     .toInt(),
                 42);
    }

    void closingEndsThePendingPick()
    {
        SVALGBOX *box = openFor(QStringLiteral("VIDEOMEDIE"), QStringLiteral("Medie"));
        // Closing the window without a pick clears the category and emits lookupCategoryChanged at
        // least once.
        QSignalSpy spy(&h->ctx, &AppContext::lookupCategoryChanged);
        box->close();
        QCOMPARE(h->ctx.lookup.Category, QString());
        QVERIFY(spy.count() >= 1);
    }

    // A pick asked while another window still waits for one belongs to the
    // second window only: the first gets nothing from the other list.
    void secondPickDoesNotAnswerTheFirst()
    {
        // The outer askLookup waits in an event loop. There the first timer asks again for another
        // list, and the second timer picks Drama in the window that is open at that moment.
        QObject first;
        QObject second;
        LookupResult inner;
        QTimer::singleShot(0, &first, [&] {
            QTimer::singleShot(0, &second, [&] {
                if (SVALGBOX *box = h->lookupWindow())
                    EditorHarness::pick(*box, QStringLiteral("Drama"));
            });
            inner = askLookup(h->ctx, &second, {QStringLiteral("VSØG"), QStringLiteral("VIDEOGENRE"), QString(),
                                                QStringLiteral("Genre")});
        });
        const LookupResult outer = askLookup(h->ctx, &first, {QStringLiteral("TSØG"), QStringLiteral("TLFPOSTNR"),
                                                              QString(), QStringLiteral("Postnr.")});
        // Only the inner request gets Drama; the outer returns with no transfer and an empty
        // value.
        QVERIFY(inner.transferred);
        QCOMPARE(inner.value, QStringLiteral("Drama"));
        QVERIFY(!outer.transferred);
        QCOMPARE(outer.value, QString());
    }

    // Blanks typed around a value or text are not kept: the value is found
    // again by the code typed in a record, and handed back without them.
    void blanksAroundANewRowAreNotKept()
    {
        SVALGBOX *box = openFor(QStringLiteral("TLFPOSTNR"), QStringLiteral("Postnr."));
        DataGrid *grid = box->grid();
        const int newRow = grid->gridModel()->rowCount() - 1;
        grid->setFocus();
        grid->setCurrentCell(newRow, QStringLiteral("VALGALFA"));
        fjk::test::typeIntoCell(grid, QStringLiteral("  9999 "));
        grid->setCurrentCell(newRow, QStringLiteral("VALGTEKST"));
        fjk::test::typeIntoCell(grid, QStringLiteral(" Nyby  "));
        // The blanks are removed when the row is written, so 9999 is found as typed without them.
        QVERIFY(grid->commitCurrentRow());
        QVERIFY(LookupText(h->ctx, 1, QStringLiteral("TLFPOSTNR"), QStringLiteral("9999")));
        QCOMPARE(h->ctx.lookup.Text, QStringLiteral("Nyby"));
        // A lowercase search finds Nyby, and Return hands back its value and text without blanks.
        QTest::keyClicks(search(box, "SØGTEKST"), QStringLiteral("nyby"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(h->ctx.lookup.Value, QStringLiteral("9999"));
        QCOMPARE(h->ctx.lookup.Text, QStringLiteral("Nyby"));
    }

    // Each row gives a list, a value, whether LookupText finds it, and the Text it must leave
    // behind.
    void lookupText_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("text");
        QTest::newRow("town of a code") << QStringLiteral("TLFPOSTNR") << QStringLiteral("2000") << true
                                        << QStringLiteral("Frederiksberg");
        QTest::newRow("code without a row") << QStringLiteral("TLFPOSTNR") << QStringLiteral("0001") << false
                                            << QString();
        QTest::newRow("empty value") << QStringLiteral("TLFPOSTNR") << QString() << false << QString();
        QTest::newRow("apostrophe") << QStringLiteral("TLFPOSTNR") << QStringLiteral("O'Brien") << false << QString();
        QTest::newRow("other list") << QStringLiteral("VIDEOGENRE") << QStringLiteral("2000") << false << QString();
    }
    void lookupText()
    {
        QFETCH(QString, category);
        QFETCH(QString, value);
        QFETCH(bool, found);
        QFETCH(QString, text);
        // The preset Text shows that LookupText overwrites it, with an empty string when nothing
        // is found.
        h->ctx.lookup.Text = QStringLiteral("stale");
        QCOMPARE(LookupText(h->ctx, 1, category, value), found);
        QCOMPARE(h->ctx.lookup.Text, text);
    }
};

QTEST_MAIN(TestSvalgbox)
#include "tst_svalgbox.moc"
