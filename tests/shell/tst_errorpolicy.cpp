// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the error pattern and the error dialog.

#include "appcontext.h"
#include "database.h"
#include "dberror.h"
#include "errorpolicy.h"
#include "guidrivers.h"
#include "qtdialogs.h"
#include "scripteddialogs.h"
#include "serror.h"
#include "testdb.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace fjk;


// Each test drives guarded, ShowErrorDialog or the real dialogs with scripted answers and checks
// which steps ran, what was shown and whether the window stayed open.
class TstErrorPolicy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void retryRunsOnlyTheFailingStepAgain();
    void closeLeavesAndClosesTheWindow();
    void closeOnlyLeavesWhenAsked();
    void endCallsExitProgram();
    void exceptionsBeforeTheDialog();
    void pointerIsNormalAfterAnError();
    void errorTexts_data();
    void errorTexts();
    void errorDialogLayout();
    void errorDialogAnswers();
    void printKeepsDialogOpen();
    void printOffersPdfInDocumentsFolder_data();
    void printOffersPdfInDocumentsFolder();
    void retryAfterAWriteDoesNotRunTheBodyAgain();
    void closeBoxKeepsThePreviousAnswer();
    void messageAndQuestionBoxes();
    void modalHelperNeverWaitsForEver();

private:
    // The database and scripted dialogs are members that live across tests, so init clears the
    // dialogs instead of rebuilding them.
    Database m_db;
    test::ScriptedDialogs m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
    // Exit codes passed to the context's exitProgram, recorded so an "End" answer does not stop
    // the test process.
    QList<int> m_exitCodes;
};

void TstErrorPolicy::init()
{
    // Drops answers and records left by the previous test, since m_dialogs is not rebuilt.
    m_dialogs.clear();
    m_exitCodes.clear();
    m_ctx = std::make_unique<AppContext>(m_db, m_dialogs);
    // Replaces program exit with recording, so tests can check which code an "End" answer
    // produced.
    m_ctx->exitProgram = [this](int code) { m_exitCodes << code; };
}

void TstErrorPolicy::cleanup()
{
    m_ctx.reset();
    QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|')));
    // No modal dialog may still be active once a test is over.
    QVERIFY(!QApplication::activeModalWidget());
    test::verifyNoWindowsLeft();
}

// Two queued Retry answers let the failing step throw twice and pass on its third run, while the
// steps before and after it run once each.
void TstErrorPolicy::retryRunsOnlyTheFailingStepAgain()
{
    QWidget window;
    window.show();
    int before = 0, failing = 0, after = 0;
    m_dialogs.answerError(ErrorAnswer::Retry);
    m_dialogs.answerError(ErrorAnswer::Retry);
    // guarded returns true only when the body reaches its end.
    const bool completed = guarded(*m_ctx, &window, QStringLiteral("Telefon & Adresse"), [&](Procedure &p) {
        p.step([&] { ++before; });
        p.step([&] {
            if (++failing < 3)
                throw DbError(3024, QStringLiteral("Filen blev ikke fundet."));
        });
        p.step([&] { ++after; });
    });
    QVERIFY(completed);
    QCOMPARE(before, 1);
    QCOMPARE(failing, 3);
    QCOMPARE(after, 1);
    QVERIFY(window.isVisible());
    // One dialog per throw: two failures, two dialogs.
    QCOMPARE(m_dialogs.shown().size(), 2);
    // The report carries the DbError's number and text plus the place passed to guarded.
    const ErrorReport report = m_dialogs.shown().first().error;
    QCOMPARE(report.number, 3024);
    QCOMPARE(report.description, QStringLiteral("Filen blev ikke fundet."));
    QCOMPARE(report.place, QStringLiteral("Telefon & Adresse"));
}

// With Close, guarded returns false, skips the remaining steps and hides the window without asking
// to exit.
void TstErrorPolicy::closeLeavesAndClosesTheWindow()
{
    QWidget window;
    window.show();
    int after = 0;
    m_dialogs.answerError(ErrorAnswer::Close);
    const bool completed = guarded(*m_ctx, &window, QStringLiteral("Musik"), [&](Procedure &p) {
        p.step([] { throw DbError(3021, QStringLiteral("Ingen aktuel post.")); });
        p.step([&] { ++after; });
    });
    QVERIFY(!completed);
    QCOMPARE(after, 0);
    QVERIFY(!window.isVisible());
    QVERIFY(m_exitCodes.isEmpty());
}

