// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the contacts editor's letter, written as a document and opened.

// The letter of the contacts editor's "Overfør adresse til Word": written as
// an OpenDocument text into the letter folder and handed to xdg-open.

#include "commharness.h"
#include "dberror.h"
#include "settings.h"
#include "tdata.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace fjk;
using namespace fjk::test;

namespace {

// One text:p of content.xml, with its text joined together and the alignment its paragraph style
// gives.
struct Paragraph
{
    QString text;
    QString align; // fo:text-align of its style, "" when none
};

// A letter as a word processor reads it: the paragraphs of its content.xml
// with their alignment, or why it could not be read.
struct Letter
{
    // In document order, empty paragraphs included.
    QList<Paragraph> paragraphs;
    QString problem; // empty when it was read

    // Just the paragraph texts, for comparing with the expected lines.
    [[nodiscard]] QStringList texts() const
    {
        QStringList out;
        for (const Paragraph &p : paragraphs)
            out << p.text;
        return out;
    }
};

// Qt has no public zip reader: the unzip program takes content.xml out.
Letter readLetter(const QString &odt)
{
    Letter letter;
    // findExecutable searches PATH; when unzip is not found the letter only carries the problem.
    const QString unzipProgram = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzipProgram.isEmpty()) {
        letter.problem = QStringLiteral("unzip is not installed (scripts/setup installs it): %1 cannot be read").arg(odt);
        return letter;
    }
    QProcess unzip;
    // With -p, unzip writes the single member content.xml to standard output, so nothing is
    // extracted to disk.
    unzip.start(unzipProgram, {QStringLiteral("-p"), odt, QStringLiteral("content.xml")});
    // A timeout after 30 seconds, a crash or any non-zero exit code becomes the problem, together
    // with unzip's error output.
    if (!unzip.waitForFinished(30000) || unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) {
        letter.problem = QStringLiteral("unzip could not take content.xml out of %1: %2")
                             .arg(odt, QString::fromLocal8Bit(unzip.readAllStandardError()));
        return letter;
    }
    const QByteArray xml = unzip.readAllStandardOutput();
    // Maps each style name to its fo:text-align value. Paragraphs whose style name is missing from
    // the map get an empty alignment from value().
    QHash<QString, QString> aligns;
    QXmlStreamReader r(xml);
    // The name of the style:style last seen; the paragraph-properties element that follows belongs
    // to it.
    QString style;
    // Set to 1 at a text:p and back to 0 at its end. Text inside spans is still collected, because
    // nested elements leave it at 1.
    int depth = 0; // inside a text:p
    Paragraph current;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.qualifiedName() == QLatin1String("style:style"))
                style = r.attributes().value(QStringLiteral("style:name")).toString();
            else if (r.qualifiedName() == QLatin1String("style:paragraph-properties"))
                aligns.insert(style, r.attributes().value(QStringLiteral("fo:text-align")).toString());
            else if (r.qualifiedName() == QLatin1String("text:p")) {
                depth = 1;
                current = {{}, aligns.value(r.attributes().value(QStringLiteral("text:style-name")).toString())};
            } else if (depth && r.qualifiedName() == QLatin1String("text:s")) {
                // text:s stands for a run of spaces whose count is in text:c; a missing or zero
                // count means one space, and text:c="3" gives three.
                const int n = r.attributes().value(QStringLiteral("text:c")).toInt();
                current.text += QString(n > 0 ? n : 1, u' ');
            } else if (depth && r.qualifiedName() == QLatin1String("text:tab")) {
                current.text += u'\t';
            }
        } else if (r.isCharacters() && depth) {
            current.text += r.text();
        } else if (r.isEndElement() && r.qualifiedName() == QLatin1String("text:p")) {
            depth = 0;
            letter.paragraphs << current;
        }
    }
    // On an XML error the paragraphs read so far are kept, but the problem is set.
    if (r.hasError())
        letter.problem = QStringLiteral("content.xml of %1 is no XML: %2").arg(odt, r.errorString());
    return letter;
}

} // namespace

