// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the host of the child windows in the MDI area.

#include "appcontext.h"
#include "database.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "scripteddialogs.h"
#include "standins.h"
#include "style.h"
#include "widgethelpers.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

using namespace fjk;

// Each test gets a fresh registry, context, MDI area and host from init(); cleanup() destroys them
// again, so no window, log entry or registered name carries over into the next test.
class TstMdiHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensOnceAndActivates();
    void activationIsForwardedByName();
    void childClosingItselfTakesItsSubWindow();
    void modalWindowRunsThroughTheDialogSeam();
    void unregisteredNameOpensNothing();
    void sizeSetWhileLoadingIsTheOuterSize();
    void windowClosedWhileLoadingIsNotShown();
    void windowsMadeElsewhereSitBesideNamedOnes();

private:
    // The database and the dialog script live as long as the fixture because every AppContext made
    // in init() is built from these two.
    Database m_db;
    test::ScriptedDialogs m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
    test::CallLog m_log;
    // Replaced with an empty registry in init(), so names that a test adds on its own, such as
    // SVALGBOX or SMAIL, are gone before the next test.
    WindowRegistry m_registry;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<MdiHost> m_host;
};

void TstMdiHost::init()
{
    // Empties the scripted dialogs so that shown() and unexpected() only report what this test
    // did.
    m_dialogs.clear();
    m_log.calls.clear();
    m_registry = WindowRegistry();
    // The tests below show how the three lists behave: TDATA and VDATA log Load, Form_Activate and
    // Form_LostFocus; SMenu logs only Load; SOptions opens as a modal dialog.
    test::registerStandIns(m_registry, m_log, {QStringLiteral("TDATA"), QStringLiteral("VDATA")},
                           {QStringLiteral("SMenu")}, {QStringLiteral("SOptions")});
    m_ctx = std::make_unique<AppContext>(m_db, m_dialogs);
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(800, 600);
    // The host is made after the area it fills and from the context that openWindow goes through.
    m_host = std::make_unique<MdiHost>(*m_ctx, m_registry, m_area.get());
    m_area->show();
    // Waits until the area is on screen, because the activation order that
    // activationIsForwardedByName expects relies on real activation events.
    QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
}

