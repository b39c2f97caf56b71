// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the picture editor through its real window with the media component.

// The picture editor BDATA driven through its real window with the media
// component installed.

#include "bdata.h"
#include "gridmodel.h"
#include "mediaharness.h"
#include "namelistmodel.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace fjk;
using fjk::test::MediaHarness;

namespace {
// This is compared word for word with the box the editor shows, so it must match the editor's text
// exactly, punctuation included.
const QString MissingFile = QStringLiteral("Filen findes ikke eller du har angivet en forkert sti.");
// This is compared exactly with the input dialog's text, including the space before the line
// breaks.
const QString DelayPrompt = QStringLiteral("Indtast den ønskede forsinkelse mellem billederne i sekunder. \n\n"
                                           "(0 sek. = skift af billede med venstre museklik).");

// It finds a descendant by object name at any depth, and gives null when none has that name or it
// is not a T.
template<typename T = QWidget>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromUtf8(name));
}

} // namespace

// Each test function, and each data row, gets a fresh harness from init that cleanup drops.
// Database rows, queued answers and opened windows therefore never carry from one test to the
// next.
class tst_Pictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void registeredAndCaptioned();
    void pickOnEmptyRowIsStoredWithTheGroup();
    void groupWithoutRows();
    void missingPictureRow();
    void slideshowDelay_data();
    void slideshowDelay();
    void validationOrder();
    void copyIsCutAndTakesNoRows();
    void deleteTakesThePictures();
    void movedPictureShowsTheErrorPicture();
    void deletingAPictureRowAsks_data();
    void deletingAPictureRowAsks();
    void lookups_data();
    void lookups();


private:
    int group(const QString &name, const QString &medium = {});
    void picture(int group, const QString &reference, const QString &title);
    BDATA *openEditor();

    std::unique_ptr<MediaHarness> h;
};

void tst_Pictures::init()
{
    h = std::make_unique<MediaHarness>();
}

