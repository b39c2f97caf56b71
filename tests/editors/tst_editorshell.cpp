// SPDX-License-Identifier: GPL-3.0-or-later
// The editors inside the real main window: rows typed into their child grids
// with the keyboard alone (and a function key pressed halfway through a row),
// and the windows arranged by the "Vindue" menu.

#include "appcontext.h"
#include "appwindows.h"
#include "datagrid.h"
#include "editorwindows.h"
#include "gridmodel.h"
#include "guidrivers.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "smain.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace fjk;

namespace {

// A child grid of an editor and the parent record it is typed under.
struct GridCase
{
    const char *menuItem;  // "Vis" menu item that opens the editor
    const char *window;
    const char *grid;
    int page;
    const char *parent;    // INSERT of the one record the editor shows
    const char *row;       // a stored row as text, "a|b"
    const char *rowsOf;    // the table and condition of that record's rows (%1: its key)
};

const GridCase Songs{"mnuViewMusikData", "MDATA", "TDBGrid1", 0,
                     "INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE) VALUES ('Fyrtårnet', 'Kysten', 1)",
                     "NUMMER || '|' || IFNULL(TITEL, '') || '|' || IFNULL(LAENGDE, '') || '|' || IFNULL(TEKST, '')",
                     "MSANGE WHERE MUSIKID = %1"};
const GridCase Soloists{"mnuViewMusikData", "MDATA", "TDBGrid2", 1,
                        "INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE) VALUES ('Fyrtårnet', 'Kysten', 1)",
                        "IFNULL(NAVN, '') || '|' || IFNULL(INSTRUMENT, '') || '|' || IFNULL(TEKST, '')",
                        "MSOLISTER WHERE MUSIKID = %1"};
const GridCase Actors{"mnuViewVideofilmData", "VDATA", "TDBGrid1", 0,
                      "INSERT INTO VFILM (TITEL, NUMMER) VALUES ('Havnen', 1)",
                      "IFNULL(NAVN, '') || '|' || IFNULL(KOMMENTAR, '')", "VMEDVIRK WHERE VIDEOID = %1"};
const GridCase Pictures{"mnuViewBilledeData", "BDATA", "TDBGrid1", 0,
                        "INSERT INTO BBILLEDGRUPPE (NAVN) VALUES ('Ferie')",
                        "IFNULL(REFERENCE, '') || '|' || IFNULL(NAVN, '')", "BBILLED WHERE BILLEDGRUPPEID = %1"};

} // namespace

Q_DECLARE_METATYPE(const GridCase *)