void TstMdiHost::cleanup()
{
    // The host goes first, since it was built from both the area and the context, and the context
    // goes last.
    m_host.reset();
    m_area.reset();
    m_ctx.reset();
    // Any dialog that the script did not expect fails the test here.
    QVERIFY(m_dialogs.unexpected().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    test::verifyNoWindowsLeft();
}

void TstMdiHost::opensOnceAndActivates()
{
    // The window comes back under its registered name as its objectName.
    QWidget *first = m_ctx->openWindow(QStringLiteral("TDATA"));
    QVERIFY(first);
    QCOMPARE(first->objectName(), QStringLiteral("TDATA"));
    QWidget *other = m_ctx->openWindow(QStringLiteral("VDATA"));
    QCOMPARE(m_host->activeChild(), other);

    // Opening an already open name returns the same widget and activates it. The counts below show
    // it is neither loaded again nor wrapped in a second sub-window.
    QCOMPARE(m_ctx->openWindow(QStringLiteral("TDATA")), first);
    QCOMPARE(m_host->activeChild(), first);
    QCOMPARE(m_ctx->findWindow(QStringLiteral("TDATA")), first);
    QCOMPARE(m_area->subWindowList().size(), 2);
    QCOMPARE(m_log.calls.count(QStringLiteral("TDATA.Load")), 1);
    // findWindow only finds windows that have been opened; a registered name that was never opened
    // gives null.
    QVERIFY(!m_ctx->findWindow(QStringLiteral("SMenu")));
}

void TstMdiHost::activationIsForwardedByName()
{
    m_ctx->openWindow(QStringLiteral("TDATA"));
    m_ctx->openWindow(QStringLiteral("SMenu")); // has neither operation
    m_ctx->openWindow(QStringLiteral("VDATA"));
    m_ctx->openWindow(QStringLiteral("TDATA"));
    // Trace: TDATA loads and activates. SMenu loads and takes activation, so TDATA loses focus.
    // SMenu logs nothing when VDATA loads and activates. Reopening TDATA makes VDATA lose focus
    // before TDATA activates again.
    QCOMPARE(m_log.calls, QStringList({
                              QStringLiteral("TDATA.Load"),
                              QStringLiteral("TDATA.Form_Activate"),
                              QStringLiteral("SMenu.Load"),
                              QStringLiteral("TDATA.Form_LostFocus"),
                              QStringLiteral("VDATA.Load"),
                              QStringLiteral("VDATA.Form_Activate"),
                              QStringLiteral("VDATA.Form_LostFocus"),
                              QStringLiteral("TDATA.Form_Activate"),
                          }));
    // Opening the active window again is no new activation.
    m_log.calls.clear();
    // Reopening the window that is already active logs nothing at all.
    m_ctx->openWindow(QStringLiteral("TDATA"));
    QCOMPARE(m_log.calls, QStringList());
}

void TstMdiHost::childClosingItselfTakesItsSubWindow()
{
    // QPointer turns null once its object is deleted, which is how the test sees the editor and
    // its sub-window go away.
    QPointer<QWidget> editor = m_ctx->openWindow(QStringLiteral("TDATA"));
    // The host wraps each child in a QMdiSubWindow, which becomes the child's parent widget.
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    QVERIFY(sub);
    m_log.calls.clear();
    QVERIFY(editor->close());
    // QTRY_VERIFY polls the event loop, because the sub-window is only gone some time after
    // close() has returned.
    QTRY_VERIFY(!sub);
    QVERIFY(m_area->subWindowList().isEmpty());
    QVERIFY(!m_ctx->findWindow(QStringLiteral("TDATA")));
    // A window that closes itself does not log losing focus.
    QVERIFY(!m_log.calls.contains(QStringLiteral("TDATA.Form_LostFocus")));
    // It can be opened afresh.
    QVERIFY(m_ctx->openWindow(QStringLiteral("TDATA")));
    // The log was cleared before the close, so a single Load here means the window was built
    // afresh rather than reused.
    QCOMPARE(m_log.calls.count(QStringLiteral("TDATA.Load")), 1);

    // Closing the sub-window closes the child once.
    editor = m_ctx->findWindow(QStringLiteral("TDATA"));
    sub = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    QVERIFY(sub->close());
    // Closing the sub-window from outside deletes the child too.
    QTRY_VERIFY(!editor);
}

void TstMdiHost::modalWindowRunsThroughTheDialogSeam()
{
    bool wasModalRun = false;
    // This hook stands in for running the dialog: it answers Accepted without a user and records
    // whether the dialog it got was SOptions.
    m_dialogs.onModal = [&](QDialog &dialog) {
        wasModalRun = dialog.objectName() == u"SOptions";
        return int(QDialog::Accepted);
    };
    // A modal window returns no child from openWindow. It leaves no sub-window, and no QDialog
    // under the area afterwards.
    QCOMPARE(m_ctx->openWindow(QStringLiteral("SOptions")), nullptr);
    QVERIFY(wasModalRun);
    QVERIFY(m_area->subWindowList().isEmpty());
    QVERIFY(!m_area->findChild<QDialog *>());
    QCOMPARE(m_dialogs.shown().size(), 1);
    // The dialog seam records exactly one showing, of kind "modal".
    QCOMPARE(m_dialogs.shown().first().kind, QStringLiteral("modal"));
}

void TstMdiHost::unregisteredNameOpensNothing()
{
    // An unregistered name gives null without a sub-window or any message.
    QCOMPARE(m_ctx->openWindow(QStringLiteral("SRAPPORT")), nullptr);
    QVERIFY(m_area->subWindowList().isEmpty());
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TstMdiHost::sizeSetWhileLoadingIsTheOuterSize()
{
    // The factory sets the size while the window is still being built, before the host has put it
    // into a sub-window.
    m_registry.add(QStringLiteral("SVALGBOX"), [](AppContext &, QWidget *parent) -> QWidget * {
        auto *w = new QWidget(parent);
        setWindowSizeTwips(w, 4440, 5055);
        return w;
    });
    QWidget *window = m_ctx->openWindow(QStringLiteral("SVALGBOX"));
    // The size set while loading ends up on the sub-window, the outer frame, not on the child. For
    // example, 4440 twips is 4440/1440 ≈ 3.08 inches of logical screen width.
    QCOMPARE(window->parentWidget()->size(), QSize(twipsX(4440), twipsY(5055)));
}

void TstMdiHost::windowClosedWhileLoadingIsNotShown()
{
    QPointer<QWidget> made;
    // The factory closes its own window before returning it, just as a window whose load failed
    // would.
    m_registry.add(QStringLiteral("SMAIL"), [&made](AppContext &, QWidget *parent) -> QWidget * {
        auto *w = new QWidget(parent);
        made = w;
        w->close(); // its load failed and the user chose "Luk funktion"
        return w;
    });
    QCOMPARE(m_ctx->openWindow(QStringLiteral("SMAIL")), nullptr);
    QVERIFY(m_area->subWindowList().isEmpty());
    // The closed window was deleted rather than kept hidden.
    QVERIFY(!made);
    // Opening it again tries the load again.
    made.clear();
    // After a failed load the name is not remembered as open, so the factory runs again.
    QCOMPARE(m_ctx->openWindow(QStringLiteral("SMAIL")), nullptr);
    QVERIFY(m_area->subWindowList().isEmpty());
}

void TstMdiHost::windowsMadeElsewhereSitBesideNamedOnes()
{
    QWidget *editor = m_ctx->openWindow(QStringLiteral("TDATA"));
    QVERIFY(editor);
    // Two browser windows of the same name, one per editor.
    QPointer<QWidget> first = new QWidget;
    first->setObjectName(QStringLiteral("SBrowser"));
    QPointer<QWidget> second = new QWidget;
    second->setObjectName(QStringLiteral("SBrowser"));
    // Widgets not built through the registry are shown through showWindow. The two share an
    // objectName, and each still gets its own sub-window, giving three with the editor.
    m_ctx->showWindow(first);
    m_ctx->showWindow(second);
    QCOMPARE(m_area->subWindowList().size(), 3);
    QCOMPARE(m_host->activeChild(), second.data());
    // Shown again: brought forward, not added twice.
    m_ctx->showWindow(first);
    QCOMPARE(m_area->subWindowList().size(), 3);
    QCOMPARE(m_host->activeChild(), first.data());

    // Made elsewhere under a registered name, it is not that name's window.
    QPointer<QWidget> lookalike = new QWidget;
    lookalike->setObjectName(QStringLiteral("VDATA"));
    m_ctx->showWindow(lookalike);
    // findWindow only returns windows that openWindow made, so a widget carrying the VDATA name is
    // not found.
    QVERIFY(!m_ctx->findWindow(QStringLiteral("VDATA")));
    // A real VDATA is built beside the lookalike, which brings the count to five sub-windows.
    QWidget *video = m_ctx->openWindow(QStringLiteral("VDATA"));
    QVERIFY(video && video != lookalike);

    first->close();
    // Closing one of the two SBrowser windows leaves four sub-windows, and the other one of the
    // same name stays alive.
    QTRY_COMPARE(m_area->subWindowList().size(), 4);
    QVERIFY(second);
}

QTEST_MAIN(TstMdiHost)
#include "tst_mdihost.moc"