// With OnClose::LeaveOnly, a Close answer still makes guarded return false but leaves the window
// visible.
void TstErrorPolicy::closeOnlyLeavesWhenAsked()
{
    QWidget window;
    window.show();
    m_dialogs.answerError(ErrorAnswer::Close);
    // An error outside any step makes the whole body the failing step.
    const bool completed = guarded(
        *m_ctx, &window, QStringLiteral("Musik"), [](Procedure &) { throw std::runtime_error("boom"); }, {},
        OnClose::LeaveOnly);
    QVERIFY(!completed);
    QVERIFY(window.isVisible());
    // An exception that is not a DbError is reported under ErrorNo::EngineError.
    QCOMPARE(m_dialogs.shown().first().error.number, ErrorNo::EngineError);
}

void TstErrorPolicy::endCallsExitProgram()
{
    QWidget window;
    window.show();
    int after = 0;
    m_dialogs.answerError(ErrorAnswer::End);
    const bool completed = guarded(*m_ctx, &window, QStringLiteral("Video"), [&](Procedure &p) {
        p.step([] { throw DbError(3045, QStringLiteral("Filen er i brug.")); });
        p.step([&] { ++after; });
    });
    QVERIFY(!completed);
    // An End answer asks exitProgram for code 2, and guarded then returns false.
    QCOMPARE(m_exitCodes, QList<int>{2});
    QCOMPARE(after, 0);

    // Called directly, the dialog's "Afslut" ends the program as well.
    m_dialogs.answerError(ErrorAnswer::End);
    // ShowErrorDialog takes number, description and place directly, without a Procedure.
    ShowErrorDialog(*m_ctx, 5, QStringLiteral("Ugyldigt kald."), QStringLiteral("Video"));
    QCOMPARE(m_exitCodes, QList<int>({2, 2}));
}

// Neither case shows a dialog, so no answers are scripted; any dialog would show up as unexpected
// in cleanup.
void TstErrorPolicy::exceptionsBeforeTheDialog()
{
    QWidget window;
    window.show();
    int after = 0;
    ErrorExceptions moves;
    // A number listed in leaveSilently makes guarded return false with no dialog, skipping later
    // steps while the window stays visible.
    moves.leaveSilently = {ErrorNo::InvalidPropertyValue};
    QVERIFY(!guarded(
        *m_ctx, &window, QStringLiteral("Video"),
        [&](Procedure &p) {
            p.step([] { throw DbError(ErrorNo::InvalidPropertyValue, QStringLiteral("Ugyldig værdi.")); });
            p.step([&] { ++after; });
        },
        moves));
    QCOMPARE(after, 0);
    QVERIFY(window.isVisible());

    ErrorExceptions sizing;
    // A number listed in skip passes over the failing step: the next step still runs and guarded
    // returns true.
    sizing.skip = {ErrorNo::CannotMoveMinimized};
    QVERIFY(guarded(
        *m_ctx, &window, QStringLiteral("Vælg"),
        [&](Procedure &p) {
            p.step([] { throw DbError(ErrorNo::CannotMoveMinimized, QStringLiteral("Kan ikke flyttes.")); });
            p.step([&] { ++after; });
        },
        sizing));
    QCOMPARE(after, 1);
    QVERIFY(m_dialogs.shown().isEmpty());
}

