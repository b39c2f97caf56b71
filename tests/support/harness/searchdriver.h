// SPDX-License-Identifier: GPL-3.0-or-later
// Test driver: a search window driven as a user does, over a fresh database.

#pragma once

// Drives a search window as a person does, for the tests of the collection
// search windows: a fresh database and context per test, typing into the
// criteria, the toolbar buttons, option marks, and what the grid shows.

#include "appcontext.h"
#include "datagrid.h"
#include "gridmodel.h"
#include "lookuppick.h"
#include "scripteddialogs.h"
#include "searchbase.h"
#include "testdb.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace fjk::test {

// Criteria typed: box name -> text.
using Typed = QHash<QString, QString>;

// A database, dialogs and context of one test; windows asked for by name are recorded.
struct SearchFixture
{
    SearchFixture()
    {
        resetSettings();
        db = std::make_unique<TestDb>();
        dialogs = std::make_unique<ScriptedDialogs>();
        ctx = std::make_unique<AppContext>(db->db(), *dialogs);
        ctx->openWindow = [this](const QString &name) -> QWidget * {
            opened.append(name);
            return nullptr;
        };
    }

    // Inserts with SQLite SQL and gives the new row's key.
    int insert(const QString &sql)
    {
        db->exec(sql);
        return db->scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    }

    std::unique_ptr<TestDb> db;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<AppContext> ctx;
    QStringList opened;
};

inline QString sqlText(const QString &text)
{
    if (text.isNull())
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

inline bool showAndActivate(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Replaces the box's text by typing, as a user does after the box selected
// its text on getting the focus; "" deletes it.
inline void typeInto(QWidget &w, const QString &box, const QString &text)
{
    auto *edit = w.findChild<QLineEdit *>(box);
    QVERIFY2(edit, qPrintable(box));
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Types each criterion of the map.
inline void typeAll(QWidget &w, const Typed &typed)
{
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        typeInto(w, it.key(), it.value());
}

inline void trigger(QWidget &w, const QString &key)
{
    auto *toolbar = w.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    QAction *action = nullptr;
    for (QAction *a : toolbar->actions())
        if (a->objectName() == key)
            action = a;
    QVERIFY2(action, qPrintable(key));
    action->trigger();
}

inline void clickOption(QWidget &w, const QString &name)
{
    auto *option = w.findChild<QRadioButton *>(name);
    QVERIFY2(option, qPrintable(name));
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
    QVERIFY2(option->isChecked(), qPrintable(name));
}

// One result column's texts as the grid shows them, in row order.
inline QStringList shownColumn(const SearchBase &w, const QString &field)
{
    QStringList out;
    const GridModel *model = w.gridModel();
    const int column = model->columnForField(field);
    for (int row = 0; row < model->resultRowCount(); ++row)
        out.append(model->data(model->index(row, column)).toString());
    return out;
}

// Searches as the user does, in the shown window: the criteria typed, the
// options clicked in turn, "Søg"; the query assembled and run must be
// `query`, the titles shown `titles`, and nothing said.
inline void verifySearch(SearchBase &w, const ScriptedDialogs &dialogs, const Typed &typed,
                         const QStringList &options, const QString &query, const QStringList &titles)
{
    QVERIFY(showAndActivate(w));
    typeAll(w, typed);
    for (const QString &option : options)
        clickOption(w, option);
    trigger(w, QStringLiteral("Søg"));

    QCOMPARE(w.lastQuery(), query);
    // The grid ran it with the typed values bound, not written into the text.
    QCOMPARE(w.gridModel()->query(), w.lastSearch().sql);
    QCOMPARE(w.gridModel()->parameters(), w.lastSearch().parameters);
    QCOMPARE(shownColumn(w, QStringLiteral("TITEL")), titles);
    QCOMPARE(dialogs.shown().size(), 0);
}

// The lookup window's part of a pick, installed as the context's lookup
// window: it counts the times it is opened, records what it was asked and,
// once the asker waits, hands back a row or is closed without one.
struct LookupStandIn
{
    LookupStandIn(AppContext &ctx, bool pick, QString value = {}, QString text = {})
    {
        ctx.openLookupWindow = [&ctx, this, pick, value, text](const QString &) -> QWidget * {
            ++opened;
            asked = ctx.lookup;
            QTimer::singleShot(0, &window, [&ctx, pick, value, text] {
                if (pick)
                    completeLookup(ctx, value, text);
                else
                    ctx.setLookupCategory(QString());
            });
            return &window;
        };
    }
    LookupRequest asked;
    int opened = 0;
    QWidget window;
};

// Stands in for a collection's editor in an MDI host: it notes the
// collection's CurrentKey each time it is activated, as an editor selects
// that record on activation.
class EditorStandIn final : public QWidget
{
    Q_OBJECT

public:
    EditorStandIn(AppContext &ctx, Collection collection, const QString &name, QWidget *parent)
        : QWidget(parent), m_ctx(ctx), m_collection(collection)
    {
        setObjectName(name);
        resize(300, 200);
    }
    Q_INVOKABLE void Form_Activate() { keysAtActivation.append(m_ctx.currentKey(m_collection)); }

    QList<int> keysAtActivation;

private:
    AppContext &m_ctx;
    Collection m_collection;
};

// The criteria in the order Tab visits them, from the first box on.
inline QStringList criteriaTabOrder(SearchBase &w)
{
    QStringList order;
    QWidget *first = w.criterionAt(0);
    first->setFocus();
    QWidget *at = first;
    for (int presses = 0; presses < 60; ++presses) {
        if (auto *box = qobject_cast<QLineEdit *>(at); box && w.criterion(box->objectName()) == box)
            order.append(box->objectName());
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (!at || at == first)
            break;
    }
    return order;
}

} // namespace fjk::test