void tst_Pictures::cleanup()
{
    // The harness goes first so its windows close. A modal dialog still open after that fails the
    // test.
    h.reset();
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

int tst_Pictures::group(const QString &name, const QString &medium)
{
    // Quotes in the name are doubled to survive the SQL literal. The medium goes in as given, and
    // the resolution is stored empty.
    h->db.exec(QStringLiteral("INSERT INTO BBILLEDGRUPPE (NAVN, MEDIE, OPLOSNING) VALUES ('%1', '%2', '')")
                   .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''")), medium));
    // The new group's key is read back as the highest key, which holds while groups are inserted
    // one at a time into a fresh database.
    return h->db.scalar(QStringLiteral("SELECT MAX(BILLEDGRUPPEID) FROM BBILLEDGRUPPE")).toInt();
}

void tst_Pictures::picture(int group, const QString &reference, const QString &title)
{
    // The reference and title go into the SQL as given, so callers keep quotes out of them.
    h->db.exec(QStringLiteral("INSERT INTO BBILLED (BILLEDGRUPPEID, REFERENCE, NAVN) VALUES (%1, '%2', '%3')")
                   .arg(group)
                   .arg(reference, title));
}

BDATA *tst_Pictures::openEditor()
{
    // A window that opens but is not exposed in time is given as null, so a caller's
    // QVERIFY(editor) catches both failures.
    auto *editor = h->open<BDATA>(QStringLiteral("BDATA"));
    if (editor && !QTest::qWaitForWindowExposed(editor))
        return nullptr;
    return editor;
}

void tst_Pictures::registeredAndCaptioned()
{
    BDATA *editor = openEditor();
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Fjordkisten: Billede databasen"));
    auto *tabs = child<QTabWidget>(editor, "SSTab1");
    // There are four tabs, and index 3 is the last one.
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(3), QStringLiteral("&Multimedie"));
    QVERIFY(child<QPushButton>(editor, "cmdBilledeHent"));
    QCOMPARE(child<QPushButton>(editor, "cmdVideoklipHent")->toolTip(), QStringLiteral("Hent video reference"));
    QCOMPARE(child<QLineEdit>(editor, "MEDIE")->maxLength(), 30);
    QCOMPARE(child<DataGrid>(editor, "TDBGrid1")->toolTip(),
             QStringLiteral("Dobbeltklik for at indsætte billede reference"));
}

// A file picked on the empty row starts a row; leaving it stores it with
// the group's key, and the thumbnail shows the picture.
void tst_Pictures::pickOnEmptyRowIsStoredWithTheGroup()
{
    // Have is made first, yet the editor opens on Ferie. groupWithoutRows makes Ferie first and
    // reaches Have with MoveNext, so Ferie leads either way.
    group(QStringLiteral("Have"));
    const int ferie = group(QStringLiteral("Ferie"));
    BDATA *editor = openEditor();
    QCOMPARE(child<QLineEdit>(editor, "NAVN")->text(), QStringLiteral("Ferie"));
    auto *grid = child<DataGrid>(editor, "TDBGrid1");
    QCOMPARE(grid->gridModel()->resultRowCount(), 0);
    QVERIFY(editor->thumbnail()->pixmap().isNull());

    // The file is 300 by 200 and yellow. The queued answer also carries filter index 1, which the
    // context must record.
    const QString png = h->png(QStringLiteral("strand.png"), {300, 200}, Qt::yellow);
    h->dialogs.answerFile(png, 1);
    // Column 1 of row 0, the empty row of a group without pictures.
    const QRect emptyRow = grid->visualRect(grid->model()->index(0, 1));
    // The single click makes the cell current before the double-click starts the file pick.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, emptyRow.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, emptyRow.center());
    QCOMPARE(h->dialogs.shown().size(), 1);
    QCOMPARE(h->ctx.pictureFilterIndex, 1);
    QCOMPARE(grid->cellText(0, QStringLiteral("REFERENCE")), png);
    QVERIFY(!editor->thumbnail()->pixmap().isNull());
    QCOMPARE(editor->thumbnail()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::yellow));
    // The path is in the grid and the thumbnail, but nothing is stored until the row is left.
    QCOMPARE(h->db.count(QStringLiteral("BBILLED")), 0);

    // The keyboard opens the same dialog; cancelled, the row keeps its path.
    h->dialogs.answerFile(QString());
    QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(h->dialogs.shown().size(), 2);
    QCOMPARE(grid->cellText(0, QStringLiteral("REFERENCE")), png);

    // Leaving the row writes it.
    child<QLineEdit>(editor, "NAVN")->setFocus();
    // QTRY_COMPARE polls because the write follows the focus change through the event loop.
    QTRY_COMPARE(h->db.count(QStringLiteral("BBILLED")), 1);
    QCOMPARE(h->db.scalar(QStringLiteral("SELECT BILLEDGRUPPEID FROM BBILLED")).toInt(), ferie);
    QCOMPARE(h->db.scalar(QStringLiteral("SELECT REFERENCE FROM BBILLED")).toString(), png);
    QVERIFY(h->dialogs.unexpected().isEmpty());
}

// The next group has no rows: its thumbnail is empty, the slideshow asks
// nothing and "Vis billede" does nothing.
void tst_Pictures::groupWithoutRows()
{
    const int ferie = group(QStringLiteral("Ferie"));
    group(QStringLiteral("Have"));
    // Only Ferie gets a picture, so its thumbnail shows one and Have's stays empty after MoveNext.
    picture(ferie, h->png(QStringLiteral("a.png")), QStringLiteral("A"));
    BDATA *editor = openEditor();
    QVERIFY(!editor->thumbnail()->pixmap().isNull());
    // invokeMethod returns false when the editor has no invokable MoveNext, which fails the test.
    QVERIFY(QMetaObject::invokeMethod(editor, "MoveNext"));
    QCOMPARE(child<QLineEdit>(editor, "NAVN")->text(), QStringLiteral("Have"));
    QVERIFY(editor->thumbnail()->pixmap().isNull());
    // On a group with no rows, neither button may show a dialog or open a viewer.
    child<QPushButton>(editor, "cmdSlideshow")->click();
    child<QPushButton>(editor, "cmdVisBillede")->click();
    QVERIFY(h->dialogs.shown().isEmpty());
    QVERIFY(h->viewers.isEmpty());
}

