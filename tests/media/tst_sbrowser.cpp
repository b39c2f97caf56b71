// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the browser window over pages a local server serves.

// The editors' browser window SBrowser over pages a local HTTP server serves,
// its page view made by the web engine plugin as in the program.

#include "commharness.h"
#include "guidrivers.h"
#include "mdata.h"
#include "sbrowser.h"
#include "tdata.h"
#include "webview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

using namespace fjk;
using namespace fjk::test;

namespace {

// Serves "/a" and "/b"; "/slow" is held back until release().
class PageServer final : public QTcpServer
{
public:
    PageServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { onRequest(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(QString::fromLatin1(path));
    }
    void release()
    {
        for (const QPointer<QTcpSocket> &s : std::as_const(held)) {
            if (s)
                reply(s, "Langsom side");
        }
        held.clear();
    }
    QHash<QByteArray, int> requests;

private:
    void onRequest(QTcpSocket *s)
    {
        QByteArray &buffer = buffers[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QByteArray path = buffer.split(' ').value(1);
        buffers.remove(s);
        ++requests[path];
        if (path == "/a")
            reply(s, "Første side");
        else if (path == "/red")
            reply(s, "Rød side", "<style>html,body{margin:0;background:#ff0000;}</style>");
        else if (path == "/b")
            reply(s, "Anden side");
        else if (path == "/slow")
            held << s;
        else
            s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
    static void reply(QTcpSocket *s, const char *title, const char *head = "")
    {
        const QByteArray body = QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title
                                + "</title>" + head + "</head><body><p>" + title + "</p></body></html>";
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QHash<QTcpSocket *, QByteArray> buffers;
    QList<QPointer<QTcpSocket>> held;
};

QStringList entries(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

class TestSBrowser : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CommHarness> h;
    std::unique_ptr<PageServer> pages;

    TDATA *contactWithHomePage(const QString &home)
    {
        h->editors.db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, HJEMMESIDE, VALGNAVN) VALUES ('Anne', '%1', "
                                          "'TLFPOSTNR')")
                               .arg(home));
        return h->editors.open<TDATA>(QStringLiteral("TDATA"));
    }

    QList<SBrowser *> browsers() const
    {
        QList<SBrowser *> out;
        for (QMdiSubWindow *sub : h->editors.area.subWindowList()) {
            if (auto *b = qobject_cast<SBrowser *>(sub->widget()))
                out << b;
        }
        return out;
    }

    static QComboBox *addressBox(SBrowser *b) { return b->findChild<QComboBox *>(QStringLiteral("cboAddress")); }
    // The plugin's view (a QWebEngineView). The test does not link the web
    // engine, which would load it before the application object as the
    // program no longer does, so its signals are spied on by name.
    static QWidget *engineView(SBrowser *b) { return b->view()->widget(); }

    // Types an address into the box and presses Enter, as a user does: the
    // keys go to the box that has the focus, the keypad's Enter too.
    static void typeAddress(SBrowser *b, const QString &text, Qt::Key enter = Qt::Key_Return,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QComboBox *box = addressBox(b);
        box->setFocus(Qt::ShortcutFocusReason);
        box->lineEdit()->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, enter, modifiers);
    }

    // Chooses an entry of the address list through its popup.
    static void chooseEntry(SBrowser *b, int index)
    {
        QComboBox *box = addressBox(b);
        box->showPopup();
        QAbstractItemView *view = box->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(box->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
    }

private Q_SLOTS:
    void init()
    {
        h = std::make_unique<CommHarness>();
        pages = std::make_unique<PageServer>();
        QVERIFY(pages->isListening());
    }
    void cleanup()
    {
        if (pages)
            pages->release();
        h.reset();
        pages.reset();
    }

    // The caption follows the page; each address is listed once, the latest
    // first; choosing the page shown, or a second "Vis side", loads nothing.
    void navigatesAndKeepsEachAddressOnce()
    {
        // No scheme: http:// is put in front.
        const QString a = pages->url("/a");
        const QString b = pages->url("/b");
        TDATA *editor = contactWithHomePage(a.mid(7));
        QVERIFY(editor);
        CommHarness::clickOnPage(editor, QStringLiteral("cmdInternet"));
        QCOMPARE(browsers().size(), 1);
        SBrowser *browser = browsers().first();
        QCOMPARE(h->editors.host->activeChild(), browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Første side"), 30000);
        QCOMPARE(entries(addressBox(browser)), QStringList{a});
        const QStringList faults = test::unnamedControls(browser) + test::unreachableControls(browser);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));

        typeAddress(browser, b);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Anden side"), 30000);
        QCOMPARE(entries(addressBox(browser)), QStringList({b, a}));
        QCOMPARE(pages->requests.value("/b"), 1);

        chooseEntry(browser, 1);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Første side"), 30000);
        QCOMPARE(entries(addressBox(browser)), QStringList({a, b}));
        QCOMPARE(pages->requests.value("/a"), 2);

        // The top entry, right after its navigation, and a second "Vis side".
        QSignalSpy loads(engineView(browser), SIGNAL(loadStarted()));
        chooseEntry(browser, 0);
        CommHarness::clickOnPage(editor, QStringLiteral("cmdInternet"));
        QCoreApplication::processEvents();
        QCOMPARE(loads.size(), 0);
        QCOMPARE(pages->requests.value("/a"), 2);
        QCOMPARE(browsers().size(), 1);
        QCOMPARE(h->editors.host->activeChild(), browser);
        QCOMPARE(browser->windowTitle(), QStringLiteral("Første side"));
    }

    // Each editor has its own browser; "Stop" on a page held back ends "Working...".
    void editorsOwnTheirBrowsersAndStopEndsWorking()
    {
        TDATA *contacts = contactWithHomePage(pages->url("/a"));
        QVERIFY(contacts);
        h->editors.db.exec(QStringLiteral("INSERT INTO MMUSIK (TITEL, GRUPPE, optGRUPPE, HJEMMESIDE) VALUES ('Album', "
                                          "'Gruppe', 1, '%1')")
                               .arg(pages->url("/slow")));
        auto *music = h->editors.open<MDATA>(QStringLiteral("MDATA"));
        QVERIFY(music);
        CommHarness::clickOnPage(contacts, QStringLiteral("cmdInternet"));
        CommHarness::clickOnPage(music, QStringLiteral("cmdInternet1"));
        QCOMPARE(browsers().size(), 2);
        SBrowser *slow = h->windows.browserOf(*music);
        QVERIFY(slow && slow != h->windows.browserOf(*contacts));
        QTRY_COMPARE_WITH_TIMEOUT(pages->requests.value("/slow"), 1, 30000);
        QCOMPARE(slow->windowTitle(), QStringLiteral("Working..."));
        QSignalSpy finished(engineView(slow), SIGNAL(loadFinished(bool)));
        slow->findChild<QAction *>(QStringLiteral("Stop"))->trigger();
        QVERIFY(slow->windowTitle() != QLatin1String("Working..."));
        // Also once the stopped load has reported its end.
        QVERIFY(!finished.isEmpty() || finished.wait(10000));
        QVERIFY(slow->windowTitle() != QLatin1String("Working..."));
    }

    // Only web pages: other schemes, from a record or typed, open nothing.
    void refusesOtherSchemes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)");
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>");
    }
    void refusesOtherSchemes()
    {
        QFETCH(QString, address);
        const QString message =
            QStringLiteral("Adressen \"%1\" kan ikke vises. Kun internetadresser (http og https) åbnes.").arg(address);
        TDATA *editor = contactWithHomePage(address);
        QVERIFY(editor);
        CommHarness::clickOnPage(editor, QStringLiteral("cmdInternet"));
        QCOMPARE(h->dialogs().texts(), QStringList{message});
        QCOMPARE(browsers().size(), 0);

        // Typed into an open browser: refused as well, the page stays.
        h->dialogs().clear();
        editor->findChild<QLineEdit *>(QStringLiteral("HJEMMESIDE"))->setText(pages->url("/a"));
        CommHarness::clickOnPage(editor, QStringLiteral("cmdInternet"));
        SBrowser *browser = browsers().value(0);
        QVERIFY(browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Første side"), 30000);
        typeAddress(browser, address);
        QCOMPARE(h->dialogs().texts(), QStringList{message});
        QCOMPARE(browser->view()->url().toString(), pages->url("/a"));
    }

    // The page is drawn, not only loaded: the web engine, loaded after the
    // application object, still paints.
    void pageIsPainted()
    {
        TDATA *editor = contactWithHomePage(pages->url("/red"));
        QVERIFY(editor);
        CommHarness::clickOnPage(editor, QStringLiteral("cmdInternet"));
        SBrowser *browser = browsers().value(0);
        QVERIFY(browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Rød side"), 30000);
        QWidget *view = browser->view()->widget();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const auto centre = [view] {
            const QImage shot = view->grab().toImage();
            return shot.isNull() ? QColor() : shot.pixelColor(shot.width() / 2, shot.height() / 2);
        };
        QTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::red), 30000);
    }