// The check runs while outer is still alive, so guarded must clear every override cursor, not only
// the one set inside the failing step.
void TstErrorPolicy::pointerIsNormalAfterAnError()
{
    BusyCursor outer;
    m_dialogs.answerError(ErrorAnswer::Close);
    // A null window is accepted: there is nothing to close.
    guarded(*m_ctx, nullptr, QStringLiteral("Billede"), [](Procedure &p) {
        p.step([] {
            BusyCursor inner;
            throw DbError(3146, QStringLiteral("Fejl."));
        });
    });
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TstErrorPolicy::errorTexts_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("placeShown");
    QTest::addColumn<QString>("textShown");
    QTest::newRow("window caption") << QStringLiteral("Telefon & Adresse") << 3024
                                    << QStringLiteral("Fejl i 'Telefon & Adresse'")
                                    << QStringLiteral("Fejlnr. 3024: Beskrivelse");
    QTest::newRow("empty place") << QString() << 13 << QStringLiteral("Fejl i ''")
                                 << QStringLiteral("Fejlnr. 13: Beskrivelse");
    // 32755 + 1000 gives 33755, above the 16-bit signed maximum of 32767; the dialog must show it
    // unchanged, not wrapped.
    QTest::newRow("number above 32767") << QStringLiteral("Vælg") << 32755 + 1000 << QStringLiteral("Fejl i 'Vælg'")
                                        << QStringLiteral("Fejlnr. 33755: Beskrivelse");
}

void TstErrorPolicy::errorTexts()
{
    QFETCH(QString, place);
    QFETCH(int, number);
    QFETCH(QString, placeShown);
    QFETCH(QString, textShown);
    // The dialog is built directly from a report and a starting answer, without showing it.
    SError dialog(ErrorReport{number, QStringLiteral("Beskrivelse"), place}, ErrorAnswer::Retry);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("SKÆRMBILLEDNAVN"))->text(), placeShown);
    QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("FEJLTEKST"))->toPlainText(), textShown);
}

void TstErrorPolicy::errorDialogLayout()
{
    SError dialog(ErrorReport{1, QStringLiteral("x"), QStringLiteral("y")}, ErrorAnswer::Retry);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Der er opstået en fejl!"));
    QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("SKÆRMBILLEDNAVN"))->isReadOnly());
    QVERIFY(dialog.findChild<QPlainTextEdit *>(QStringLiteral("FEJLTEKST"))->isReadOnly());
    // The dialog offers neither a minimise nor a maximise button.
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    struct Expected
    {
        const char *key, *caption, *tooltip;
    };
    // In toolbar order: action object name, caption and tooltip; names such as "ExtiFunction" are
    // used exactly as the dialog names them.
    const Expected buttons[] = {{"Quit", "Afslut", "Afslut program"},
                                {"Resume", "Forsøg igen", "Forsøg igen"},
                                {"ExtiFunction", "Luk funktion", "Luk funktion"},
                                {"Print", "Udskriv fejl", "Udskriv fejlmeddelelse"}};
    auto *bar = dialog.findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(bar);
    QCOMPARE(bar->actions().size(), 4);
    for (int i = 0; i < 4; ++i) {
        QAction *action = bar->actions().at(i);
        QCOMPARE(action->objectName(), QString::fromLatin1(buttons[i].key));
        QCOMPARE(action->text(), QString::fromUtf8(buttons[i].caption));
        QCOMPARE(action->toolTip(), QString::fromUtf8(buttons[i].tooltip));
    }
    const QStringList faults = test::unnamedControls(&dialog) + test::unreachableControls(&dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
}

void TstErrorPolicy::errorDialogAnswers()
{
    // Each toolbar action sets its own answer; the dialog starts at Close, so the End and Retry
    // cases show that the answer really changed.
    const std::pair<const char *, ErrorAnswer> cases[] = {
        {"Quit", ErrorAnswer::End}, {"Resume", ErrorAnswer::Retry}, {"ExtiFunction", ErrorAnswer::Close}};
    for (const auto &[key, answer] : cases) {
        SError dialog(ErrorReport{1, QStringLiteral("x"), QStringLiteral("y")}, ErrorAnswer::Close);
        dialog.show();
        test::trigger(&dialog, QString::fromLatin1(key));
        // Each of these actions closes the dialog as well as setting the answer.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.answer(), answer);
    }
}