void tst_Pictures::missingPictureRow()
{
    const int ferie = group(QStringLiteral("Ferie"));
    const QString gone = h->file(QStringLiteral("flyttet.jpg"));
    picture(ferie, gone, QStringLiteral("Væk"));
    BDATA *editor = openEditor();
    // The error picture stands in, without a message.
    QVERIFY(!editor->thumbnail()->pixmap().isNull());
    QVERIFY(h->dialogs.shown().isEmpty());
    child<QPushButton>(editor, "cmdVisBillede")->click();
    // Exactly one message is shown, and only on the button, not when the row came up with the
    // error picture.
    QCOMPARE(h->dialogs.texts(), QStringList{MissingFile});
    auto *grid = child<DataGrid>(editor, "TDBGrid1");
    // Focus goes back to the grid after the message. QTRY waits for it to land.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));
    QVERIFY(h->viewers.isEmpty());

    // An existing one opens the viewer on it.
    const QString there = h->png(QStringLiteral("her.png"));
    picture(ferie, there, QStringLiteral("Her"));
    // The Her row was inserted straight into the database after the editor opened. Moving and
    // cancelling loads the group's rows again so findFirst can see it.
    QVERIFY(QMetaObject::invokeMethod(editor, "MoveFirst"));
    QVERIFY(QMetaObject::invokeMethod(editor, "CancelRecord"));
    // findFirst takes a filter expression and gives a negative row when nothing matches.
    const int row = grid->gridModel()->findFirst(QStringLiteral("NAVN = 'Her'"));
    QVERIFY(row >= 0);
    grid->setCurrentRow(row);
    child<QPushButton>(editor, "cmdVisBillede")->click();
    QCOMPARE(h->viewers.size(), 1);
    // The viewer's caption is the picture's full path.
    QCOMPARE(h->viewers.first().caption, there);
}

void tst_Pictures::slideshowDelay_data()
{
    QTest::addColumn<QString>("answer");
    // Any other value is the delay in seconds the viewer must get.
    QTest::addColumn<int>("delay"); // -1: no viewer, -2: the range message
    // 2.5 gives 2 and 3.5 gives 4: halves go to the even whole number.
    QTest::newRow("2.5 to 2") << "2.5" << 2;
    QTest::newRow("3.5 to 4") << "3.5" << 4;
    // Text with no number gives 0, a slideshow without a timer.
    QTest::newRow("no number") << "abc" << 0;
    // The number is read past the leading space, and the text after it is ignored.
    QTest::newRow("number and text") << " 7 sek." << 7;
    // 65.4 rounds to 65, the top of the allowed range. 66 lies just above it and -1 below it.
    QTest::newRow("65.4") << "65.4" << 65;
    // An empty answer counts as cancel: the input is the only dialog and no viewer opens.
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("negative") << "-1" << -2;
    QTest::newRow("too long") << "66" << -2;
}

