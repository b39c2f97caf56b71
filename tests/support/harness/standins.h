// SPDX-License-Identifier: GPL-3.0-or-later
// Test stand-ins: plain windows that record the operations called on them.

#pragma once

#include "appcontext.h"
#include "windowregistry.h"

#include <QAction>
#include <QDialog>
#include <QStringList>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace fjk::test {

// Every call a stand-in window receives, as "NAME.Operation".
struct CallLog
{
    QStringList calls;
};

// A child window with no operations at all (like the start menu).
class PlainWindow : public QWidget
{
    Q_OBJECT
public:
    PlainWindow(const QString &name, CallLog &log, QWidget *parent = nullptr) : QWidget(parent), m_log(log)
    {
        setObjectName(name);
        setWindowTitle(name);
        m_log.calls << name + QStringLiteral(".Load");
    }

protected:
    CallLog &m_log;
};

// A child window with the editor operations and a Toolbar1 with a "Delete" button.
class EditorStandIn final : public PlainWindow
{
    Q_OBJECT
public:
    EditorStandIn(const QString &name, CallLog &log, bool withDeleteButton, QWidget *parent = nullptr)
        : PlainWindow(name, log, parent)
    {
        auto *layout = new QVBoxLayout(this);
        auto *bar = new QToolBar(this);
        bar->setObjectName(QStringLiteral("Toolbar1"));
        layout->addWidget(bar);
        if (withDeleteButton) {
            deleteButton = bar->addAction(QStringLiteral("Slet"));
            deleteButton->setObjectName(QStringLiteral("Delete"));
            deleteButton->setProperty("tag", QStringLiteral("Delete"));
        }
    }

    QAction *deleteButton = nullptr;

    Q_INVOKABLE void NewRecord() { record("NewRecord"); }
    Q_INVOKABLE void SaveRecord() { record("SaveRecord"); }
    Q_INVOKABLE void DeleteRecord() { record("DeleteRecord"); }
    Q_INVOKABLE void CancelRecord() { record("CancelRecord"); }
    Q_INVOKABLE void MoveFirst() { record("MoveFirst"); }
    Q_INVOKABLE void MovePrevius() { record("MovePrevius"); }
    Q_INVOKABLE void MoveNext() { record("MoveNext"); }
    Q_INVOKABLE void MoveLast() { record("MoveLast"); }
    Q_INVOKABLE void PrintReport() { record("PrintReport"); }
    Q_INVOKABLE void Form_Activate() { record("Form_Activate"); }
    Q_INVOKABLE void Form_LostFocus() { record("Form_LostFocus"); }

private:
    void record(const char *operation) { m_log.calls << objectName() + u'.' + QString::fromLatin1(operation); }
};

class ModalStandIn final : public QDialog
{
    Q_OBJECT
public:
    ModalStandIn(const QString &name, CallLog &log, QWidget *parent = nullptr) : QDialog(parent)
    {
        setObjectName(name);
        log.calls << name + QStringLiteral(".Load");
    }
};

// Registers stand-ins: editors (with operations) under the given names, plain
// windows and modal dialogs under theirs.
inline void registerStandIns(WindowRegistry &registry, CallLog &log, const QStringList &editors,
                             const QStringList &plain = {}, const QStringList &modal = {})
{
    for (const QString &name : editors)
        registry.add(name, [&log, name](AppContext &, QWidget *parent) -> QWidget * {
            return new EditorStandIn(name, log, true, parent);
        });
    for (const QString &name : plain)
        registry.add(name, [&log, name](AppContext &, QWidget *parent) -> QWidget * {
            return new PlainWindow(name, log, parent);
        });
    for (const QString &name : modal)
        registry.add(name, [&log, name](AppContext &, QWidget *parent) -> QWidget * {
            return new ModalStandIn(name, log, parent);
        });
}

} // namespace fjk::test