// preparePrinter is handed the QPrinter before printing; returning true prints, returning false
// cancels.
void TstErrorPolicy::printKeepsDialogOpen()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fejl.pdf"));
    SError dialog(ErrorReport{3024, QStringLiteral("Filen blev ikke fundet."), QStringLiteral("Musik")},
                  ErrorAnswer::Close);
    // Printing goes to a PDF in a temporary folder, so no real printer is needed.
    dialog.preparePrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    test::trigger(&dialog, QStringLiteral("Print"));
    // Printing leaves the dialog open and its answer unchanged.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.answer(), ErrorAnswer::Close);
    QVERIFY(QFileInfo(pdf).size() > 0);

    // A cancelled print dialog prints nothing.
    QFile::remove(pdf);
    dialog.preparePrinter = [](QPrinter &) { return false; };
    test::trigger(&dialog, QStringLiteral("Print"));
    QVERIFY(!QFile::exists(pdf));
    dialog.close();
}

// Not blocked: Documents does not exist yet but can be made, so the PDF goes into it. Blocked: a
// file named Documents is in the way, so the PDF goes straight into the home folder.
void TstErrorPolicy::printOffersPdfInDocumentsFolder_data()
{
    QTest::addColumn<bool>("documentsBlocked");
    QTest::addColumn<QString>("folder");
    QTest::newRow("documents folder missing") << false << QStringLiteral("Documents");
    QTest::newRow("documents folder cannot be made") << true << QString();
}