void tst_Pictures::slideshowDelay()
{
    QFETCH(QString, answer);
    QFETCH(int, delay);
    const int ferie = group(QStringLiteral("Ferie"));
    // The slides are made out of name order, and one of them is the missing file. The viewer still
    // gets all three, sorted.
    const QStringList slides = {h->png(QStringLiteral("c.png")), h->png(QStringLiteral("a.png")),
                                h->file(QStringLiteral("b-mangler.png"))};
    for (const QString &slide : slides)
        picture(ferie, slide, QStringLiteral("x"));
    BDATA *editor = openEditor();
    h->dialogs.answer(answer);
    child<QPushButton>(editor, "cmdSlideshow")->click();

    // The input prompt is the first dialog in every row, before any range message.
    const auto input = h->dialogs.shown().constFirst();
    QCOMPARE(input.kind, QStringLiteral("input"));
    QCOMPARE(input.text, DelayPrompt);
    QCOMPARE(input.title, QStringLiteral("Fjordkisten"));
    // The prompt offers 5 seconds as its default.
    QCOMPARE(input.defaultText, QStringLiteral("5"));
    if (delay == -1) {
        QCOMPARE(h->dialogs.shown().size(), 1);
        QVERIFY(h->viewers.isEmpty());
    } else if (delay == -2) {
        QCOMPARE(h->dialogs.texts().last(), QStringLiteral("Forsinkelsen skal være mellem 0 og 65 sekunder."));
        QVERIFY(h->viewers.isEmpty());
    } else {
        QCOMPARE(h->viewers.size(), 1);
        QCOMPARE(h->ctx.viewer.ViewerMode, ViewerShows::Slideshow);
        QCOMPARE(h->ctx.viewer.SlideDelay, delay);
        // The missing file still counts as a slide, so there are three.
        QCOMPARE(h->ctx.viewer.SlideCount, 3);
        QStringList ordered = slides;
        ordered.sort();
        QCOMPARE(h->ctx.viewer.SlideFiles, ordered);
        QCOMPARE(h->viewers.first().caption, ordered.first());
        // The timer runs only for a positive delay. At 0 the prompt says pictures change with a
        // left click.
        QCOMPARE(h->viewers.first().timerActive, delay > 0);
    }
    QVERIFY(h->dialogs.unexpected().isEmpty());
}

void tst_Pictures::validationOrder()
{
    group(QStringLiteral("Ferie"));
    BDATA *editor = openEditor();
    auto *tabs = child<QTabWidget>(editor, "SSTab1");
    // Tab 2 is chosen here and checked afterwards, to show that a failed save leaves the tab where
    // it was.
    tabs->setCurrentIndex(2);
    child<QLineEdit>(editor, "NAVN")->clear();
    // 31 February is no date, so the date check fails as well as the name check.
    child<QLineEdit>(editor, "BILLEDDATO")->setText(QStringLiteral("31-02-2020"));
    QVERIFY(QMetaObject::invokeMethod(editor, "SaveRecord"));
    // Both messages come, the name's first, so the save reports every failed field in this order.
    QCOMPARE(h->dialogs.texts(), QStringList({QStringLiteral("Navn skal altid udfyldes."),
                                              QStringLiteral("Den indtastede dato er ikke valid. Eks. '01-01-1997'.")}));
    QCOMPARE(tabs->currentIndex(), 2);
    // The stored name is still Ferie, so the failed save wrote nothing.
    QCOMPARE(h->db.scalar(QStringLiteral("SELECT NAVN FROM BBILLEDGRUPPE")).toString(), QStringLiteral("Ferie"));
}

void tst_Pictures::copyIsCutAndTakesNoRows()
{
    const int ferie = group(QStringLiteral("Ferie"));
    picture(ferie, h->png(QStringLiteral("a.png")), QStringLiteral("A"));
    BDATA *editor = openEditor();
    const QString answer = QStringLiteral("Sommerferie på Skagen med hele familien");
    // The answer must be longer than 30 characters so the cut can be seen.
    QVERIFY(answer.size() > 30);
    h->dialogs.answer(answer);
    // The copy takes its name from the queued answer, cut to 30 characters. The new group gets
    // none of the pictures, and the original's one row stays the only row.
    QVERIFY(QMetaObject::invokeMethod(editor, "CopyRecord"));
    QCOMPARE(h->db.count(QStringLiteral("BBILLEDGRUPPE")), 2);
    QCOMPARE(child<QLineEdit>(editor, "NAVN")->text(), answer.left(30));
    QCOMPARE(child<DataGrid>(editor, "TDBGrid1")->gridModel()->resultRowCount(), 0);
    QCOMPARE(h->db.count(QStringLiteral("BBILLED")), 1);
    QVERIFY(editor->thumbnail()->pixmap().isNull());
}

