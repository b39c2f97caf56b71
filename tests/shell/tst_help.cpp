// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the help pages, contents, keyword search and a missing help file.

// The help: topics by name, the contents, the keyword search, and a missing help file.

#include "appcontext.h"
#include "database.h"
#include "guidrivers.h"
#include "helpservice.h"
#include "helpviewer.h"
#include "scripteddialogs.h"
#include "sbackup.h"
#include "sexport.h"
#include "simport.h"
#include "smain.h"
#include "windowregistry.h"
#include "settings.h"
#include "testdb.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace fjk;

namespace {

// Writes name.html with the title in both title and h1, the keywords in the keywords meta tag and
// the body as given, encoded as UTF-8; a failed open ends only this helper, with the failure
// recorded.
void writePage(const QString &folder, const QString &name, const QString &title, const QString &keywords,
               const QString &body)
{
    QFile file(QDir(folder).filePath(name + QStringLiteral(".html")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<!DOCTYPE html>\n<html lang=\"da\">\n<head>\n<meta charset=\"utf-8\">\n"
                              "<title>%1</title>\n<meta name=\"keywords\" content=\"%2\">\n</head>\n"
                              "<body>\n<h1>%1</h1>\n%3\n</body>\n</html>\n")
                   .arg(title, keywords, body)
                   .toUtf8());
}

} // namespace

// Each test gets a fresh help folder of four pages and a help service installed on a new context.
class TestHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void topics_data();
    void topics();
    void missingHelpFile();
    void keywordSearch();
    void backForwardHome();
    void shippedPages();
    void f1InMainWindow_data();
    void f1InMainWindow();
    void usableBesideModalDialog();

private:
    QString m_folder;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
    // Not owned here; the context owns the service, and m_help is only valid until m_ctx is reset.
    HelpService *m_help = nullptr;
};

void TestHelp::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("help"));
    QVERIFY(QDir().mkpath(m_folder));
    // The contents page links to tdata, to smenu with a fragment, and to an outside address, which
    // backForwardHome relies on for the contents order.
    writePage(m_folder, QStringLiteral("index"), QStringLiteral("Fjordkisten – Indhold"), QStringLiteral("indhold; oversigt"),
              QStringLiteral("<p><a href=\"tdata.html\">Telefon</a> <a href=\"smenu.html#top\">Menu</a> "
                             "<a href=\"https://example.org/x.html\">ude</a></p>"));
    writePage(m_folder, QStringLiteral("tdata"), QStringLiteral("Telefon &amp; adresse"),
              QStringLiteral("postnummer; telefonnummer; adresse"), QStringLiteral("<p>Kontakternes editor.</p>"));
    // "Telefonnummer" is capitalised here but not in tdata, so the keyword search must merge the
    // two spellings.
    writePage(m_folder, QStringLiteral("tsog"), QStringLiteral("Søg i telefonbogen"),
              QStringLiteral("søgning; Telefonnummer; adresse"), QStringLiteral("<p>Søgning.</p>"));
    writePage(m_folder, QStringLiteral("smenu"), QStringLiteral("Startmenuen"), QStringLiteral("menu; opstart"),
              QStringLiteral("<p>Start <a href=\"tdata.html\">kontakter</a>.</p>"));

    test::resetSettings();
    m_db = std::make_unique<Database>();
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    m_ctx = std::make_unique<AppContext>(*m_db, *m_dialogs);
    // The help file must be set before installHelp, which reads the help from it.
    m_ctx->helpFile = QDir(m_folder).filePath(QStringLiteral("index.html"));
    m_help = installHelp(*m_ctx);
}

void TestHelp::cleanup()
{
    QCOMPARE(m_dialogs->unexpected(), QStringList());
    m_ctx.reset(); // takes the help service and its viewer along
    m_dialogs.reset();
    m_db.reset();
    m_dir.reset();
    // A HelpViewer still alive here means it was not destroyed along with the context.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        QVERIFY2(w->objectName() != QLatin1String("HelpViewer"), "the viewer outlived its context");
    test::verifyNoWindowsLeft();
}