// Without a printer the print goes to Fejl.pdf; on a new account the
// documents folder may not exist yet.
void TstErrorPolicy::printOffersPdfInDocumentsFolder()
{
    QFETCH(bool, documentsBlocked);
    QFETCH(QString, folder);
    // The PDF fallback is only offered when no printer exists, so the test cannot run where one is
    // installed.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("a printer is installed here: the PDF file is not offered");
    QTemporaryDir home;
    // HOME points at a fresh temporary folder; the scope guard restores it on every exit,
    // including a failed check.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
    if (documentsBlocked) {
        // An empty file with the folder's name stops the folder from being created.
        QFile blocker(home.filePath(QStringLiteral("Documents")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    SError dialog(ErrorReport{3024, QStringLiteral("Filen blev ikke fundet."), QStringLiteral("Musik")},
                  ErrorAnswer::Close);
    QString offered;
    // The user accepts the print dialog as it comes.
    dialog.preparePrinter = [&](QPrinter &printer) {
        // Records the file name the dialog proposed, and accepts only when the printer was set to
        // PDF, so the print happens as offered.
        offered = printer.outputFileName();
        return printer.outputFormat() == QPrinter::PdfFormat;
    };
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    test::trigger(&dialog, QStringLiteral("Print"));
    // E.g. with folder "Documents" the expected path is <home>/Documents/Fejl.pdf; with an empty
    // folder it is <home>/Fejl.pdf.
    const QString expected = QDir(home.path()).filePath(folder.isEmpty() ? QStringLiteral("Fejl.pdf")
                                                                          : folder + QStringLiteral("/Fejl.pdf"));
    QCOMPARE(offered, expected);
    QVERIFY(QFileInfo(expected).size() > 0);
    dialog.close();
}

// An error outside any step after a step has written a row: "Forsøg igen"
// must not run the body, and its write, again.
void TstErrorPolicy::retryAfterAWriteDoesNotRunTheBodyAgain()
{
    // A real test database with a VFILM table, so the number of written rows can be counted.
    test::TestDb t;
    // A separate context on that database, sharing the scripted dialogs with the fixture.
    AppContext ctx(t.db(), m_dialogs);
    QWidget window;
    window.show();
    int runs = 0;
    m_dialogs.answerError(ErrorAnswer::Retry);
    m_dialogs.answerError(ErrorAnswer::Retry);
    // The first Retry reruns the whole body, since nothing was written; the second must not rerun
    // it, so VFILM keeps one row and guarded returns false.
    const bool completed = guarded(ctx, &window, QStringLiteral("Video"), [&](Procedure &p) {
        ++runs;
        if (runs == 1)
            throw DbError(3021, QStringLiteral("Ingen aktuel post.")); // before any write: run again
        p.step([&] { t.exec(QStringLiteral("INSERT INTO VFILM (TITEL) VALUES ('Ronja')")); });
        throw DbError(3021, QStringLiteral("Ingen aktuel post."));
    });
    QVERIFY(!completed);
    QCOMPARE(runs, 2);
    QCOMPARE(t.count(QStringLiteral("VFILM")), 1);
    QCOMPARE(m_dialogs.shown().size(), 2);
    QVERIFY(window.isVisible());
}

// Uses the real dialogs; whileModal runs ask and hands the modal widget to the second function
// once it shows, returning true when the dialog showed and was closed.
void TstErrorPolicy::closeBoxKeepsThePreviousAnswer()
{
    QtDialogs dialogs;
    const ErrorReport report{3021, QStringLiteral("Ingen aktuel post."), QStringLiteral("Video")};
    // Starts at End so the first check proves the answer came from the dialog.
    ErrorAnswer answer = ErrorAnswer::End;
    const auto ask = [&] { answer = dialogs.errorDialog(report); };
    QVERIFY(test::whileModal(ask, [](QWidget *modal) { test::trigger(modal, QStringLiteral("ExtiFunction")); }));
    QCOMPARE(answer, ErrorAnswer::Close);

    QVERIFY(test::whileModal(ask, [](QWidget *modal) {
        QCOMPARE(modal->objectName(), QStringLiteral("SError"));
        // Rejecting, as the close box does, returns whatever answer the previous dialog gave:
        // Close here, Retry after a Resume.
        qobject_cast<QDialog *>(modal)->reject(); // the close box
    }));
    QCOMPARE(answer, ErrorAnswer::Close);

    QVERIFY(test::whileModal(ask, [](QWidget *modal) { test::trigger(modal, QStringLiteral("Resume")); }));
    QCOMPARE(answer, ErrorAnswer::Retry);
    QVERIFY(test::whileModal(ask, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); }));
    QCOMPARE(answer, ErrorAnswer::Retry);
}

// The message box gets the title "Fjordkisten" and a single OK button; question gets Ja and Nej
// buttons and takes an optional title.
void TstErrorPolicy::messageAndQuestionBoxes()
{
    QtDialogs real;
    Dialogs &dialogs = real;
    QString title, buttonTexts;
    QVERIFY(test::whileModal([&] { dialogs.message(QStringLiteral("Besked")); }, [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            buttonTexts += b->text() + u'|';
        box->buttons().first()->click();
    }));
    QCOMPARE(title, QStringLiteral("Fjordkisten"));
    QCOMPARE(buttonTexts, QStringLiteral("OK|"));

    // Starts true so a Nej answer is visible as a change to false.
    bool yes = true;
    QVERIFY(test::whileModal(
        [&] {
            yes = dialogs.question(QStringLiteral("Skal Fjordkisten afsluttes"), Dialogs::Icon::Critical,
                                   QStringLiteral("Egen titel"));
        },
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            title = box->windowTitle();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == u"&Nej")
                    b->click();
        }));
    QVERIFY(!yes);
    QCOMPARE(title, QStringLiteral("Egen titel"));

    QVERIFY(test::whileModal([&] { yes = dialogs.question(QStringLiteral("Spørgsmål")); }, [](QWidget *modal) {
        for (QAbstractButton *b : qobject_cast<QMessageBox *>(modal)->buttons())
            if (b->text() == u"&Ja")
                b->click();
    }));
    QVERIFY(yes);
}

// The tests above rely on it: a dialog that never shows, or one the test
// leaves open, fails the test instead of waiting for the runner's time-out.
void TstErrorPolicy::modalHelperNeverWaitsForEver()
{
    QtDialogs real;
    Dialogs &dialogs = real;
    QTest::ignoreMessage(QtWarningMsg, "no modal dialog showed");
    // Nothing modal ever appears, so whileModal returns false.
    QVERIFY(!test::whileModal([] {}, [](QWidget *) {}, 50));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^modal dialog left open")));
    bool returned = false;
    // The dialog is left open, yet message still returns, so the helper closed it before reporting
    // failure.
    QVERIFY(!test::whileModal(
        [&] {
            dialogs.message(QStringLiteral("Besked"));
            returned = true;
        },
        [](QWidget *) {}, 50));
    QVERIFY(returned);
}

QTEST_MAIN(TstErrorPolicy)
#include "tst_errorpolicy.moc"
