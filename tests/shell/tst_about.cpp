// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the about box.

// The about box SABOUT: what it shows, and starting the system information program.

#include "appcontext.h"
#include "database.h"
#include "guidrivers.h"
#include "sabout.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "testdb.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace fjk;

// Qt Test runs each private slot as one test, calling init before it and cleanup after it; a slot
// ending in _data supplies rows, and the slot of the same name runs once per row.
class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void load();
    void okAndEscapeClose_data();
    void okAndEscapeClose();
    void startSysInfo_data();
    void startSysInfo();
    void getKeyValue();

private:
    // Rebuilt in init for every test; m_ctx holds references to *m_db and *m_dialogs, so it must
    // be destroyed before them.
    std::unique_ptr<Database> m_db;
    std::unique_ptr<test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<AppContext> m_ctx;
};

void TestAbout::init()
{
    // Clears stored settings so values written by startSysInfo or getKeyValue cannot leak into the
    // next test.
    test::resetSettings();
    m_db = std::make_unique<Database>();
    m_dialogs = std::make_unique<test::ScriptedDialogs>();
    m_ctx = std::make_unique<AppContext>(*m_db, *m_dialogs);
}

void TestAbout::cleanup()
{
    // The scripted dialogs collect every dialog the test did not script; a non-empty list fails
    // the test that caused it.
    QCOMPARE(m_dialogs->unexpected(), QStringList());
    // The context goes first because it refers to the dialogs and the database reset after it.
    m_ctx.reset();
    m_dialogs.reset();
    m_db.reset();
    // Fails if any top-level window survived the test.
    test::verifyNoWindowsLeft();
}

void TestAbout::load()
{
    SABOUT about(*m_ctx);
    QCOMPARE(about.objectName(), QStringLiteral("SABOUT"));
    QCOMPARE(about.windowTitle(), QStringLiteral("Om Fjordkisten"));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Fjordkisten"));
    const QString version = about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text();
    // The expected text is built from the same version macros the build defines, so the check
    // holds for any release.
    QCOMPARE(version, QStringLiteral("Version %1.%2.%3").arg(FJK_VERSION_MAJOR).arg(FJK_VERSION_MINOR).arg(FJK_VERSION_PATCH));
    // Decimal, without leading zeros.
    QVERIFY2(QRegularExpression(QStringLiteral("^Version (0|[1-9]\\d*)\\.(0|[1-9]\\d*)\\.(0|[1-9]\\d*)$"))
                 .match(version).hasMatch(), qPrintable(version));

    // These two labels have no object name to look them up by, so every label's text is gathered
    // and searched.
    QStringList texts;
    for (const QLabel *label : about.findChildren<QLabel *>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("En samling af populære pc-programmer")));
    QVERIFY(texts.contains(QStringLiteral("Fjordkisten er produceret af:")));

    auto *maker = about.findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
    QVERIFY(maker->isReadOnly());
    QVERIFY(maker->toPlainText().startsWith(QStringLiteral("Fjordkisten-holdet\n")));
    // The maker box must hold at least one address-like line with an '@' after its first line.
    QVERIFY(maker->toPlainText().contains(QLatin1Char('@')));

    auto *ok = about.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QVERIFY(ok->isDefault());
    QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->text(), QStringLiteral("&System Info..."));
    // Both helpers return lists of faulty controls; joining them lets the failure message name
    // every control at once.
    const QStringList faults = test::unnamedControls(&about) + test::unreachableControls(&about);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
}

void TestAbout::okAndEscapeClose_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestAbout::okAndEscapeClose()
{
    QFETCH(int, key);
    SABOUT about(*m_ctx);
    about.show();
    // Key clicks only reach an active window, so the test waits for activation before pressing the
    // key.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QTest::keyClick(&about, Qt::Key(key));
    // QTRY_VERIFY polls, since the dialog may hide only after the event loop has processed the
    // close.
    QTRY_VERIFY(!about.isVisible());
}