void TestHelp::topics_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("tab");
    QTest::newRow("page") << "tdata" << "tdata" << 0;
    // Topic names are matched without regard to case.
    QTest::newRow("window name case") << "TSOG" << "tsog" << 0;
    QTest::newRow("contents") << "index" << "index" << 0;
    // An unknown name, a path, and an empty topic all fall back to the contents page.
    QTest::newRow("unknown topic") << "vdata" << "index" << 0;
    QTest::newRow("not a page name") << "../help/tdata" << "index" << 0;
    QTest::newRow("empty") << "" << "index" << 0;
    // "?search" opens the keyword tab, index 1, with no page shown.
    QTest::newRow("search") << "?search" << "" << 1;
}

void TestHelp::topics()
{
    QFETCH(QString, topic);
    QFETCH(QString, page);
    QFETCH(int, tab);
    m_ctx->showHelp(topic);
    HelpViewer *viewer = m_help->viewer();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->findChild<QTabWidget *>(QStringLiteral("helpTabs"))->currentIndex(), tab);
    if (!page.isEmpty()) {
        QCOMPARE(viewer->currentPage(), page);
    } else {
        // The keyword search starts with an empty search word.
        auto *word = viewer->findChild<QLineEdit *>(QStringLiteral("helpSearchWord"));
        QCOMPARE(word->text(), QString());
        QTRY_VERIFY(word->hasFocus());
    }
    QCOMPARE(m_dialogs->texts(), QStringList());
    const QStringList faults = test::unnamedControls(viewer) + test::unreachableControls(viewer);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));

    // Asking again reuses the one viewer.
    m_ctx->showHelp(QStringLiteral("smenu"));
    QCOMPARE(m_help->viewer(), viewer);
    QCOMPARE(viewer->currentPage(), QStringLiteral("smenu"));
    QVERIFY(viewer->findChild<QTextBrowser *>(QStringLiteral("helpBrowser"))->toPlainText().contains(
        QStringLiteral("Startmenuen")));
}

// Both a topic and a search request must report the missing file the same way and create no
// viewer.
void TestHelp::missingHelpFile()
{
    const QString missing = m_dir->filePath(QStringLiteral("ingen/help/index.html"));
    m_ctx->helpFile = missing;
    m_ctx->showHelp(QStringLiteral("tdata"));
    m_ctx->showHelp(QStringLiteral("?search"));
    const QString text =
        QStringLiteral("Hjælpefilen '%1' blev ikke fundet. 3024").arg(QDir::toNativeSeparators(missing));
    QCOMPARE(m_dialogs->texts(), (QStringList{text, text}));
    QCOMPARE(m_dialogs->shown().at(0).kind, QStringLiteral("message"));
    QCOMPARE(m_dialogs->shown().at(0).title, QString());
    QVERIFY(!m_help->viewer());
}

void TestHelp::keywordSearch()
{
    m_ctx->showHelp(QStringLiteral("?search"));
    HelpViewer *viewer = m_help->viewer();
    auto *keywords = viewer->findChild<QListWidget *>(QStringLiteral("helpKeywords"));
    auto *topics = viewer->findChild<QListWidget *>(QStringLiteral("helpTopics"));
    auto *word = viewer->findChild<QLineEdit *>(QStringLiteral("helpSearchWord"));

    // Every keyword once, whatever its case, in alphabetical order.
    QStringList all;
    for (int i = 0; i < keywords->count(); ++i)
        all << keywords->item(i)->text();
    // The two spellings of telefonnummer appear as one entry.
    QCOMPARE(all, (QStringList{"adresse", "indhold", "menu", "opstart", "oversigt", "postnummer", "søgning",
                               "telefonnummer"}));

    // Typing a prefix selects the first keyword that starts with it, and the topics list shows the
    // pages carrying that keyword.
    QTest::keyClicks(word, QStringLiteral("post"));
    QCOMPARE(keywords->currentItem()->text(), QStringLiteral("postnummer"));
    QCOMPARE(topics->count(), 1);
    QCOMPARE(topics->item(0)->text(), QStringLiteral("Telefon & adresse"));
    // Return in the search word opens the selected topic.
    QTest::keyClick(word, Qt::Key_Return);
    QCOMPARE(viewer->currentPage(), QStringLiteral("tdata"));

    // A keyword of two pages lists both; the chosen one is shown.
    word->clear();
    // The prefix matches regardless of case; telefonnummer is on both tdata and tsog, so two
    // topics are listed.
    QTest::keyClicks(word, QStringLiteral("TELEF"));
    QCOMPARE(keywords->currentItem()->text(), QStringLiteral("telefonnummer"));
    QCOMPARE(topics->count(), 2);
    topics->setCurrentRow(1);
    QTest::keyClick(topics, Qt::Key_Return);
    QCOMPARE(viewer->currentPage(), QStringLiteral("tsog"));

    // A word that begins no keyword finds one that holds it.
    word->clear();
    QTest::keyClicks(word, QStringLiteral("nummer"));
    QCOMPARE(keywords->currentItem()->text(), QStringLiteral("postnummer"));
}

