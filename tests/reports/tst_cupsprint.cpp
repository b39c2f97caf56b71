// SPDX-License-Identifier: GPL-3.0-or-later
// The report dialog printing through a real CUPS scheduler of the test's own:
// what comes out of the queue, and what the user is told when a queue is
// gone or stopped.

#include "appcontext.h"
#include "cupsserver.h"
#include "editorwindows.h"
#include "mdihost.h"
#include "pdftarget.h"
#include "reportwindows.h"
#include "scripteddialogs.h"
#include "searchwindows.h"
#include "settings.h"
#include "srapport.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QRadioButton>
#include <QToolBar>
#include <QtTest>

#include <memory>

using namespace fjk;
using fjk::test::CupsServer;
using fjk::test::ScriptedDialogs;
using fjk::test::TestDb;

namespace {

// Tests the report dialog (SRAPPORT) in an MDI host against a CUPS scheduler that the test starts
// for itself, with five contacts seeded before each test. initTestCase starts the scheduler once
// and points libcups at it. init rebuilds settings, database, scripted dialogs, context, window
// registry and MDI area for every test function, and cleanup tears them down. The tests check the
// printed PDF with pdfinfo and the text helpers, and check the warning the dialog shows when a
// queue is gone or stopped.
const QString Caption = QStringLiteral("Fjordkisten: Udskrivningslister til Telefon & Adresse databasen");
// Sorted by postcode, as the user chooses: neither the insert order nor the names' order.
const QStringList ByPostcode = {"Østergaard", "Ærø", "Andersen", "Åberg", "Zahle"};

// Page count and size as pdfinfo reports them.
struct PdfInfo
{
    // Each stays 0 if pdfinfo prints nothing or lacks the line, because an empty capture converts
    // to 0.
    int pages = 0;
    double width = 0;
    double height = 0;
};

PdfInfo pdfInfo(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file});
    // The wait's result is not checked: on a timeout, whatever standard output holds is parsed.
    p.waitForFinished(30000);
    PdfInfo info;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Compiled once; MultilineOption lets ^ match at the start of every output line, not only the
    // first.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"),
                                         QRegularExpression::MultilineOption);
    info.pages = pages.match(out).captured(1).toInt();
    // A pdfinfo line such as "Page size: 595 x 842 pts" gives width 595 and height 842, in points.
    info.width = size.match(out).captured(1).toDouble();
    info.height = size.match(out).captured(2).toDouble();
    return info;
}

// The words found in the text, in the order they first appear there.
QStringList inOrder(const QString &text, const QStringList &words)
{
    // Each word counts only at its first occurrence, and an absent word is dropped. A missing name
    // therefore shortens the result, and the comparison with the full list fails.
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

} // namespace

// The scheduler lives for the whole run, while everything else is rebuilt for each test function,
// so queues added by one test must be removed or given new names.
class tst_CupsPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void reportComesOutOfTheQueue();
    void unusableQueueIsNamed_data();
    void unusableQueueIsNamed();

private:
    SRAPPORT *openDialog();
    void choose(SRAPPORT *w, const QString &report);
    void choosePrinter(SRAPPORT *w, const QString &printer);
    void trigger(QWidget *w, const QString &key);
    void type(QWidget *w, const QString &box, const QString &text);
    bool waitForQueue();

    std::unique_ptr<CupsServer> m_cups;
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
    std::unique_ptr<WindowRegistry> m_registry;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<MdiHost> m_host;
    // Lives as long as the test object and holds the one-copy PDF written by
    // reportComesOutOfTheQueue.
    QTemporaryDir m_out;
};

void tst_CupsPrint::initTestCase()
{
    m_cups = std::make_unique<CupsServer>();
    const QString problem = m_cups->start();
    // A non-empty string from start() is the reason CUPS cannot run, and the whole test case is
    // skipped.
    if (!problem.isEmpty())
        QSKIP(qPrintable(QStringLiteral("CUPS cannot run here: ") + problem));
    // Qt's print support asks libcups, which reads this on first use: every
    // printer the program sees is this scheduler's.
    qputenv("CUPS_SERVER", QFile::encodeName(m_cups->socket()));
}