void TestAbout::startSysInfo_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QString>("chosen"); // the settings store's program, null = none
    QTest::addColumn<QString>("started");

    // A null QString, so the rows using it leave the program setting unwritten.
    const QString none;
    QTest::newRow("nothing installed") << QStringList() << true << none << QString();
    // Both programs are installed, yet hardinfo is expected: the launcher's own search order
    // decides, not the order of this list.
    QTest::newRow("first known one") << QStringList{"kinfocenter", "hardinfo"} << true << none << "/usr/bin/hardinfo";
    QTest::newRow("arguments passed") << QStringList{"gnome-control-center"} << true << none
                                      << "/usr/bin/gnome-control-center info-overview";
    // Start fails, so no program counts as started and the unavailable message is expected
    // instead.
    QTest::newRow("cannot start") << QStringList{"hardinfo"} << false << none << QString();
    QTest::newRow("chosen in settings") << QStringList{"hardinfo", "mysysinfo"} << true << "mysysinfo"
                                        << "/usr/bin/mysysinfo";
    // The chosen program is not installed, so the launcher falls back to an installed known
    // program.
    QTest::newRow("chosen but missing") << QStringList{"hardinfo"} << true << "mysysinfo" << "/usr/bin/hardinfo";
}

void TestAbout::startSysInfo()
{
    QFETCH(QStringList, installed);
    QFETCH(bool, startWorks);
    QFETCH(QString, chosen);
    QFETCH(QString, started);
    // A null value means "no choice", so nothing is written and the launcher must search on its
    // own.
    if (!chosen.isNull())
        Settings::write(Settings::SysInfoProgram, chosen);

    SABOUT about(*m_ctx);
    // The system launcher is taken as a base and its find and start hooks are replaced, so no real
    // program is looked up or run.
    SysInfoLauncher launcher = SysInfoLauncher::system();
    // Maps an installed name to "/usr/bin/" plus the name; any other name gives a null string,
    // meaning not found.
    launcher.find = [installed](const QString &name) {
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
    QStringList starts;
    // Records each start as the path and arguments joined by spaces, e.g.
    // "/usr/bin/gnome-control-center info-overview", and reports startWorks as the result.
    launcher.start = [&starts, startWorks](const QString &path, const QStringList &arguments) {
        starts << (QStringList{path} + arguments).join(QLatin1Char(' '));
        return startWorks;
    };
    about.setSysInfoLauncher(launcher);

    QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);
    // An empty expected start means the launcher failed: exactly one plain message box with no
    // title must have been shown.
    if (started.isEmpty()) {
        QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("System Information Is Unavailable At This Time")});
        QCOMPARE(m_dialogs->shown().at(0).kind, QStringLiteral("message"));
        QCOMPARE(m_dialogs->shown().at(0).title, QString());
    } else {
        QCOMPARE(m_dialogs->texts(), QStringList());
        // Only the last recorded start is compared, so earlier attempts do not affect the check.
        QCOMPARE(starts.last(), started);
    }
}

void TestAbout::getKeyValue()
{
    // With nothing stored, the key reports found as false; after an empty write it reports found
    // as true with empty text, so absent and empty stay distinct.
    SABOUT::KeyValue absent = SABOUT::GetKeyValue(QStringLiteral("Word"), QStringLiteral("BrugerNavn"));
    QCOMPARE(absent.found, false);
    QCOMPARE(absent.text, QString());

    Settings::write(Settings::BrugerNavn, QString());
    SABOUT::KeyValue empty = SABOUT::GetKeyValue(QStringLiteral("Word"), QStringLiteral("BrugerNavn"));
    QCOMPARE(empty.found, true);
    QCOMPARE(empty.text, QString());

    Settings::write(Settings::BrugerNavn, QStringLiteral("Åse"));
    SABOUT::KeyValue value = SABOUT::GetKeyValue(QStringLiteral("Word"), QStringLiteral("BrugerNavn"));
    QCOMPARE(value.found, true);
    QCOMPARE(value.text, QStringLiteral("Åse"));
    // Writing BrugerNavn does not make a different key, BrugerBy, appear.
    QCOMPARE(SABOUT::GetKeyValue(QStringLiteral("Word"), QStringLiteral("BrugerBy")).found, false);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