// The contents list runs index, then tdata and smenu from the contents page's links, skipping the
// outside link and the fragment, and finally tsog, which nothing links to.
void TestHelp::backForwardHome()
{
    m_ctx->showHelp(QStringLiteral("tdata"));
    HelpViewer *viewer = m_help->viewer();
    auto *contents = viewer->findChild<QListWidget *>(QStringLiteral("helpContents"));
    // The contents list follows the links of the contents page, then the other pages.
    QStringList titles;
    for (int i = 0; i < contents->count(); ++i)
        titles << contents->item(i)->text();
    QCOMPARE(titles, (QStringList{"Fjordkisten – Indhold", "Telefon & adresse", "Startmenuen", "Søg i telefonbogen"}));
    // The contents selection follows the page being shown.
    QCOMPARE(contents->currentItem()->text(), QStringLiteral("Telefon & adresse"));

    m_ctx->showHelp(QStringLiteral("smenu"));
    auto *back = viewer->findChild<QAction *>(QStringLiteral("helpBack"));
    auto *forward = viewer->findChild<QAction *>(QStringLiteral("helpForward"));
    // After two pages, back is possible but forward is not; after going back, forward becomes
    // possible.
    QVERIFY(back->isEnabled());
    QVERIFY(!forward->isEnabled());
    back->trigger();
    QCOMPARE(viewer->currentPage(), QStringLiteral("tdata"));
    QVERIFY(forward->isEnabled());
    forward->trigger();
    QCOMPARE(viewer->currentPage(), QStringLiteral("smenu"));
    test::trigger(viewer, QStringLiteral("helpHome"));
    QCOMPARE(viewer->currentPage(), QStringLiteral("index"));
}

// readHelpPages lists each page in the shipped help folder with its name and keywords.
void TestHelp::shippedPages()
{
    // Every window's topic has a page with keywords, so F1 never lands on the contents by mistake.
    const QString folder = QStringLiteral(FJK_DATA_DIR) + QStringLiteral("/help");
    const QList<HelpPage> pages = readHelpPages(folder);
    QStringList missing;
    for (const char *topic : {"index", "smain", "smenu", "soptions", "sabout", "serror", "svalgbox", "tdata", "tsog",
                              "vdata", "vsog", "mdata", "msog", "psdata", "pssog", "bdata", "bsog", "edata", "esog",
                              "srapport", "ewizard", "spicture", "smail", "sbrowser"}) {
        const auto it = std::find_if(pages.cbegin(), pages.cend(),
                                     [&](const HelpPage &p) { return p.name == QLatin1String(topic); });
        if (it == pages.cend() || it->keywords.isEmpty())
            missing << QString::fromLatin1(topic);
    }
    QCOMPARE(missing, QStringList());

    // The file menu's windows find their page by the topic F1 gives them.
    SBackup backup(*m_ctx, [] { return true; });
    SExport exporter(*m_ctx);
    SImport importer(*m_ctx);
    for (QWidget *window : {static_cast<QWidget *>(&backup), static_cast<QWidget *>(&exporter),
                            static_cast<QWidget *>(&importer)}) {
        // The topic is asked for the window's first child widget, or the window itself if it has
        // none.
        const QString topic = SMain::helpTopicFor(window->findChildren<QWidget *>().value(0, window));
        if (std::none_of(pages.cbegin(), pages.cend(), [&](const HelpPage &p) { return p.name == topic; }))
            missing << window->objectName() + u':' + topic;
    }
    QCOMPARE(missing, QStringList());
}