void tst_Pictures::deleteTakesThePictures()
{
    const int ferie = group(QStringLiteral("Ferie"));
    // A bare name with no file behind it is enough, since deleting does not touch the file.
    picture(ferie, QStringLiteral("a.png"), QStringLiteral("A"));
    BDATA *editor = openEditor();
    // A yes to the confirmation the delete asks for.
    h->dialogs.answer(true);
    QVERIFY(QMetaObject::invokeMethod(editor, "DeleteRecord"));
    QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Skal Billede-gruppen og billede-referencerne slettes ?")});
    // Both tables are empty, so the group's picture rows went with it.
    QCOMPARE(h->db.count(QStringLiteral("BBILLEDGRUPPE")), 0);
    QCOMPARE(h->db.count(QStringLiteral("BBILLED")), 0);
}

// A picture file moved away after its row was made: the thumbnail shows the
// error picture FEJL.BMP of the program folder when the row comes up, by
// the keys and by a click on the row shown.
void tst_Pictures::movedPictureShowsTheErrorPicture()
{
    // The program folder is pointed at a temporary folder holding a magenta FEJL.BMP, so the error
    // picture is told apart by its colour.
    QTemporaryDir programFolder;
    QImage errorBmp(40, 30, QImage::Format_RGB32);
    errorBmp.fill(Qt::magenta);
    QVERIFY(errorBmp.save(QDir(programFolder.path()).filePath(QStringLiteral("FEJL.BMP")), "BMP"));
    h->ctx.programFolder = programFolder.path();

    const int ferie = group(QStringLiteral("Ferie"));
    const QString first = h->png(QStringLiteral("a-strand.png"), {64, 48}, Qt::yellow);
    const QString second = h->png(QStringLiteral("b-skov.png"), {64, 48}, Qt::blue);
    picture(ferie, first, QStringLiteral("Strand"));
    picture(ferie, second, QStringLiteral("Skov"));
    BDATA *editor = openEditor();
    QVERIFY(editor);
    // This is the centre pixel's colour, or an invalid QColor when no picture is shown, so an
    // empty thumbnail fails the comparisons.
    const auto shownColour = [editor] {
        const QImage shown = editor->thumbnail()->pixmap().toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    QCOMPARE(shownColour(), QColor(Qt::yellow));

    QTemporaryDir elsewhere;
    // The second file moves after the editor opened, so its row still names the old path.
    QVERIFY(QFile::rename(second, QDir(elsewhere.path()).filePath(QStringLiteral("b-skov.png"))));
    auto *grid = child<DataGrid>(editor, "TDBGrid1");
    grid->setFocus();
    // Down goes to row 1, whose file is gone, giving magenta. Up brings back yellow.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentRow(), 1);
    QCOMPARE(shownColour(), QColor(Qt::magenta));
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(shownColour(), QColor(Qt::yellow));

    // Moved while it is shown: a click on its row shows the error picture.
    QVERIFY(QFile::rename(first, QDir(elsewhere.path()).filePath(QStringLiteral("a-strand.png"))));
    // Row 0 is already current, so the click alone must load the thumbnail again to find the file
    // gone.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 2)).center());
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(shownColour(), QColor(Qt::magenta));
    // The error picture comes with no message on any of these moves.
    QVERIFY(h->dialogs.shown().isEmpty());
}

// A picture row selected whole and Delete: the grid asks before it deletes
// the row, and a No keeps it.
void tst_Pictures::deletingAPictureRowAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void tst_Pictures::deletingAPictureRowAsks()
{
    QFETCH(bool, yes);
    const int ferie = group(QStringLiteral("Ferie"));
    picture(ferie, h->png(QStringLiteral("a.png")), QStringLiteral("A"));
    picture(ferie, h->png(QStringLiteral("b.png")), QStringLiteral("B"));
    BDATA *editor = openEditor();
    QVERIFY(editor);
    auto *grid = child<DataGrid>(editor, "TDBGrid1");
    grid->setFocus();
    // Row 1, B, is made current before its selector is clicked.
    grid->setCurrentRow(1);
    // The record selector of the row selects it whole.
    auto *selectors = grid->verticalHeader();
    // The click falls in the middle of header section 1, the record selector of row 1.
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {},
                      QPoint(selectors->width() / 2, selectors->sectionViewportPosition(1) + selectors->sectionSize(1) / 2));
    QVERIFY(grid->selectionModel()->isRowSelected(1, {}));
    h->dialogs.answer(yes);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(h->dialogs.texts(), QStringList{QStringLiteral("Skal rækken slettes ?")});
    // A yes deletes B and leaves one row, a no keeps both. A always stays and the group is
    // untouched.
    QCOMPARE(h->db.count(QStringLiteral("BBILLED")), yes ? 1 : 2);
    QCOMPARE(h->db.count(QStringLiteral("BBILLED"), QStringLiteral("NAVN = 'A'")), 1);
    QCOMPARE(h->db.count(QStringLiteral("BBILLEDGRUPPE")), 1);
    // The grid shows the same count as the table.
    QCOMPARE(grid->gridModel()->resultRowCount(), yes ? 1 : 2);
}