class tst_EditorShell : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<WindowRegistry> m_registry;
    std::unique_ptr<SMain> m_main;

    // Opens the editor of `c` through its menu item, shows the grid's page
    // and clicks the first cell of the grid's empty row for adding, as a
    // user starts typing rows. Returns the parent record's key.
    int openAtNewRow(const GridCase &c, DataGrid **gridOut)
    {
        m_db->exec(QString::fromUtf8(c.parent));
        const int key = m_db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
        test::trigger(m_main.get(), QString::fromLatin1(c.menuItem));
        QWidget *editor = m_main->findChild<QWidget *>(QString::fromLatin1(c.window));
        if (!editor || !QTest::qWaitForWindowExposed(editor))
            return 0;
        editor->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(c.page);
        auto *grid = editor->findChild<DataGrid *>(QString::fromLatin1(c.grid));
        GridModel *model = grid->gridModel();
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
        const QModelIndex cell = model->index(model->rowCount() - 1, firstShownColumn(grid));
        if (!model->isNewRow(cell.row()) || !grid->isEnabled())
            return 0;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        *gridOut = grid;
        return grid->currentIndex() == cell && grid->hasFocus() ? key : 0;
    }

    static int firstShownColumn(const DataGrid *grid)
    {
        int column = 0;
        while (grid->isColumnHidden(column))
            ++column;
        return column;
    }

    // Types into whatever has the focus (the grid, or the cell it opened),
    // key by key: "<Tab>", "<Return>", "<Down>" and "<F2>"/"<F3>" are those
    // keys, anything else is text.
    static void typeKeys(const QStringList &keys)
    {
        static const QHash<QString, Qt::Key> named{{QStringLiteral("<Tab>"), Qt::Key_Tab},
                                                   {QStringLiteral("<Return>"), Qt::Key_Return},
                                                   {QStringLiteral("<Down>"), Qt::Key_Down},
                                                   {QStringLiteral("<F2>"), Qt::Key_F2},
                                                   {QStringLiteral("<F3>"), Qt::Key_F3}};
        for (const QString &token : keys) {
            if (named.contains(token)) {
                QTest::keyClick(QApplication::focusWidget(), named.value(token));
                continue;
            }
            for (const QChar c : token)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
    }

    // The rows stored under record `key`, oldest first, joined by " / ".
    QString storedRows(const GridCase &c, int key)
    {
        const QString from = QString::fromUtf8(c.rowsOf).arg(key);
        return m_db
            ->scalar(QStringLiteral("SELECT group_concat(r, ' / ') FROM (SELECT %1 AS r FROM %2 ORDER BY rowid)")
                         .arg(QString::fromUtf8(c.row), from))
            .toString();
    }

    // Labels of `window` cut short or covered by a field beside them, and tab
    // bars that cannot show all their tabs, as "name (what)".
    static QStringList squeezed(QWidget *window)
    {
        QStringList faults;
        const auto name = [](const QWidget *w) {
            return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        };
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(window) || label->text().isEmpty() || label->wordWrap())
                continue;
            if (label->width() < label->minimumSizeHint().width())
                faults << label->text() + QStringLiteral(" (cut short)");
            for (QWidget *field : label->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (field != label && field->isVisibleTo(window) && field->focusPolicy() != Qt::NoFocus
                    && field->geometry().intersects(label->geometry()))
                    faults << label->text() + QStringLiteral(" (covered by ") + name(field) + QLatin1Char(')');
            }
        }
        for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
            if (tabs->isVisibleTo(window) && tabs->tabBar()->width() < tabs->tabBar()->sizeHint().width())
                faults << name(tabs) + QStringLiteral(" (tabs cut off)");
        }
        return faults;
    }

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<test::TestDb>();
        test::resetSettings();
        Settings::write(Settings::ShowMenu, QStringLiteral("False"));
        m_dialogs = std::make_unique<test::ScriptedDialogs>();
        m_ctx = std::make_unique<AppContext>(m_db->db(), *m_dialogs);
        m_registry = std::make_unique<WindowRegistry>();
        registerAppWindows(*m_registry);
        registerEditorWindows(*m_registry);
        m_main = std::make_unique<SMain>(*m_ctx, *m_registry);
        m_main->resize(1100, 850);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }

    void cleanup()
    {
        QVERIFY2(m_dialogs->unexpected().isEmpty(), qPrintable(m_dialogs->unexpected().join(QLatin1String(" | "))));
        m_main.reset();
        m_ctx.reset();
        m_registry.reset();
        m_dialogs.reset();
        m_db.reset();
        test::verifyNoWindowsLeft();
    }

    // Three rows typed one after the other: the first left by Tab from its
    // last cell, the second by Return, the third by Down. Each is stored as
    // typed, under the record shown, and the cursor ends on the first cell
    // of the next empty row.
    void rowsTypedWithKeys_data()
    {
        QTest::addColumn<const GridCase *>("grid");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("songs") << &Songs
                               << QStringList{"1", "<Tab>", "Havet", "<Tab>", "3:45", "<Tab>", "<Tab>",
                                              "2", "<Tab>", "Måger", "<Return>",
                                              "3", "<Tab>", "Fyr", "<Tab>", "4:01", "<Tab>", "Live", "<Down>"}
                               << "1|Havet|3:45| / 2|Måger|| / 3|Fyr|4:01|Live";
        QTest::newRow("soloists") << &Soloists
                                  << QStringList{"Agnete", "<Tab>", "Sang", "<Tab>", "Kor", "<Tab>",
                                                 "Bo", "<Tab>", "Klaver", "<Return>",
                                                 "Carl", "<Tab>", "Trommer", "<Down>"}
                                  << "Agnete|Sang|Kor / Bo|Klaver| / Carl|Trommer|";
        QTest::newRow("actors") << &Actors
                                << QStringList{"Ib", "<Tab>", "Fisker", "<Tab>",
                                               "Ane", "<Tab>", "Styrmand", "<Return>",
                                               "Ole", "<Down>"}
                                << "Ib|Fisker / Ane|Styrmand / Ole|";
        QTest::newRow("pictures") << &Pictures
                                  << QStringList{"/billeder/fyr.jpg", "<Tab>", "Fyret", "<Tab>",
                                                 "/billeder/havn.jpg", "<Return>",
                                                 "/billeder/mole.jpg", "<Tab>", "Molen", "<Down>"}
                                  << "/billeder/fyr.jpg|Fyret / /billeder/havn.jpg| / /billeder/mole.jpg|Molen";
    }

    void rowsTypedWithKeys()
    {
        QFETCH(const GridCase *, grid);
        QFETCH(QStringList, keys);
        QFETCH(QString, stored);
        DataGrid *view = nullptr;
        const int key = openAtNewRow(*grid, &view);
        QVERIFY(key > 0);
        typeKeys(keys);
        QCOMPARE(storedRows(*grid, key), stored);
        GridModel *model = view->gridModel();
        QCOMPARE(model->resultRowCount(), 3);
        QVERIFY(!model->isDirty(3));
        QCOMPARE(view->currentIndex(), model->index(3, firstShownColumn(view)));
        QVERIFY(view->hasFocus());
        // Nothing moves the cursor once the events queued meanwhile have run.
        QTest::qWait(0);
        QCOMPARE(view->currentIndex(), model->index(3, firstShownColumn(view)));
        QCOMPARE(storedRows(*grid, key), stored);
        QVERIFY(m_dialogs->shown().isEmpty());
    }

    // A row half typed, its second cell still open, when a function key is
    // pressed: the row is stored under the record it was typed for.
    void functionKeyWithARowHalfTyped_data()
    {
        QTest::addColumn<const GridCase *>("grid");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("stored");
        for (const char *fkey : {"<F3>", "<F2>"}) {
            const QString f = QString::fromLatin1(fkey);
            QTest::addRow("songs %s", fkey) << &Songs << QStringList{"6", "<Tab>", "Flod", "<Return>", "7", "<Tab>", "Ebbe", f}
                                            << "6|Flod|| / 7|Ebbe||";
            QTest::addRow("soloists %s", fkey) << &Soloists
                                               << QStringList{"Cim", "<Return>", "Dan", "<Tab>", "Bas", f}
                                               << "Cim|| / Dan|Bas|";
            QTest::addRow("actors %s", fkey) << &Actors
                                             << QStringList{"Bo", "<Tab>", "Kok", "<Tab>", "Eva", "<Tab>", "Lods", f}
                                             << "Bo|Kok / Eva|Lods";
            QTest::addRow("pictures %s", fkey) << &Pictures
                                               << QStringList{"/b/mane.jpg", "<Down>", "/b/sol.jpg", "<Tab>", "Sol", f}
                                               << "/b/mane.jpg| / /b/sol.jpg|Sol";
        }
    }

    void functionKeyWithARowHalfTyped()
    {
        QFETCH(const GridCase *, grid);
        QFETCH(QStringList, keys);
        QFETCH(QString, stored);
        DataGrid *view = nullptr;
        const int key = openAtNewRow(*grid, &view);
        QVERIFY(key > 0);
        typeKeys(keys);
        QCOMPARE(storedRows(*grid, key), stored);
        QCOMPARE(view->gridModel()->dirtyRow(), -1);
        QVERIFY(m_dialogs->shown().isEmpty());
    }
    // Tiled side by side or one above the other, no window gets smaller than
    // its layout needs; what does not fit the area is reached by scrolling.
    void tilingKeepsWhatWindowsNeed_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("vertikalt") << QStringLiteral("mnuWindowTileVertical");
        QTest::newRow("horisontalt") << QStringLiteral("mnuWindowTileHorizontal");
    }

    void tilingKeepsWhatWindowsNeed()
    {
        QFETCH(QString, item);
        m_db->exec(QString::fromUtf8(Actors.parent));
        QMdiArea *area = m_main->mdiArea();
        for (const char *menuItem : {"mnuViewTLFData", "mnuViewVideofilmData", "mnuViewMusikData", "mnuViewBilledeData"})
            test::trigger(m_main.get(), QString::fromLatin1(menuItem));
        QList<QMdiSubWindow *> subs = area->subWindowList();
        QCOMPARE(subs.size(), 4);
        // The start menu, a window of fixed size, keeps it.
        test::trigger(m_main.get(), QStringLiteral("mnuViewMenu"));
        QTRY_COMPARE(area->subWindowList().size(), 5);
        QMdiSubWindow *menu = area->subWindowList().last();
        QVERIFY(menu->minimumSize() == menu->maximumSize());
        const QSize menuSize = menu->size();
        // Each window placed as it opens, at a size its controls fit.
        for (QMdiSubWindow *sub : std::as_const(subs)) {
            QTRY_VERIFY2(sub->width() >= sub->minimumSizeHint().width()
                             && sub->height() >= sub->minimumSizeHint().height(),
                         qPrintable(sub->widget()->objectName()));
            QVERIFY2(squeezed(sub->widget()).isEmpty(), qPrintable(squeezed(sub->widget()).join(QLatin1String(", "))));
        }

        test::trigger(m_main.get(), item);
        QCOMPARE(menu->size(), menuSize);
        subs << menu;
        QRect all;
        for (QMdiSubWindow *sub : subs) {
            const QString name = sub->widget()->objectName();
            QVERIFY2(sub->width() >= sub->minimumSizeHint().width()
                         && sub->height() >= sub->minimumSizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2x%3 < %4x%5")
                                    .arg(name)
                                    .arg(sub->width())
                                    .arg(sub->height())
                                    .arg(sub->minimumSizeHint().width())
                                    .arg(sub->minimumSizeHint().height())));
            const QStringList faults = squeezed(sub->widget());
            QVERIFY2(faults.isEmpty(), qPrintable(name + QLatin1String(": ") + faults.join(QLatin1String(", "))));
            for (QMdiSubWindow *other : subs)
                QVERIFY2(other == sub || !other->geometry().intersects(sub->geometry()), qPrintable(name));
            all |= sub->geometry();
        }
        // The area scrolls as far as the windows reach.
        const QSize view = area->viewport()->size();
        QTRY_VERIFY(area->horizontalScrollBar()->maximum() >= all.right() + 1 - view.width());
        QTRY_VERIFY(area->verticalScrollBar()->maximum() >= all.bottom() + 1 - view.height());
    }
};

QTEST_MAIN(tst_EditorShell)
#include "tst_editorshell.moc"