void TestHelp::f1InMainWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("page");
    QTest::newRow("editor") << "TDATA" << "tdata";
    // The Danish letter in TSØG must still lead to the tsog page.
    QTest::newRow("search window, Danish name") << "TSØG" << "tsog";
    // No VDATA page exists in the test folder, so F1 falls back to the contents.
    QTest::newRow("window without a page") << "VDATA" << "index";
}

void TestHelp::f1InMainWindow()
{
    QFETCH(QString, window);
    QFETCH(QString, page);
    // A stand-in child window with one box to focus.
    WindowRegistry registry;
    registry.add(window, [](AppContext &, QWidget *parent) {
        auto *w = new QWidget(parent);
        auto *box = new QLineEdit(w);
        box->setObjectName(QStringLiteral("FORNAVN"));
        return w;
    });
    test::resetSettings();
    fjk::Settings::write(fjk::Settings::ShowMenu, QStringLiteral("False"));
    SMain main(*m_ctx, registry);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Opens the registered window through the context, inside the main window.
    QWidget *child = m_ctx->openWindow(window);
    QVERIFY(child);
    auto *box = child->findChild<QLineEdit *>(QStringLiteral("FORNAVN"));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    // F1 from a focused box in the child window must open the page for that window's name, with
    // the viewer parented to the main window.
    QTest::keyClick(box, Qt::Key_F1);
    QVERIFY(m_help->viewer());
    QCOMPARE(m_help->viewer()->currentPage(), page);
    QCOMPARE(m_help->viewer()->parentWidget(), &main);
    main.hide();
}

// Help asked for while a modal dialog is open can be used without closing it.
void TestHelp::usableBesideModalDialog()
{
    QWidget main;
    main.setObjectName(QStringLiteral("SMain"));
    main.resize(800, 600);
    m_ctx->mainWindow = &main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QDialog dialog(&main);
    dialog.setObjectName(QStringLiteral("SOptions"));
    auto *box = new QLineEdit(&dialog);
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::activeModalWidget(), &dialog);

    m_ctx->showHelp(QStringLiteral("tdata"));
    HelpViewer *viewer = m_help->viewer();
    QVERIFY(viewer);
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    auto *contents = viewer->findChild<QListWidget *>(QStringLiteral("helpContents"));
    QListWidgetItem *menuPage = contents->findItems(QStringLiteral("Startmenuen"), Qt::MatchExactly).value(0);
    QVERIFY(menuPage);
    // A click as the window system delivers it, which a blocked window never gets.
    const QPoint at = contents->viewport()->mapTo(viewer, contents->visualItemRect(menuPage).center());
    // Sent to the window handle so Qt's modal blocking is applied to it, unlike a click sent
    // straight to the widget.
    QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(viewer->currentPage(), QStringLiteral("smenu"));
    QVERIFY(dialog.isVisible());

    // The dialog still works, and so does the viewer once it has closed.
    QTest::keyClicks(box, QStringLiteral("ok"));
    QCOMPARE(box->text(), QStringLiteral("ok"));
    dialog.close();
    // After the dialog closes, the same viewer is reused and the same click still changes the
    // page.
    m_ctx->showHelp(QStringLiteral("tsog"));
    QCOMPARE(viewer->currentPage(), QStringLiteral("tsog"));
    QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(viewer->currentPage(), QStringLiteral("smenu"));
    viewer->close();
    main.hide();
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
