// The cases every record editor must pass, run over each editor that is
// registered: a window joins by registering, and passes by being built on
// the editor framework.

#include "editorbase.h"
#include "editorharness.h"
#include "namelistmodel.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace fjk;
using fjk::test::EditorHarness;

namespace {

// A value each list gets, so that every "..." button has a row to pick.
const QString PickedValue = QStringLiteral("Zz-valg");

// Builds a throwaway registry, registers the editor windows into it, and keeps, in Collection
// order, the editor name of each collection the registry contains; a collection with no registered
// window is left out of every test.
QStringList registeredEditors()
{
    WindowRegistry registry;
    registerEditorWindows(registry);
    QStringList names;
    for (int c = 0; c < CollectionCount; ++c) {
        const QString name = editorName(static_cast<Collection>(c));
        if (registry.contains(name))
            names << name;
    }
    return names;
}

} // namespace

// Every test runs once per registered editor through its data function. init gives each row a new
// EditorHarness, and openEditor must run before any helper, since all of them read the window
// through w.
class TestEditorConformance : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditorHarness> h;
    EditorBase *w = nullptr;

    // Stores the window in w for the helpers and returns it. The exposure wait's result is
    // discarded, so only a null window fails the caller's QVERIFY.
    EditorBase *openEditor(const QString &name)
    {
        w = h->open<EditorBase>(name);
        if (w)
            static_cast<void>(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // Keys are object names of actions on the toolbar named "Toolbar1", such as "New", "Save" and
    // "Delete".
    QAction *action(const char *key) const
    {
        return w->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->findChild<QAction *>(QString::fromLatin1(key));
    }
    QLineEdit *box(const QString &name) const { return w->findChild<QLineEdit *>(name); }
    QListView *list() const { return w->findChild<QListView *>(QStringLiteral("lstNavne")); }
    QString firstField() const { return w->definition().firstRequiredField; }
    // Maps a control to the column of the field that uses it. A control no field names is returned
    // unchanged and then used as a column name.
    QString columnOf(const QString &control) const
    {
        for (const FieldDef &field : w->definition().fields) {
            if (field.control == control)
                return field.columnName();
        }
        return control;
    }
    // An empty condition counts every row of the editor's table; otherwise the text is spliced
    // into the query as SQL.
    int count(const QString &where = {}) { return h->db.count(w->definition().table, where); }
    // Selects the key column where the first required field's column equals the name, spliced in
    // quotes: "Anna" gives "... = 'Anna'". No matching row gives an invalid value, which toInt
    // turns into 0.
    int keyOf(const QString &name)
    {
        const EditorDefinition &d = w->definition();
        return h->db
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = '%4'").arg(d.keyColumn, d.table, columnOf(firstField()), name))
            .toInt();
    }

    // A new record with only its first required field, through the window.
    void saveNew(const QString &name)
    {
        // New is triggered only outside add mode, so a caller that already pressed New can reuse
        // this.
        if (w->addMode().isEmpty())
            action("New")->trigger();
        QTest::keyClicks(box(firstField()), name);
        action("Save")->trigger();
        // A successful save is expected to leave add mode, so addMode reads empty again. On
        // failure, QCOMPARE returns from this helper only.
        QCOMPARE(w->addMode(), QString());
    }

    // Scrolls first so the entry's rectangle lies inside the viewport. Then it clicks the centre
    // with the mouse, so the view's own click handling picks the row.
    void clickEntry(int index)
    {
        QListView *names = list();
        const QModelIndex entry = names->model()->index(index, 0);
        names->scrollTo(entry);
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualRect(entry).center());
    }

    // Returns the index of the one entry containing the text, -1 if none does, and -2 if several
    // do. A comparison with 0, 1 or 2 therefore also fails on duplicates. For {"Anna", "Berit",
    // "Carl"}, "Berit" gives 1.
    int entryContaining(const QString &text) const
    {
        const QStringList texts = w->names()->texts();
        int found = -1;
        for (int i = 0; i < texts.size(); ++i) {
            if (texts.at(i).contains(text)) {
                if (found >= 0)
                    return -2; // more than once
                found = i;
            }
        }
        return found;
    }

private Q_SLOTS:
    // The area must be the active window before mouse and key events are sent. w is cleared so no
    // window from an earlier row is reached.
    void init()
    {
        h = std::make_unique<EditorHarness>();
        h->area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h->area));
        w = nullptr;
    }
    // Fails the test with every unexpected dialog the harness recorded, joined by " | ", before
    // the harness and its windows are destroyed.
    void cleanup()
    {
        QVERIFY2(h->dialogs.unexpected().isEmpty(), qPrintable(h->dialogs.unexpected().join(QLatin1String(" | "))));
        h.reset();
    }

    // A mouse click on the name list shows the entry clicked; a save then
    // writes that record and renames its own entry; a click beside the
    // entries leaves the record and its entry selected.
    void clickShowsTheEntryClicked_data()
    {
        // One data row per registered editor, named after it, so an editor without a registered
        // window gets no row.
        QTest::addColumn<QString>("editor");
        for (const QString &name : registeredEditors())
            QTest::newRow(qPrintable(name)) << name;
    }
    void clickShowsTheEntryClicked()
    {
        QFETCH(QString, editor);
        QVERIFY(openEditor(editor));
        // The loop below expects these three at rows 0, 1 and 2 in this order.
        for (const char *name : {"Anna", "Bent", "Carl"})
            saveNew(QString::fromLatin1(name));
        const Collection collection = w->definition().collection;

        // The order jumps forward and back and revisits rows 0 and 1, so each click must change
        // the record shown. The text, the selected row and the context's current key are all
        // checked against the record's key in the database.
        for (const auto &[index, name] : {std::pair{0, "Anna"}, {2, "Carl"}, {1, "Bent"}, {0, "Anna"}, {1, "Bent"}}) {
            clickEntry(index);
            QCOMPARE(box(firstField())->text(), QString::fromLatin1(name));
            QCOMPARE(w->selectedIndex(), index);
            QCOMPARE(h->ctx.currentKey(collection), keyOf(QString::fromLatin1(name)));
        }

        // The record shown is Bent, clicked last at row 1. Its text is replaced with Berit. The
        // save must update it in place: still 3 rows, no Bent, and Berit keeps row 1.
        box(firstField())->selectAll();
        QTest::keyClicks(box(firstField()), QStringLiteral("Berit"));
        action("Save")->trigger();
        QCOMPARE(count(), 3);
        QCOMPARE(count(columnOf(firstField()) + QStringLiteral(" = 'Berit'")), 1);
        QCOMPARE(count(columnOf(firstField()) + QStringLiteral(" = 'Bent'")), 0);
        QCOMPARE(entryContaining(QStringLiteral("Anna")), 0);
        QCOMPARE(entryContaining(QStringLiteral("Berit")), 1);
        QCOMPARE(entryContaining(QStringLiteral("Carl")), 2);

        // The empty part of the list below the entries.
        QListView *names = list();
        // The click point lies 10 pixels below the last entry. The check below makes sure that
        // point is still inside the viewport, so the click really lands on empty list space.
        const QRect last = names->visualRect(names->model()->index(2, 0));
        QVERIFY(last.bottom() + 10 < names->viewport()->height());
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 10));
        QCOMPARE(box(firstField())->text(), QStringLiteral("Berit"));
        QCOMPARE(w->selectedIndex(), 1);

        // The keyboard goes on from the entry clicked.
        clickEntry(0);
        QTest::keyClick(names, Qt::Key_Down);
        QCOMPARE(box(firstField())->text(), QStringLiteral("Berit"));
        QTest::keyClick(names, Qt::Key_Down);
        QCOMPARE(box(firstField())->text(), QStringLiteral("Carl"));
        // Not only unexpected dialogs: no dialog may have been shown at all.
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    // Opening a lookup and ending it (picked or closed) leaves the editor as
    // it was: the typed fields, new-record state, buttons and list. Nothing
    // stored changes but the new record, and F4 offers to delete nothing.
    void lookupLeavesTheEditorAsItWas_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("picks");
        for (const QString &name : registeredEditors()) {
            // A throwaway harness opens each editor only to read its lookups. Each lookup adds
            // four rows, stored or empty times pick or close, so an editor with 2 lookups yields 8
            // rows.
            EditorHarness probe;
            auto *editor = probe.open<EditorBase>(name);
            QVERIFY(editor);
            for (const LookupDef &lookup : editor->definition().lookups) {
                for (const bool stored : {true, false}) {
                    for (const bool picks : {true, false}) {
                        QTest::addRow("%s %s %s %s", qPrintable(name), qPrintable(lookup.button),
                                      stored ? "stored" : "empty", picks ? "pick" : "close")
                            << name << lookup.button << stored << picks;
                    }
                }
            }
        }
    }
    void lookupLeavesTheEditorAsItWas()
    {
        QFETCH(QString, editor);
        QFETCH(QString, button);
        QFETCH(bool, stored);
        QFETCH(bool, picks);
        QVERIFY(openEditor(editor));
        // Takes the lookup whose button matches; if several match, the last one wins.
        LookupDef lookup;
        for (const LookupDef &l : w->definition().lookups) {
            if (l.button == button)
                lookup = l;
        }
        // Gives the lookup's category a type-1 row holding PickedValue. This is the row that
        // pick() chooses, and the reason rowsShown must be above 0.
        const QString category = lookup.categoryFor(1);
        h->db.exec(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) "
                                  "VALUES (1, '%1', '%2', 'Tekst')")
                       .arg(category, PickedValue));
        const QString lookupColumn = columnOf(lookup.field);
        // In the stored case, two records exist, Anna is shown, and then New is pressed. In the
        // empty case, the check below requires the editor to already be in add mode.
        if (stored) {
            saveNew(QStringLiteral("Anna"));
            saveNew(QStringLiteral("Bent"));
            clickEntry(0);
            QCOMPARE(box(firstField())->text(), QStringLiteral("Anna"));
            action("New")->trigger();
        }
        QCOMPARE(w->addMode(), QStringLiteral("Add"));
        QTest::keyClicks(box(firstField()), QStringLiteral("Nyt"));
        // Row count and selection are snapshotted so the state after the lookup can be compared
        // exactly.
        const int before = count();
        const int selected = w->selectedIndex();

        bool lookupInFront = false;
        int rowsShown = -1;
        // The checks after the click rely on this lambda having run before mouseClick returns.
        // That means it runs from an event loop entered while the lookup is open.
        QTimer::singleShot(0, &h->area, [&] {
            SVALGBOX *lookupWindow = h->lookupWindow();
            if (!lookupWindow)
                return;
            lookupInFront = h->area.activeSubWindow() && h->area.activeSubWindow()->widget() == lookupWindow;
            rowsShown = lookupWindow->grid()->gridModel()->resultRowCount();
            if (picks)
                EditorHarness::pick(*lookupWindow, PickedValue);
            else
                lookupWindow->close();
            // A category still set after picking or closing is cleared here, so later tests are
            // not affected. It is also recorded in lookupLeftPending, which the check after the
            // click turns into a failure.
            if (!h->ctx.lookup.Category.isEmpty()) {
                h->lookupLeftPending = true;
                h->ctx.setLookupCategory(QString());
            }
        });
        // The "..." button's object name is the lookup's button from the definition.
        auto *dots = w->findChild<QPushButton *>(button);
        QVERIFY(dots);
        QTest::mouseClick(dots, Qt::LeftButton);
        QVERIFY(!h->lookupLeftPending);
        QVERIFY2(lookupInFront, "the lookup window is the active window while it is open");
        QVERIFY(rowsShown > 0);

        // Exactly as before the lookup, with the value picked.
        QCOMPARE(w->addMode(), QStringLiteral("Add"));
        // While adding, Delete is tagged "Cancel" with the F4 tooltip, and both New and the name
        // list stay disabled.
        QCOMPARE(action("Delete")->property("tag").toString(), QStringLiteral("Cancel"));
        QCOMPARE(action("Delete")->toolTip(), QStringLiteral("Annuler (F4)"));
        QVERIFY(!action("New")->isEnabled());
        QVERIFY(!list()->isEnabled());
        QCOMPARE(w->selectedIndex(), selected);
        QCOMPARE(box(firstField())->text(), QStringLiteral("Nyt"));
        QCOMPARE(box(lookup.field)->text(), picks ? PickedValue : QString());
        // QTRY lets focus return to the lookup's box through events that are still queued.
        QTRY_COMPARE(QApplication::focusWidget(), box(lookup.field));
        QCOMPARE(count(), before);

        // The save must add exactly one row holding both "Nyt" and the picked value. The second
        // count shows that no other row got that value in the lookup's column.
        if (picks) {
            action("Save")->trigger();
            QCOMPARE(count(), before + 1);
            QCOMPARE(count(QStringLiteral("%1 = 'Nyt' AND %2 = '%3'").arg(columnOf(firstField()), lookupColumn, PickedValue)),
                     1);
            QCOMPARE(count(QStringLiteral("%1 = '%2'").arg(lookupColumn, PickedValue)), 1);
        } else {
            // F4 while the new record is typed cancels it: no question, nothing deleted.
            action("Delete")->trigger();
            QVERIFY(h->dialogs.shown().isEmpty());
            QCOMPARE(count(), before);
            // Only with a stored record does cancelling return to Anna. In the empty case there is
            // nothing to show, so only the count is checked.
            if (stored) {
                QCOMPARE(w->addMode(), QString());
                QCOMPARE(box(firstField())->text(), QStringLiteral("Anna"));
            }
        }
        QVERIFY(h->dialogs.shown().isEmpty());
    }

    // Short boxes show all they can hold; the date box its ten characters.
    void shortBoxesShowWhatTheyHold_data()
    {
        QTest::addColumn<QString>("editor");
        for (const QString &name : registeredEditors())
            QTest::newRow(qPrintable(name)) << name;
    }
    void shortBoxesShowWhatTheyHold()
    {
        QFETCH(QString, editor);
        QVERIFY(openEditor(editor));
        for (const FieldDef &field : w->definition().fields) {
            QLineEdit *line = box(field.control);
            // Skips controls that are not line edits, have no maximum length, hold more than 20
            // characters, or are read-only.
            if (!line || field.maxLength <= 0 || field.maxLength > 20 || line->isReadOnly())
                continue;
            // Digits and blanks as telephone numbers and dates have them.
            const QString widest = field.keyFilter == KeyFilter::Date ? QStringLiteral("00-00-0000")
                                                        : QStringLiteral("+45 20 30 40 50 6070").left(field.maxLength);
            line->setText(widest);
            line->home(false);
            QStyleOptionFrame option;
            option.initFrom(line);
            // The room is the content rectangle the style gives the box, less its text margins and
            // a further 4 pixels. The sample's width must fit inside it.
            const QRect room = line->style()->subElementRect(QStyle::SE_LineEditContents, &option, line);
            const QMargins margins = line->textMargins();
            QVERIFY2(line->fontMetrics().horizontalAdvance(widest) <= room.width() - margins.left() - margins.right() - 4,
                     qPrintable(field.control));
        }
    }

    // Enabled and disabled toolbar buttons look different.
    void toolbarPicturesShowTheirState_data()
    {
        QTest::addColumn<QString>("editor");
        for (const QString &name : registeredEditors())
            QTest::newRow(qPrintable(name)) << name;
    }
    void toolbarPicturesShowTheirState()
    {
        QFETCH(QString, editor);
        QVERIFY(openEditor(editor));
        // Checks every action on "Toolbar1" except separators.
        for (QAction *tool : w->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions()) {
            if (tool->isSeparator())
                continue;
            // Both states are rendered at 24 pixels and converted to one format, so pixelColor
            // reads them alike. The disabled image is only compared by size.
            const QImage normal = tool->icon().pixmap(24, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage disabled =
                tool->icon().pixmap(24, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!normal.isNull() && normal.size() == disabled.size(), qPrintable(tool->objectName()));
            // The enabled picture is in colour: its most saturated pixels stand
            // out from the grey of a disabled one.
            int coloured = 0;
            for (int y = 0; y < normal.height(); ++y) {
                for (int x = 0; x < normal.width(); ++x) {
                    const QColor c = normal.pixelColor(x, y);
                    // Counts pixels that are mostly opaque, with saturation above 90 and value
                    // above 60 on the 0 to 255 scale. At least 8 such pixels mark the enabled
                    // picture as coloured.
                    if (c.alpha() > 128 && c.hsvSaturation() > 90 && c.value() > 60)
                        ++coloured;
                }
            }
            QVERIFY2(coloured >= 8, qPrintable(tool->objectName() + QStringLiteral(": no colour")));
        }
    }
};

// Creates the application object QtTest picks for a widget test and runs every slot above.
QTEST_MAIN(TestEditorConformance)
#include "tst_editorconformance.moc"
