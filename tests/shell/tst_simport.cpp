// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the import window behind "Filer > Importer...", driven as a user does.

#include "appcontext.h"
#include "editorbase.h"
#include "editorwindows.h"
#include "guidrivers.h"
#include "mdihost.h"
#include "namelistmodel.h"
#include "scripteddialogs.h"
#include "settings.h"
#include "smain.h"
#include "standins.h"
#include "testdb.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace fjk;

namespace {

// The path is joined at compile time from the FJK_TEST_DATA string literal and "/import"; the
// telefon.vcf, telefon-note.txt and google.csv fixtures are read from this folder.
const QString Fixtures = QStringLiteral(FJK_TEST_DATA "/import");

// The messages shown, without the modal windows.
QStringList said(const test::ScriptedDialogs &dialogs)
{
    // Only records of kind "message" or "question" are kept, in the order they were shown, so
    // other kinds such as the "folder" chooser checked in emptyFolderChosenByBrowsing never count
    // toward the sizes the tests compare.
    QStringList out;
    for (const auto &s : dialogs.shown())
        if (s.kind == QLatin1String("message") || s.kind == QLatin1String("question"))
            out << s.text;
    return out;
}

// Returns the item texts of the named list widget, top to bottom; when no child has that name the
// loop condition stops at once and an empty list comes back instead of a crash.
QStringList entries(QDialog &window, const char *list)
{
    QStringList out;
    auto *widget = window.findChild<QListWidget *>(QLatin1String(list));
    for (int i = 0; widget && i < widget->count(); ++i)
        out << widget->item(i)->text();
    return out;
}

// The texts of one column of the preview, found by its caption.
QStringList previewColumn(QDialog &window, const QString &caption)
{
    // Every column whose caption matches is appended, and an absent caption yields an empty list,
    // which csvMappingChangedByKeyboard relies on once the Note column is ignored; an empty cell
    // gives an empty QString, so the list keeps one entry per preview row.
    auto *preview = window.findChild<QTableWidget *>(QStringLiteral("grdPreview"));
    QStringList out;
    for (int c = 0; c < preview->columnCount(); ++c) {
        if (preview->horizontalHeaderItem(c)->text() != caption)
            continue;
        for (int r = 0; r < preview->rowCount(); ++r)
            out << (preview->item(r, c) ? preview->item(r, c)->text() : QString());
    }
    return out;
}

// On a failed open or short write, QVERIFY or QCOMPARE records the failure and returns from this
// helper only; the calling test goes on with whatever file exists.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Looks the label up by object name and returns its current text, which the tests compare with the
// counts line and the info line.
QString text(QDialog &window, const char *label)
{
    return window.findChild<QLabel *>(QLatin1String(label))->text();
}

} // namespace

class TstSImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        test::resetSettings();
        m_dialogs.clear();
        // Clearing the handler here means a modal window opened by a test that sets none is not
        // driven by a lambda left over from the previous test.
        m_dialogs.onModal = nullptr;
        m_registry = WindowRegistry();
        test::registerStandIns(m_registry, m_log, {QStringLiteral("TDATA")}, {}, {});
    }

    void cleanup()
    {
        // Any dialog the script did not expect fails the test, listing all of them joined by '|'.
        QVERIFY2(m_dialogs.unexpected().isEmpty(), qPrintable(m_dialogs.unexpected().join(u'|')));
        test::verifyNoWindowsLeft();
    }

    // A phone's own export: vCard 2.1 with quoted-printable, soft line
    // breaks, a photo and a note longer than the note box. Chosen through
    // "Gennemse..." by its access key; the note is kept whole, the street
    // (one line, longer than its box) is shortened and listed first.
    void phoneVcardChosenByBrowsingIsImported()
    {
        // Database, context and main window are locals in this order, so they are destroyed in
        // reverse and the context never outlives the database it was built on.
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString path = Fixtures + QStringLiteral("/telefon.vcf");
        // The queued path is what the file chooser answers when "Gennemse..." asks for a file.
        m_dialogs.answerFile(path);
        // The handler runs while the import window is modal, inside the trigger() call further
        // down.
        m_dialogs.onModal = [&](QDialog &window) {
            window.show();
            // The handler returns an int, so QVERIFY's bare return would not compile there; the
            // void lambda lets the test macros abort just this block while the failure is still
            // recorded.
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                window.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&window));
            }();
            // Alt+G is the access key of "Gennemse...", per the test's comment.
            QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
            [&] {
                // QTRY_VERIFY keeps processing events and retries, because the file is read after
                // the key click; three rows match the three contacts in the fixture.
                QTRY_VERIFY(window.findChild<QTableWidget *>(QStringLiteral("grdPreview"))->rowCount() == 3);
                QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->text(), path);
                QCOMPARE(previewColumn(window, QStringLiteral("Fornavn")),
                         (QStringList{QStringLiteral("Åse"), QStringLiteral("Bo"), QStringLiteral("Kirsten")}));
                // One value was shortened and none is taken as a duplicate; the note, though
                // longer than its box, is not counted.
                QCOMPARE(text(window, "lblCounts"), QStringLiteral("3 poster, 0 mulige dubletter, 1 forkortet værdi."));
                const QStringList shortened = entries(window, "lstShortened");
                QCOMPARE(shortened.size(), 1);
                QVERIFY2(shortened.value(0).startsWith(QLatin1String("Linje 1, Adresse: \"Fjordvej 7")),
                         qPrintable(shortened.value(0)));
                QVERIFY(window.findChild<QPushButton *>(QStringLiteral("cmdImport"))->isEnabled());
                // Reading the file fills only the preview; rows reach TPERSON only through the
                // import button.
                QCOMPARE(t.count(QStringLiteral("TPERSON")), 0); // nothing written before "Importer"
                // Both checks return lists of faulty controls; any entry fails the test with the
                // names joined.
                const QStringList faults = test::unnamedControls(&window) + test::unreachableControls(&window);
                QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(", "))));
            }();
            // The access key clicks the button a moment later, as a user sees it pressed.
            QTest::keyClick(&window, Qt::Key_I, Qt::AltModifier);
            // Waits until the result message is recorded, so the window is still open while the
            // import finishes.
            [&] { QTRY_COMPARE(said(m_dialogs).size(), 1); }();
            return 1;
        };
        // trigger() returns only after the handler above has run and returned.
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        QCOMPARE(said(m_dialogs), QStringList{QStringLiteral("3 kontakter er importeret.")});
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 3);
        QFile note(Fixtures + QStringLiteral("/telefon-note.txt"));
        QVERIFY(note.open(QIODevice::ReadOnly));
        // The stored note must equal the whole fixture text, trimmed, showing the long note was
        // not cut.
        QCOMPARE(t.scalar(QStringLiteral("SELECT NOTER FROM TPERSON WHERE FORNAVN = 'Åse'")).toString(),
                 QString::fromUtf8(note.readAll()).trimmed());
        const QString street = t.scalar(QStringLiteral("SELECT ADRESSE FROM TPERSON WHERE FORNAVN = 'Åse'")).toString();
        // The shortened street fits 50 characters, keeps its start and ends without a dangling
        // space.
        QVERIFY2(street.size() <= 50 && street.startsWith(QLatin1String("Fjordvej 7, 2. sal tv.,")), qPrintable(street));
        QVERIFY(!street.endsWith(QLatin1Char(' ')));
        QCOMPARE(t.scalar(QStringLiteral("SELECT MOBILNRPRIVAT FROM TPERSON WHERE FORNAVN = 'Åse'")).toString(),
                 QStringLiteral("+45 20 30 40 50"));
    }

    // Google Contacts' CSV: the mapping is guessed from its header and
    // changed from the keyboard; the records are made again at once.
    void csvMappingChangedByKeyboard()
    {
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString path = Fixtures + QStringLiteral("/google.csv");
        // readInWindow types the path and presses Return before this lambda looks at the window.
        readInWindow(main, path, [&](QDialog &window) {
            auto *columns = window.findChild<QListWidget *>(QStringLiteral("lstColumns"));
            auto *field = window.findChild<QComboBox *>(QStringLiteral("cboField"));
            QVERIFY(columns && columns->isVisible());
            QCOMPARE(previewColumn(window, QStringLiteral("Efternavn")),
                     (QStringList{QStringLiteral("Kjær"), QStringLiteral("Ølgaard")}));
            QCOMPARE(previewColumn(window, QStringLiteral("Note")),
                     (QStringList{QStringLiteral("Har nøglen til bådhallen"), QString()}));
            // Each list entry reads "column: field"; Nickname starts out unmapped as "ignorer".
            QVERIFY2(entries(window, "lstColumns").contains(QStringLiteral("Nickname: ignorer")),
                     qPrintable(entries(window, "lstColumns").join(u'|')));

            // The notes stay out: the column is found by typing its name, its field set to "ignorer".
            QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
            QVERIFY(columns->hasFocus());
            // Typing into the list jumps to the first item starting with the typed text, here the
            // Notes column.
            QTest::keyClicks(columns, QStringLiteral("Notes"));
            QCOMPARE(columns->currentItem()->text(), QStringLiteral("Notes: Note"));
            QTest::keyClick(columns, Qt::Key_Tab);
            QVERIFY(field->hasFocus());
            // Home picks the combo's first item, which the next check shows to be "ignorer"; the
            // preview then drops the Note column entirely.
            QTest::keyClick(field, Qt::Key_Home);
            QCOMPARE(columns->currentItem()->text(), QStringLiteral("Notes: ignorer"));
            QCOMPARE(previewColumn(window, QStringLiteral("Note")), QStringList());

            // The nickname goes to the note instead.
            QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
            // At most ten Up presses are tried, so the loop ends even if Nickname is never reached
            // and the next QCOMPARE fails.
            for (int up = 0; up < 10 && !columns->currentItem()->text().startsWith(QLatin1String("Nickname")); ++up)
                QTest::keyClick(columns, Qt::Key_Up);
            QCOMPARE(columns->currentItem()->text(), QStringLiteral("Nickname: ignorer"));
            // Alt+T moves focus to the field combo, as checked next.
            QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
            QVERIFY(field->hasFocus());
            // Typing into the combo selects the field whose text matches, mapping Nickname to
            // Note.
            QTest::keyClicks(field, QStringLiteral("Note"));
            QCOMPARE(columns->currentItem()->text(), QStringLiteral("Nickname: Note"));
            // The preview is rebuilt at once: the first contact's nickname fills the note and the
            // second row stays empty.
            QCOMPARE(previewColumn(window, QStringLiteral("Note")), (QStringList{QStringLiteral("Mette K"), QString()}));
            QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
        });
        QCOMPARE(said(m_dialogs), QStringList{QStringLiteral("2 kontakter er importeret.")});
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FORNAVN = 'Mette' AND EFTERNAVN = 'Kjær' "
                                                                   "AND NOTER = 'Mette K'")),
                 1);
        // No row carries the ignored Notes text, so the mapping change reached the written
        // records.
        QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("NOTER LIKE '%bådhallen%'")), 0);
    }

    // A spreadsheet whose headers say nothing the program knows is still
    // offered: the user gives its columns their fields and imports.
    void unknownHeadersAreMappedByHand()
    {
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        // The file is written into the test database's folder, so each test run gets its own copy.
        const QString path = QDir(t.folder()).filePath(QStringLiteral("dvd-hylde.csv"));
        // Semicolon-separated with CRLF endings; neither header matches a known field.
        writeFile(path, "Navn på film;Udkom\r\nMatador;1978\r\nOlsen-banden;1968\r\n");
        m_dialogs.onModal = [&](QDialog &window) {
            window.show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                window.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&window));
            }();
            auto *collection = window.findChild<QComboBox *>(QStringLiteral("cboCollection"));
            // The combo's item data holds the Collection value as an int, so findData locates the
            // Video entry.
            collection->setCurrentIndex(collection->findData(static_cast<int>(Collection::Video)));
            // The path is filled in and Return pressed on the file box, which reads the file.
            test::fillBox(&window, QStringLiteral("txtFile"), path);
            QTest::keyClick(window.findChild<QLineEdit *>(QStringLiteral("txtFile")), Qt::Key_Return);
            auto *columns = window.findChild<QListWidget *>(QStringLiteral("lstColumns"));
            [&] {
                // Checked without retrying, so the message must already be recorded when Return
                // has been handled.
                QCOMPARE(said(m_dialogs).size(), 1);
                QVERIFY2(said(m_dialogs).value(0).endsWith(QStringLiteral("Vælg andre felter til filens kolonner.")),
                         qPrintable(said(m_dialogs).value(0)));
                QVERIFY(columns->isVisible());
                QCOMPARE(entries(window, "lstColumns"),
                         (QStringList{QStringLiteral("Navn på film: ignorer"), QStringLiteral("Udkom: ignorer")}));
                // With every column ignored there is nothing to import, so the button stays
                // disabled.
                QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdImport"))->isEnabled());
            }();
            QTest::keyClick(&window, Qt::Key_K, Qt::AltModifier);
            // Home selects the first column, "Navn på film".
            QTest::keyClick(columns, Qt::Key_Home);
            QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
            QTest::keyClicks(window.findChild<QComboBox *>(QStringLiteral("cboField")), QStringLiteral("Titel"));
            [&] {
                QCOMPARE(entries(window, "lstColumns").value(0), QStringLiteral("Navn på film: Titel"));
                QCOMPARE(previewColumn(window, QStringLiteral("Titel")),
                         (QStringList{QStringLiteral("Matador"), QStringLiteral("Olsen-banden")}));
            }();
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        // Index 1 is read because the unknown-headers message came first.
        QCOMPARE(said(m_dialogs).value(1), QStringLiteral("2 poster er importeret."));
        // The films land in VFILM, the table of the Video collection chosen above.
        QCOMPARE(t.count(QStringLiteral("VFILM"), QStringLiteral("TITEL IN ('Matador', 'Olsen-banden')")), 2);
    }

    // "Annuller" in the middle of a long import writes nothing at all.
    void cancelledImportLeavesNothing()
    {
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        QByteArray cards;
        // 3000 vCard 3.0 records, each with its own number in the name and phone, make the import
        // long enough to cancel.
        for (int i = 0; i < 3000; ++i)
            cards += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bødker;Åse %1;;;\r\nTEL;TYPE=cell:20 %1\r\nEND:VCARD\r\n")
                         .arg(i)
                         .toUtf8();
        const QString path = QDir(t.folder()).filePath(QStringLiteral("mange.vcf"));
        writeFile(path, cards);
        readInWindow(main, path, [&](QDialog &window) {
            // The preview stops at 20 rows, while the counts line still reports all 3000 records.
            QCOMPARE(window.findChild<QTableWidget *>(QStringLiteral("grdPreview"))->rowCount(), 20);
            QVERIFY2(text(window, "lblCounts").startsWith(QLatin1String("3000 poster")), qPrintable(text(window, "lblCounts")));
            // As soon as the import's progress window is there, its "Annuller" is pressed.
            bool pressed = false;
            // A zero-interval timer fires whenever the event loop is idle, including inside the
            // progress window's event processing during import; the flag makes it cancel only
            // once.
            QTimer cancel;
            // Using the window as context disconnects the slot if the window is destroyed first.
            connect(&cancel, &QTimer::timeout, &window, [&] {
                for (auto *progress : window.findChildren<QProgressDialog *>())
                    if (progress->labelText() == QLatin1String("Importerer...") && !pressed) {
                        pressed = true;
                        progress->cancel();
                    }
            });
            cancel.start(0);
            // The click returns only after the import has run or been cancelled, so the flag tells
            // whether the progress window was seen.
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            QVERIFY(pressed);
        });
        // Exactly one message, containing "intet", and no TPERSON rows at all.
        QCOMPARE(said(m_dialogs).size(), 1);
        QVERIFY2(said(m_dialogs).value(0).contains(QLatin1String("intet")), qPrintable(said(m_dialogs).value(0)));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    }

    // What cannot be read gets one Danish message naming the file and the
    // line; the window offers nothing to import.
    void badFileShowsOneMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("line");
        QTest::newRow("csv med åbent citat") << "kontakter.csv"
                                             << QByteArray("Fornavn;Efternavn\r\nAnne;Bo\r\nCarl;\"Dam\r\n") << "3";
        // The card never ends, and the expected line is 1, where BEGIN:VCARD stands.
        QTest::newRow("vcard uden slut") << "kort.vcf" << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bo;Anne;;;\r\n")
                                         << "1";
    }
    void badFileShowsOneMessage()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, line);
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString path = QDir(t.folder()).filePath(name);
        writeFile(path, content);
        readInWindow(main, path, [&](QDialog &window) {
            QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdImport"))->isEnabled());
            QCOMPARE(window.findChild<QTableWidget *>(QStringLiteral("grdPreview"))->rowCount(), 0);
            // The info label shows the same text as the single message.
            QCOMPARE(text(window, "lblInfo"), said(m_dialogs).value(0));
        });
        QCOMPARE(said(m_dialogs).size(), 1);
        const QString message = said(m_dialogs).value(0);
        // The message must name the file with native separators and the expected line number after
        // "Linje ".
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)) && message.contains(QStringLiteral("Linje ") + line),
                 qPrintable(message));
        QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    }

    // Films from a plain spreadsheet, the collection chosen by the user: the
    // open film window lists them at once.
    void chosenCollectionReachesTheOpenEditor()
    {
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        WindowRegistry registry;
        registerEditorWindows(registry);
        SMain main(ctx, registry);
        // The main window is shown before the host opens the editor inside it.
        main.show();
        // The editor for Collection::Video is opened first and starts with an empty names list.
        auto *editor = qobject_cast<EditorBase *>(main.host().open(editorName(Collection::Video)));
        QVERIFY(editor);
        QCOMPARE(editor->names()->count(), 0);
        const QString path = QDir(t.folder()).filePath(QStringLiteral("film.csv"));
        writeFile(path, "Titel;Årstal;Instruktør\r\nMatador;1978;Erik Balling\r\nBabettes gæstebud;1987;Gabriel Axel\r\n");
        m_dialogs.onModal = [&](QDialog &window) {
            window.show();
            [&] { QVERIFY(QTest::qWaitForWindowExposed(&window)); }();
            auto *collection = window.findChild<QComboBox *>(QStringLiteral("cboCollection"));
            collection->setFocus();
            // Home and then two Down presses pick the third collection, "Videofilm" per the inline
            // comment.
            QTest::keyClick(collection, Qt::Key_Home);
            QTest::keyClick(collection, Qt::Key_Down);
            QTest::keyClick(collection, Qt::Key_Down); // Videofilm
            test::fillBox(&window, QStringLiteral("txtFile"), path);
            QTest::keyClick(window.findChild<QLineEdit *>(QStringLiteral("txtFile")), Qt::Key_Return);
            [&] {
                QCOMPARE(previewColumn(window, QStringLiteral("Titel")),
                         (QStringList{QStringLiteral("Matador"), QStringLiteral("Babettes gæstebud")}));
                // The counts line reports two records and no cast members for this spreadsheet.
                QVERIFY2(text(window, "lblCounts").startsWith(QLatin1String("2 poster, 0 medvirkende")),
                         qPrintable(text(window, "lblCounts")));
            }();
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            // The editor must show both films while the import window is still open, before the
            // handler returns.
            [&] { QTRY_COMPARE(editor->names()->count(), 2); }();
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        QCOMPARE(said(m_dialogs), QStringList{QStringLiteral("2 poster er importeret.")});
        // The "Årstal" column is stored in ARSTAL as a number.
        QCOMPARE(t.count(QStringLiteral("VFILM"), QStringLiteral("TITEL = 'Matador' AND ARSTAL = 1978")), 1);
        // Closing the subwindows lets cleanup find no windows left.
        main.mdiArea()->closeAllSubWindows();
    }

    // A folder of pictures, chosen with "Gennemse mappe...", becomes one
    // picture group named after the folder, with a row per picture.
    void pictureFolderChosenByBrowsing()
    {
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        // The folder name holds non-ASCII letters and becomes the group's name.
        const QString folder = QDir(t.folder()).filePath(QStringLiteral("Sommer på Ærø"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString &name : {QStringLiteral("strand.png"), QStringLiteral("færgen.png")}) {
            // Two 64×48 blue PNGs give the folder exactly two pictures.
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            QVERIFY(picture.save(QDir(folder).filePath(name)));
        }
        // The queued folder is what the folder chooser answers.
        m_dialogs.answer(folder);
        m_dialogs.onModal = [&](QDialog &window) {
            window.show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                window.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&window));
            }();
            // Alt+M is the access key of "Gennemse mappe...".
            QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
            [&] {
                // Retried until the folder is read: one group of two pictures, nothing shortened
                // or duplicated.
                QTRY_COMPARE(text(window, "lblCounts"),
                             QStringLiteral("1 post, 2 billeder, 0 mulige dubletter, 0 forkortede værdier."));
                QCOMPARE(previewColumn(window, QStringLiteral("Navn")), QStringList{QStringLiteral("Sommer på Ærø")});
                QCOMPARE(previewColumn(window, QStringLiteral("Billeder")), QStringList{QStringLiteral("2")});
            }();
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdImport")), Qt::LeftButton);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        QCOMPARE(said(m_dialogs), QStringList{QStringLiteral("1 post er importeret.")});
        QCOMPARE(t.count(QStringLiteral("BBILLEDGRUPPE"), QStringLiteral("NAVN = 'Sommer på Ærø'")), 1);
        // Each picture becomes its own BBILLED row.
        QCOMPARE(t.count(QStringLiteral("BBILLED")), 2);
    }

    // "Gennemse mappe..." chooses a folder through the dialog seam; one
    // without anything to import says so once.
    void emptyFolderChosenByBrowsing()
    {
        test::TestDb t;
        AppContext ctx(t.db(), m_dialogs);
        SMain main(ctx, m_registry);
        const QString folder = QDir(t.folder()).filePath(QStringLiteral("tom"));
        QVERIFY(QDir().mkpath(folder));
        m_dialogs.answer(folder);
        m_dialogs.onModal = [&](QDialog &window) {
            // The button is clicked without showing the window first.
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdBrowseFolder")), Qt::LeftButton);
            [&] {
                QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtFile"))->text(), folder);
                QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdImport"))->isEnabled());
            }();
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        // The second recorded dialog is the folder chooser opened by the button.
        QCOMPARE(m_dialogs.shown().value(1).kind, QStringLiteral("folder"));
        QCOMPARE(said(m_dialogs).size(), 1);
        // The one message names the empty folder with native separators.
        QVERIFY2(said(m_dialogs).value(0).contains(QDir::toNativeSeparators(folder)), qPrintable(said(m_dialogs).value(0)));
    }

private:
    // Opens Filer > Importer..., reads `path` as a user does (types it and
    // presses Return) and hands the window to `look` before it closes.
    void readInWindow(SMain &main, const QString &path, const std::function<void(QDialog &)> &look)
    {
        // The handler captures path and look by reference; that holds because trigger() runs it
        // before this method returns, and onModal is cleared right after.
        m_dialogs.onModal = [&](QDialog &window) {
            window.show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(&window));
                window.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&window));
            }();
            auto *file = window.findChild<QLineEdit *>(QStringLiteral("txtFile"));
            file->setFocus();
            // The path is typed key by key, as a user would.
            QTest::keyClicks(file, path);
            QTest::keyClick(file, Qt::Key_Return);
            look(window);
            return 1;
        };
        main.findChild<QAction *>(QStringLiteral("mnuFileImport"))->trigger();
        // Reset so the captured references are never reached after this frame ends.
        m_dialogs.onModal = nullptr;
    }

    // Records every dialog shown and answers them from the queued answers and the onModal handler.
    test::ScriptedDialogs m_dialogs;
    test::CallLog m_log;
    // Window factories handed to SMain; init replaces it before each test.
    WindowRegistry m_registry;
};

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TstSImport)
#include "tst_simport.moc"