void tst_CupsPrint::init()
{
    // Each test starts from default settings, so a printer or sort chosen in an earlier test does
    // not carry over.
    fjk::test::resetSettings();
    m_db = std::make_unique<TestDb>();
    // The postcodes are all different, so sorting by postcode gives exactly one order, and it
    // differs from both insert order and name order.
    m_db->exec(QStringLiteral(
        "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, FODSELSDATO, VALGNAVN) VALUES "
        "('Erik', 'Andersen', 'Dalvej 4', '3000', '1980-01-01', 'TLFPOSTNR'), "
        "('Birte', 'Zahle', 'Cirkelvej 3', '5000', '1960-03-03', 'TLFPOSTNR'), "
        "('Åse', 'Ærø', 'Allégade 1', '2000', '1970-02-02', 'TLFPOSTNR'), "
        "('Carl', 'Østergaard', 'Egevej 5', '1000', '1950-04-04', 'TLFPOSTNR'), "
        "('Dorte', 'Åberg', 'Bredgade 2', '4000', '1940-05-05', 'TLFPOSTNR')"));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Prompts from the program go to the scripted dialogs, which answer them and record them
    // instead of blocking the test.
    m_ctx = std::make_unique<AppContext>(m_db->db(), *m_dialogs);
    m_ctx->programFolder = QStringLiteral(FJK_DATA_DIR);
    m_registry = std::make_unique<WindowRegistry>();
    registerEditorWindows(*m_registry);
    registerSearchWindows(*m_registry);
    registerReportWindows(*m_registry); // the system's printers, as the program has them
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1400, 1000);
    m_host = std::make_unique<MdiHost>(*m_ctx, *m_registry, m_area.get());
    m_area->show();
    m_area->activateWindow();
    // The mouse clicks and key presses in choose and choosePrinter need the area to be the active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
}

void tst_CupsPrint::cleanup()
{
    // Any prompt the test did not script fails the test and lists the prompt texts.
    if (m_dialogs)
        QVERIFY2(m_dialogs->unexpected().isEmpty(), qPrintable(m_dialogs->unexpected().join(QLatin1Char('\n'))));
    if (m_area)
        m_area->closeAllSubWindows();
    // The host was built over the area, context and registry, so it is destroyed before them.
    m_host.reset();
    m_area.reset();
    m_ctx.reset();
    m_registry.reset();
    m_dialogs.reset();
    m_db.reset();
}

SRAPPORT *tst_CupsPrint::openDialog()
{
    // Set before open() so the dialog it creates can use them; qobject_cast gives null if the
    // window is not an SRAPPORT.
    m_ctx->reportSystem = &describe(Collection::Contacts);
    m_ctx->reportCaption = Caption;
    return qobject_cast<SRAPPORT *>(m_host->open(QStringLiteral("SRAPPORT")));
}

void tst_CupsPrint::choose(SRAPPORT *w, const QString &report)
{
    auto *list = w->findChild<QListWidget *>(QStringLiteral("lstRAPPORT"));
    QVERIFY(list);
    const QList<QListWidgetItem *> items = list->findItems(report, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(report));
    list->scrollToItem(items.first());
    // Scrolling first keeps the item's rectangle inside the viewport, so the click lands on it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
    QCOMPARE(list->currentItem()->text(), report);
}

// The printer picked from the list with the keyboard, as a user without a mouse does.
void tst_CupsPrint::choosePrinter(SRAPPORT *w, const QString &printer)
{
    auto *combo = w->findChild<QComboBox *>(QStringLiteral("cboPrinter"));
    QVERIFY(combo);
    const int index = combo->findText(printer);
    // Index 0 is "{Standard}", so a real queue must sit at 1 or later. Home selects 0, then one
    // Down per step; for example, Kontor at index 1 takes one Down.
    QVERIFY2(index > 0, qPrintable(printer));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), printer);
}