// The "..." buttons of the picture editor and of the picture search ask for
// the same lists, with the box's text as the current value; the pick comes
// back into the box.
void tst_Pictures::lookups_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("word");
    QTest::newRow("editor medium") << "BDATA" << "cmdMedieHent" << "MEDIE" << "BILLEDMEDIE" << "Medie";
    QTest::newRow("editor resolution") << "BDATA" << "cmdOplosningHent" << "OPLOSNING" << "BILLEDOPLOSNING"
                                       << "Opløsning";
    // BSØG is the picture search window, which must ask for the same lists as the editor.
    QTest::newRow("search medium") << "BSØG" << "cmdMedieHent" << "MEDIE" << "BILLEDMEDIE" << "Medie";
    QTest::newRow("search resolution") << "BSØG" << "cmdOplosningHent" << "OPLOSNING" << "BILLEDOPLOSNING"
                                       << "Opløsning";
}

void tst_Pictures::lookups()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, category);
    QFETCH(QString, word);
    group(QStringLiteral("Ferie"));
    // One choice of type 1 in the category, whose text starts with the Zz typed in the box.
    h->db.exec(QStringLiteral("INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA, VALGTEKST) "
                              "VALUES (1, '%1', 'Zz-valg', 'Tekst')")
                   .arg(category));
    QWidget *w = h->open(window);
    QVERIFY(w && QTest::qWaitForWindowExposed(w));
    auto *box = w->findChild<QLineEdit *>(field);
    QVERIFY(box);
    box->setText(QStringLiteral("Zz"));

    LookupRequest asked;
    QString lookupCaption;
    // The lambda runs while the lookup window is open. It copies the request and the caption then,
    // and picks Zz-valg.
    h->whileLookupOpen(w->findChild<QAbstractButton *>(button), [&](SVALGBOX &lookup) {
        asked = h->ctx.lookup;
        lookupCaption = lookup.windowTitle();
        MediaHarness::pick(lookup, QStringLiteral("Zz-valg"));
    });
    // No lookup may be left waiting once the pick is made.
    QVERIFY(!h->lookupLeftPending);
    QCOMPARE(asked.Caller, window);
    QCOMPARE(asked.Category, category);
    QCOMPARE(asked.Caption, word);
    QCOMPARE(asked.Value, QStringLiteral("Zz"));
    // The lookup window's caption is "Vælg " followed by the word the caller sent.
    QCOMPARE(lookupCaption, QStringLiteral("Vælg ") + word);
    QCOMPARE(box->text(), QStringLiteral("Zz-valg"));
}

QTEST_MAIN(tst_Pictures)
#include "tst_pictures.moc"