    // Without its plugin the browser window does not open, and says why.
    void missingOrBrokenPluginIsReported_data()
    {
        QTest::addColumn<QByteArray>("content"); // of webengine.so; empty: no file
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("findes ikke. Programmet er ikke installeret rigtigt.");
        QTest::newRow("broken") << QByteArray("ikke et bibliotek\n") << QStringLiteral("kan ikke indlæses.");
    }
    void missingOrBrokenPluginIsReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString plugin = folder.filePath(QStringLiteral("webengine.so"));
        if (!content.isEmpty()) {
            QFile file(plugin);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        h->windows.pluginFolder = folder.path();
        TDATA *editor = contactWithHomePage(pages->url("/a"));
        QVERIFY(editor);
        CommHarness::clickOnPage(editor, QStringLiteral("cmdInternet"));
        QCOMPARE(h->dialogs().texts(),
                 QStringList{QStringLiteral("Internetvinduet kan ikke åbnes: programdelen \"%1\" %2").arg(plugin, reason)});
        QCOMPARE(h->dialogs().shown().value(0).details.isEmpty(), content.isEmpty());
        QCOMPARE(browsers().size(), 0);
        QVERIFY(editor->isVisible());
    }

    // Enter, and the keypad's Enter, open the address typed once, through
    // the same check as a record's address.
    void enterOpensTheTypedAddress_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed"); // "/b" = the server's second page
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << QStringLiteral("/b");
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QStringLiteral("/b");
        QTest::newRow("Return, file:") << int(Qt::Key_Return) << int(Qt::NoModifier)
                                       << QStringLiteral("file:///etc/passwd");
        QTest::newRow("keypad Enter, file:") << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                             << QStringLiteral("file:///etc/passwd");
    }
    void enterOpensTheTypedAddress()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        TDATA *editor = contactWithHomePage(pages->url("/a"));
        QVERIFY(editor);
        CommHarness::clickOnPage(editor, QStringLiteral("cmdInternet"));
        SBrowser *browser = browsers().value(0);
        QVERIFY(browser);
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Første side"), 30000);

        const bool web = typed.startsWith(u'/');
        const QString address = web ? pages->url("/b") : typed;
        typeAddress(browser, address, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (web) {
            QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Anden side"), 30000);
            QCOMPARE(entries(addressBox(browser)), QStringList({address, pages->url("/a")}));
            QCOMPARE(pages->requests.value("/b"), 1);
            // An address already in the list is also loaded once.
            typeAddress(browser, pages->url("/a"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QStringLiteral("Første side"), 30000);
            QCOMPARE(pages->requests.value("/a"), 2);
            QCOMPARE(entries(addressBox(browser)), QStringList({pages->url("/a"), address}));
            QCOMPARE(h->dialogs().shown().size(), 0);
        } else {
            QCOMPARE(h->dialogs().texts(),
                     QStringList{QStringLiteral("Adressen \"%1\" kan ikke vises. Kun internetadresser (http og "
                                                "https) åbnes.")
                                     .arg(address)});
            QCOMPARE(browser->view()->url().toString(), pages->url("/a"));
        }
    }
};

int main(int argc, char *argv[])
{
    // As in the program, the web engine is loaded after the application object.
    QApplication app(argc, argv);
    TestSBrowser test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sbrowser.moc"