void tst_CupsPrint::trigger(QWidget *w, const QString &key)
{
    auto *toolbar = w->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    QVERIFY(toolbar);
    // The first action whose objectName matches is triggered; if none matches, the test fails with
    // the key.
    for (QAction *a : toolbar->actions())
        if (a->objectName() == key) {
            a->trigger();
            return;
        }
    QFAIL(qPrintable(key));
}

void tst_CupsPrint::type(QWidget *w, const QString &box, const QString &text)
{
    auto *edit = w->findChild<QLineEdit *>(box);
    QVERIFY2(edit, qPrintable(box));
    edit->setFocus();
    // The old text is cleared first, so typing "2" into a box holding "1" gives "2", not "12".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

bool tst_CupsPrint::waitForQueue()
{
    // Polls the scheduler until it is idle, for at most 20 seconds.
    return QTest::qWaitFor([this] { return m_cups->idle(); }, 20000);
}

// Landscape report, sorted by postcode, 2 copies, on the chosen queue: the
// PDF the queue writes holds the report twice, in that order, landscape.
void tst_CupsPrint::reportComesOutOfTheQueue()
{
    QVERIFY2(m_cups->addQueue(QStringLiteral("Kontor")).isEmpty(), qPrintable(m_cups->logTail()));
    QVERIFY(m_cups->addQueue(QStringLiteral("Stue")).isEmpty());
    SRAPPORT *w = openDialog();
    QVERIFY(w);
    auto *printers = w->findChild<QComboBox *>(QStringLiteral("cboPrinter"));
    QStringList offered;
    for (int i = 0; i < printers->count(); ++i)
        offered << printers->itemText(i);
    // "{Standard}" comes first, then the queues in the order they were added.
    QCOMPARE(offered, (QStringList{QStringLiteral("{Standard}"), QStringLiteral("Kontor"), QStringLiteral("Stue")}));

    choose(w, QStringLiteral("Adresseliste med alle oplysninger"));
    QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("optUdskriftsretning2"))->isChecked());
    auto *sort = w->findChild<QComboBox *>(QStringLiteral("cboSORT"));
    sort->setFocus();
    sort->setCurrentIndex(sort->findText(QStringLiteral("Postnr.")));
    QCOMPARE(sort->currentText(), QStringLiteral("Postnr."));
    // One copy as a PDF file first: what one copy of the report is.
    const QString single = m_out.filePath(QStringLiteral("en.pdf"));
    // The Pdf action asks for a file name and gets this path. That prompt is the single shown
    // dialog checked after printing, so printing itself must show none.
    m_dialogs->answer(single);
    trigger(w, QStringLiteral("Pdf"));
    const PdfInfo one = pdfInfo(single);
    QVERIFY(one.pages >= 1);

    type(w, QStringLiteral("ANTALKOPIER"), QStringLiteral("2"));
    choosePrinter(w, QStringLiteral("Kontor"));
    trigger(w, QStringLiteral("Print"));
    QVERIFY2(m_dialogs->shown().size() == 1, "printing said something");
    QVERIFY2(waitForQueue(), qPrintable(m_cups->logTail()));

    const QString out = m_cups->outputFile(QStringLiteral("Kontor"));
    QVERIFY2(QFileInfo::exists(out), qPrintable(m_cups->logTail()));
    QVERIFY(!QFileInfo::exists(m_cups->outputFile(QStringLiteral("Stue"))));
    const PdfInfo printed = pdfInfo(out);
    QCOMPARE(printed.pages, 2 * one.pages);
    // A4 paper (595 x 842 points), landscape on it: the lines of the report
    // run along the paper's long side, and stay off its edges.
    QVERIFY2(qMin(printed.width, printed.height) > 594 && qMax(printed.width, printed.height) < 843,
             qPrintable(QStringLiteral("%1 x %2").arg(printed.width).arg(printed.height)));
    const QList<test::PdfWord> words = test::pdfWords(out);
    QVERIFY(words.size() > 20);
    int alongLongSide = 0;
    for (const test::PdfWord &word : words) {
        // On upright paper a landscape line runs vertically, and on wide paper horizontally. Words
        // of 3 characters or fewer are not counted, and more than half of all words must count.
        const bool upright = word.pageHeight > word.pageWidth;
        const bool vertical = word.yMax - word.yMin > word.xMax - word.xMin;
        if (word.text.size() > 3 && upright == vertical)
            ++alongLongSide;
        // Every word, of any length, must stay more than 10 points inside each edge of its page.
        QVERIFY2(word.xMin > 10 && word.yMin > 10 && word.xMax < word.pageWidth - 10
                     && word.yMax < word.pageHeight - 10,
                 qPrintable(word.text));
    }
    QVERIFY2(alongLongSide > words.size() / 2, "the report is not landscape on the paper");

    // Pages are split at form feeds; SkipEmptyParts drops the empty piece after the final form
    // feed.
    const QStringList pages = test::pdfText(out).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2 * one.pages);
    // With one.pages of 3, pages 0 to 2 form the first copy and pages 3 to 5 the second.
    const QString firstCopy = pages.mid(0, one.pages).join(QLatin1Char('\f'));
    const QString secondCopy = pages.mid(one.pages).join(QLatin1Char('\f'));
    QCOMPARE(inOrder(firstCopy, ByPostcode), ByPostcode);
    QCOMPARE(secondCopy, firstCopy);
    QVERIFY(firstCopy.contains(QStringLiteral("Adresseliste med alle oplysninger")));
}