class TestLetter : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<CommHarness> h;
    // A fresh directory for each test, holding the letter folder, the log of the stub opener and
    // the stub itself; it is removed when reset.
    std::unique_ptr<QTemporaryDir> dir;
    QString m_folder;
    QString m_openedLog;
    // PATH as it was before any test, used to rebuild PATH in installOpener and to restore it in
    // cleanup().
    QByteArray m_oldPath;

    // A stub xdg-open, first on PATH, that notes the file and exits with `code`.
    void installOpener(int code)
    {
        const QString bin = dir->filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script writes each of its arguments on a line of its own to the log, then exits with
        // the given code. Writing it again with Truncate replaces the exit code of an earlier
        // install.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexit %2\n")
                         .arg(m_openedLog)
                         .arg(code)
                         .toUtf8());
        script.close();
        // Only the owner may run the script, which is enough for the test process that wrote it.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The stub's directory is put before the saved PATH, never before the current one, so
        // calling this twice does not pile up entries.
        qputenv("PATH", bin.toLocal8Bit() + ':' + m_oldPath);
    }

    QStringList opened() const
    {
        QFile log(m_openedLog);
        // When there is no log, no opener has run, and the list is empty.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline.
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    TDATA *contact(const QString &first = QStringLiteral("Anne"), const QString &last = QStringLiteral("Hansen"))
    {
        // Adds a contact with the given names and a stored address, then opens the TDATA editor,
        // which the tests then use with this contact.
        h->editors.db.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, VALGNAVN) "
                                          "VALUES ('%1', '%2', 'Strandvejen 3', '', 'TLFPOSTNR')")
                               .arg(first, last));
        return h->editors.open<TDATA>(QStringLiteral("TDATA"));
    }

    static void setBox(TDATA *w, const char *name, const QString &text)
    {
        w->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(text);
    }

    QString letterPath(const QString &name) const { return QDir(m_folder).filePath(name); }

    QStringList lettersInFolder() const
    {
        // Hidden files are listed too, so a leftover hidden temporary file would also be counted.
        return QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase() { m_oldPath = qgetenv("PATH"); }

    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // The letter folder is two levels deep and not created here; writesTheLetterFromTheBoxes
        // expects writing the letter to create it.
        m_folder = dir->filePath(QStringLiteral("Breve/2025"));
        m_openedLog = dir->filePath(QStringLiteral("opened.txt"));
        h = std::make_unique<CommHarness>();
        // A fixed day keeps the file names and the date line the same on every run.
        h->windows.today = [] { return QDate(2025, 3, 5); };
        Settings::write(Settings::LetterFolder, m_folder);
        h->ctx().brugerNavn = QStringLiteral("Ole Sørensen");
        h->ctx().brugerBy = QStringLiteral("Fjordby");
        // By default the stub opener succeeds.
        installOpener(0);
    }

    void cleanup()
    {
        // The opener has ended before the next test.
        QTRY_VERIFY(h->windows.findChildren<QProcess *>().isEmpty());
        h.reset();
        dir.reset();
        qputenv("PATH", m_oldPath);
    }

    // The seventeen lines from the boxes as shown, the date line alone
    // right-aligned; the folder is made; xdg-open gets the file.
    void writesTheLetterFromTheBoxes()
    {
        TDATA *w = contact();
        QVERIFY(w);
        // The box is changed but not saved. The letter must take the box's text, while the
        // database keeps the stored address, as the last check shows.
        setBox(w, "ADRESSE", QStringLiteral("Havnegade 12, 2. th.")); // not saved
        setBox(w, "POSTNR", QStringLiteral("5000"));
        w->findChild<QLabel *>(QStringLiteral("BY"))->setText(QStringLiteral("Odense C"));
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));

        const QString file = letterPath(QStringLiteral("Brev til Anne Hansen 2025-03-05.odt"));
        // QTRY_COMPARE waits, because the opener only runs after the click has returned.
        QTRY_COMPARE(opened(), QStringList{file});
        QCOMPARE(h->dialogs().shown().size(), 0);
        const Letter letter = readLetter(file);
        QVERIFY2(letter.problem.isEmpty(), qPrintable(letter.problem));
        const QList<Paragraph> &ps = letter.paragraphs;
        // Seventeen lines: the recipient's name, address and postcode with town, then the sender's
        // town and date at index 5, the greeting at 8, the closing at 14 and the sender at 16.
        const QStringList expected = {
            QStringLiteral("Anne Hansen"), QStringLiteral("Havnegade 12, 2. th."), QStringLiteral("5000 Odense C"),
            QString(), QString(), QStringLiteral("Fjordby, den 5. marts 2025"), QString(), QString(),
            QStringLiteral("Hej Anne!"), QString(), QString(), QString(), QString(), QString(),
            QStringLiteral("Med venlig hilsen"), QString(), QStringLiteral("Ole Sørensen")};
        QCOMPARE(letter.texts(), expected);
        // Only the date line may be aligned "right" or "end"; all other paragraphs must have some
        // other alignment.
        for (int i = 0; i < ps.size(); ++i) {
            if (i == 5)
                QVERIFY2(ps[i].align == QLatin1String("right") || ps[i].align == QLatin1String("end"),
                         qPrintable(ps[i].align));
            else
                QVERIFY2(ps[i].align != QLatin1String("right") && ps[i].align != QLatin1String("end"),
                         qPrintable(QString::number(i)));
        }
        // Nothing else is left in the folder (no temporary file).
        QCOMPARE(lettersInFolder(), QStringList{QStringLiteral("Brev til Anne Hansen 2025-03-05.odt")});
        // The edits are still unsaved and the editor still open.
        QCOMPARE(h->editors.db.scalar(QStringLiteral("SELECT ADRESSE FROM TPERSON")).toString(),
                 QStringLiteral("Strandvejen 3"));
    }

    void asksForSenderOnceAndKeepsIt()
    {
        h->ctx().brugerNavn.clear();
        h->ctx().brugerBy.clear();
        TDATA *w = contact();
        QVERIFY(w);
        // The scripted answers are used in order, by the name prompt first and then by the town
        // prompt.
        h->dialogs().answer(QStringLiteral("Ole Sørensen"));
        h->dialogs().answer(QStringLiteral("Fjordby"));
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QCOMPARE(h->dialogs().texts(), QStringList({QStringLiteral("Indtast dit navn: "),
                                                    QStringLiteral("Indtast din by: ")}));
        // The answers are kept in the settings, which is why the second letter below asks nothing.
        QCOMPARE(Settings::read(Settings::BrugerNavn), QStringLiteral("Ole Sørensen"));
        QCOMPARE(Settings::read(Settings::BrugerBy), QStringLiteral("Fjordby"));
        QTRY_COMPARE(opened().size(), 1);
        const Letter letter = readLetter(opened().first());
        QVERIFY2(letter.problem.isEmpty(), qPrintable(letter.problem));
        const QStringList first = letter.texts();
        QCOMPARE(first.value(5), QStringLiteral("Fjordby, den 5. marts 2025"));
        QCOMPARE(first.value(16), QStringLiteral("Ole Sørensen"));

        // The next letter asks nothing.
        h->dialogs().clear();
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QTRY_COMPARE(opened().size(), 2);
        QCOMPARE(h->dialogs().shown().size(), 0);
    }

    void cancelledPromptsStillWriteTheLetter()
    {
        h->ctx().brugerNavn.clear();
        h->ctx().brugerBy.clear();
        TDATA *w = contact();
        QVERIFY(w);
        // Empty answers stand for cancelled prompts. The letter still has all 17 lines: the town
        // before the date and the sender line are simply empty, and nothing is stored in the
        // settings.
        h->dialogs().answer(QString());
        h->dialogs().answer(QString());
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QTRY_COMPARE(opened().size(), 1);
        const Letter letter = readLetter(opened().first());
        QVERIFY2(letter.problem.isEmpty(), qPrintable(letter.problem));
        const QStringList lines = letter.texts();
        QCOMPARE(lines.size(), 17);
        QCOMPARE(lines.value(5), QStringLiteral(", den 5. marts 2025"));
        QCOMPARE(lines.value(16), QString());
        QVERIFY(Settings::read(Settings::BrugerNavn).isEmpty());
        QVERIFY(h->dialogs().unexpected().isEmpty());
    }

    void markupCharactersArriveExactly()
    {
        // Names containing &, <, > and " come back unchanged after the XML is parsed, which shows
        // they were escaped when the file was written.
        TDATA *w = contact(QStringLiteral("Anne & <Bo>"), QStringLiteral("\"Hansen\""));
        QVERIFY(w);
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QTRY_COMPARE(opened().size(), 1);
        const Letter letter = readLetter(opened().first());
        QVERIFY2(letter.problem.isEmpty(), qPrintable(letter.problem));
        const QStringList lines = letter.texts();
        QCOMPARE(lines.value(0), QStringLiteral("Anne & <Bo> \"Hansen\""));
        // The greeting uses the first name only.
        QCOMPARE(lines.value(8), QStringLiteral("Hej Anne & <Bo>!"));
    }

    // A second letter gets the next free name; the first is never replaced.
    void secondLetterGetsAFreeName()
    {
        TDATA *w = contact();
        QVERIFY(w);
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QTRY_COMPARE(opened().size(), 1);
        const QString first = letterPath(QStringLiteral("Brev til Anne Hansen 2025-03-05.odt"));
        QFile f(first);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes of the first letter are kept, so the check after the second letter can show
        // that the first was not rewritten.
        const QByteArray before = f.readAll();
        f.close();

        setBox(w, "ADRESSE", QStringLiteral("Ny adresse 1"));
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QTRY_COMPARE(opened().size(), 2);
        // The second letter of the same name and day gets " (2)" before the extension.
        const QString second = letterPath(QStringLiteral("Brev til Anne Hansen 2025-03-05 (2).odt"));
        QCOMPARE(opened().at(1), second);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        const Letter letter = readLetter(second);
        QVERIFY2(letter.problem.isEmpty(), qPrintable(letter.problem));
        QCOMPARE(letter.texts().value(1), QStringLiteral("Ny adresse 1"));
        QCOMPARE(lettersInFolder().size(), 2);
    }

    void nameCannotLeaveTheFolder()
    {
        // Names containing "../" and a leading "/" still produce a file directly in the letter
        // folder, and only that one file.
        TDATA *w = contact(QStringLiteral("../../Ole"), QStringLiteral("/etc"));
        QVERIFY(w);
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QTRY_COMPARE(opened().size(), 1);
        const QFileInfo written(opened().first());
        QCOMPARE(written.absolutePath(), QFileInfo(m_folder).absoluteFilePath());
        QVERIFY(written.exists());
        QCOMPARE(lettersInFolder().size(), 1);
    }

    void noProgramForTheFileKeepsIt()
    {
        // The stub opener exits with code 3, which the letter code answers with the message
        // expected below, naming the kept file.
        installOpener(3);
        TDATA *w = contact();
        QVERIFY(w);
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        const QString file = letterPath(QStringLiteral("Brev til Anne Hansen 2025-03-05.odt"));
        QTRY_COMPARE(h->dialogs().texts(),
                     QStringList{QStringLiteral("Brevet er gemt som %1, men der er intet program, der kan åbne det.")
                                     .arg(file)});
        QVERIFY(QFileInfo::exists(file));
    }

    // A folder that cannot be made: a message naming it, nothing written, and
    // the editor stays open with its unsaved edits.
    void folderThatCannotBeMade()
    {
        // A plain file stands where the letter folder's parent directory should be, so the folder
        // beneath it cannot be created.
        const QString blocker = dir->filePath(QStringLiteral("fil"));
        QFile b(blocker);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        Settings::write(Settings::LetterFolder, blocker + QStringLiteral("/Breve"));
        TDATA *w = contact();
        QVERIFY(w);
        setBox(w, "ADRESSE", QStringLiteral("Ikke gemt 7"));
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QCOMPARE(h->dialogs().texts(), QStringList{QStringLiteral("Mappen \"%1/Breve\" kan ikke oprettes. Brevet er "
                                                                  "ikke skrevet.")
                                                       .arg(blocker)});
        QCOMPARE(h->ctx().findWindow(QStringLiteral("TDATA")), w);
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("ADRESSE"))->text(), QStringLiteral("Ikke gemt 7"));
        QVERIFY(opened().isEmpty());
    }

    // A folder nobody can write in (also not root): nothing is written.
    void unwritableFolderLeavesNothing()
    {
        // /proc is a kernel filesystem where regular files cannot be created, not even by root.
        Settings::write(Settings::LetterFolder, QStringLiteral("/proc"));
        TDATA *w = contact();
        QVERIFY(w);
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QCOMPARE(h->dialogs().texts(),
                 QStringList{QStringLiteral("Der kan ikke skrives i mappen \"/proc\". Brevet er ikke skrevet.")});
        QVERIFY(opened().isEmpty());
    }

    // A "%1" in a name is text: the file names keep it, and the counter of
    // the second letter stays where it belongs.
    void percentInANameIsText()
    {
        // Names containing %1 and %2 must come through the name building literally and must not be
        // replaced as arguments, so " (2)" lands at the end of the second name.
        TDATA *w = contact(QStringLiteral("Ole%1"), QStringLiteral("Hansen%2"));
        QVERIFY(w);
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QTRY_COMPARE(opened().size(), 1);
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));
        QTRY_COMPARE(opened().size(), 2);
        QCOMPARE(opened(), QStringList({letterPath(QStringLiteral("Brev til Ole%1 Hansen%2 2025-03-05.odt")),
                                        letterPath(QStringLiteral("Brev til Ole%1 Hansen%2 2025-03-05 (2).odt"))}));
        const Letter second = readLetter(opened().at(1));
        QVERIFY2(second.problem.isEmpty(), qPrintable(second.problem));
        QCOMPARE(second.texts().value(8), QStringLiteral("Hej Ole%1!"));
    }

    // A settings file that cannot be written: the sender's answers go to the
    // error dialog (error 75 naming the file, the editor's caption as the
    // place), and the letter is still written with them.
    void unwritableSettingsStillWritesTheLetter_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Luk funktion") << int(ErrorAnswer::Close);
        QTest::newRow("Forsøg igen, then Luk funktion") << int(ErrorAnswer::Retry);
    }
    void unwritableSettingsStillWritesTheLetter()
    {
        QFETCH(int, answer);
        // The letter folder is a setting too: with the file unreadable the
        // letter goes to the documents folder, here in a home of the test's own.
        const QByteArray oldHome = qgetenv("HOME");
        // The guard restores HOME and the settings even when a failed check leaves the test early.
        const auto restoreHome = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            test::resetSettings();
        });
        qputenv("HOME", dir->filePath(QStringLiteral("home")).toLocal8Bit());
        const QString blocker = dir->filePath(QStringLiteral("ikke-en-mappe"));
        QFile b(blocker);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        // The settings file would have to live inside a plain file, so every write to the settings
        // fails.
        const QString settingsPath = blocker + QStringLiteral("/FJKISTE.conf");
        Settings::setFilePathOverride(settingsPath);

        h->ctx().brugerNavn.clear();
        h->ctx().brugerBy.clear();
        TDATA *w = contact();
        QVERIFY(w);
        setBox(w, "ADRESSE", QStringLiteral("Ikke gemt 9"));
        // Queued in order: the name prompt, an optional Retry that fails once more, Close, the
        // town prompt, and Close again. With Retry the expected kinds therefore contain one more
        // "error".
        h->dialogs().answer(QStringLiteral("Ole Sørensen"));
        if (answer == int(ErrorAnswer::Retry))
            h->dialogs().answerError(ErrorAnswer::Retry);
        h->dialogs().answerError(ErrorAnswer::Close);
        h->dialogs().answer(QStringLiteral("Fjordby"));
        h->dialogs().answerError(ErrorAnswer::Close);
        CommHarness::clickOnPage(w, QStringLiteral("cmdWord"));

        QStringList kinds;
        for (const auto &shown : h->dialogs().shown()) {
            kinds << shown.kind;
            if (shown.kind != QLatin1String("error"))
                continue;
            QCOMPARE(shown.error.number, ErrorNo::PathFileAccess);
            QCOMPARE(shown.error.description, QStringLiteral("Indstillingerne kan ikke gemmes i filen '%1'.")
                                                  .arg(QDir::toNativeSeparators(settingsPath)));
            // The error names the editor's caption as the place where it happened.
            QCOMPARE(shown.error.place, w->windowTitle());
        }
        QStringList expected{QStringLiteral("input"), QStringLiteral("error")};
        if (answer == int(ErrorAnswer::Retry))
            expected << QStringLiteral("error");
        expected << QStringLiteral("input") << QStringLiteral("error");
        QCOMPARE(kinds, expected);

        // The letter folder setting cannot be read from the blocked file, so the letter goes to
        // the documents folder, yet still carries the sender's answers.
        const QString file = dir->filePath(QStringLiteral("home/Documents/Brev til Anne Hansen 2025-03-05.odt"));
        QTRY_COMPARE(opened(), QStringList{file});
        const Letter letter = readLetter(file);
        QVERIFY2(letter.problem.isEmpty(), qPrintable(letter.problem));
        const QStringList lines = letter.texts();
        QCOMPARE(lines.value(5), QStringLiteral("Fjordby, den 5. marts 2025"));
        QCOMPARE(lines.value(16), QStringLiteral("Ole Sørensen"));
        // The editor stays open with its unsaved edits.
        QCOMPARE(h->ctx().findWindow(QStringLiteral("TDATA")), w);
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("ADRESSE"))->text(), QStringLiteral("Ikke gemt 9"));
    }
};

QTEST_MAIN(TestLetter)
#include "tst_letter.moc"