// A queue removed after it was chosen, and a stopped one, are named to the
// user; nothing is left waiting in them.
void tst_CupsPrint::unusableQueueIsNamed_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    // The command is split at spaces: "lpadmin -x" runs lpadmin with "-x" and then the queue name.
    QTest::newRow("removed") << QStringLiteral("Forsvundet") << QStringLiteral("lpadmin -x")
                             << QStringLiteral("Printeren \"Forsvundet\" findes ikke længere.");
    QTest::newRow("stopped") << QStringLiteral("Standset") << QStringLiteral("cupsdisable")
                             << QStringLiteral("Printeren \"Standset\" er standset og udskriver ikke. Start den igen "
                                               "i systemets printerindstillinger, eller vælg en anden printer.");
}

void tst_CupsPrint::unusableQueueIsNamed()
{
    QFETCH(QString, queue);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    QVERIFY2(m_cups->addQueue(queue).isEmpty(), qPrintable(m_cups->logTail()));
    SRAPPORT *w = openDialog();
    QVERIFY(w);
    choose(w, QStringLiteral("Telefonliste"));
    choosePrinter(w, queue);

    QStringList args = command.split(u' ');
    const QString program = args.takeFirst();
    // The queue is appended as the last argument, after the printer was chosen, so the dialog
    // still offers it.
    const QString failed = m_cups->run(program, args << queue);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    trigger(w, QStringLiteral("Print"));
    // Exactly one prompt is allowed: the warning naming the queue.
    QCOMPARE(m_dialogs->shown().size(), 1);
    QCOMPARE(m_dialogs->shown().last().text, expected);
    QCOMPARE(m_dialogs->shown().last().icon, Dialogs::Icon::Exclamation);
    QString jobs;
    // lpstat -o lists jobs still waiting, so empty output means the dialog queued nothing.
    QVERIFY(m_cups->run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &jobs).isEmpty());
    QCOMPARE(jobs.trimmed(), QString());
    QVERIFY(!QFileInfo::exists(m_cups->outputFile(queue)));
    (void)m_cups->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue});
}

QTEST_MAIN(tst_CupsPrint)
#include "tst_cupsprint.moc"
