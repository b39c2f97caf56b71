// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the picture search through its real window.

// The picture search BSØG driven through its real window: the query it
// builds, what it finds, and the picture editor it opens.

#include "gridmodel.h"
#include "mediaharness.h"
#include "searchbase.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace fjk;
using fjk::test::MediaHarness;

namespace {
// Looks up a direct or nested child by object name and type T, and returns null when none matches.
// The name is converted from UTF-8, so names holding Ø or æ find their widgets.
template<typename T = QWidget>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromUtf8(name));
}

// Starts a window command by the object name of its QAction, the same way a menu or toolbar would.
// If the action is missing, QVERIFY records the failure and returns from this helper only.
void trigger(QWidget *window, const char *key)
{
    QAction *action = window->findChild<QAction *>(QString::fromUtf8(key));
    QVERIFY(action);
    action->trigger();
}
} // namespace

class tst_BSOG : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets a new MediaHarness here, and cleanup destroys it.
    void init() { h = std::make_unique<MediaHarness>(); }
    void cleanup()
    {
        // The harness is torn down first, so the check that follows covers only modal dialogs that
        // outlive it.
        h.reset();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void registeredAndCaptioned();
    void searchByTitleListsEachMatch();
    void searchQueryText();
    void searchByPickedMedium();
    void searchWithApostrophe();
    void showDataOpensTheGroup();

private:
    int group(const QString &name, const QString &medium = {});
    void picture(int group, const QString &reference, const QString &title);

    std::unique_ptr<MediaHarness> h;
};

// Inserts a picture group with an empty OPLOSNING and returns its BILLEDGRUPPEID. The id is taken
// as the highest one in the table, so it relies on the new row getting the highest id.
int tst_BSOG::group(const QString &name, const QString &medium)
{
    // Apostrophes in the name are doubled for SQL, so "Bo's fest" is stored from the literal
    // 'Bo''s fest'. The medium is inserted as given.
    h->db.exec(QStringLiteral("INSERT INTO BBILLEDGRUPPE (NAVN, MEDIE, OPLOSNING) VALUES ('%1', '%2', '')")
                   .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''")), medium));
    return h->db.scalar(QStringLiteral("SELECT MAX(BILLEDGRUPPEID) FROM BBILLEDGRUPPE")).toInt();
}

// Adds one picture to the given group. Callers pass references and titles without apostrophes.
void tst_BSOG::picture(int group, const QString &reference, const QString &title)
{
    h->db.exec(QStringLiteral("INSERT INTO BBILLED (BILLEDGRUPPEID, REFERENCE, NAVN) VALUES (%1, '%2', '%3')")
                   .arg(group)
                   .arg(reference, title));
}

// Opens BSØG by its registered name and checks its caption, its default sort (Titel, checked), and
// the caption of grid column 1.
void tst_BSOG::registeredAndCaptioned()
{
    auto *w = qobject_cast<SearchBase *>(h->open(QStringLiteral("BSØG")));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Fjordkisten: Søg i Billede databasen"));
    QCOMPARE(child<QRadioButton>(w, "optSort1")->text(), QStringLiteral("Titel"));
    QVERIFY(child<QRadioButton>(w, "optSort1")->isChecked());
    QCOMPARE(w->gridModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Grp. navn"));
}

void tst_BSOG::searchByTitleListsEachMatch()
{
    const int ferie = group(QStringLiteral("Ferie"), QStringLiteral("CD"));
    const int have = group(QStringLiteral("Have"), QStringLiteral("DVD"));
    for (int i = 1; i <= 3; ++i)
        picture(ferie, QStringLiteral("/f/strand%1.jpg").arg(i), QStringLiteral("Strand %1").arg(i));
    picture(have, QStringLiteral("/h/rose.jpg"), QStringLiteral("Rose"));
    auto *w = qobject_cast<SearchBase *>(h->open(QStringLiteral("BSØG")));
    QVERIFY(w);
    // Pressing Return in a criterion box searches as well as the Søg command does. The typed
    // "strand" ends up wrapped in * wildcards in the query.
    QTest::keyClicks(w->criterion(QStringLiteral("TITEL")), QStringLiteral("strand"));
    QTest::keyClick(w->criterion(QStringLiteral("TITEL")), Qt::Key_Return);
    // The results are group rows joined to their pictures. Each matching picture therefore yields
    // one row, and the two spaces after WHERE are part of the exact text.
    QCOMPARE(w->lastQuery(),
             QStringLiteral("SELECT BBILLEDGRUPPE.* FROM BBILLEDGRUPPE INNER JOIN BBILLED ON "
                            "BBILLEDGRUPPE.BILLEDGRUPPEID = BBILLED.BILLEDGRUPPEID WHERE  BBILLED.NAVN LIKE "
                            "'*strand*' ORDER BY BBILLEDGRUPPE.NAVN"));
    GridModel *model = w->gridModel();
    // Three rows, one for each of strand1 to strand3, and every row shows its group Ferie. Rose in
    // Have does not match.
    QCOMPARE(model->resultRowCount(), 3);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model->fieldValue(row, QStringLiteral("NAVN")).toString(), QStringLiteral("Ferie"));

    // The file path criterion joins too.
    w->criterion(QStringLiteral("TITEL"))->clear();
    // With the title box cleared, only the reference "/h/" is left, and it matches only rose.jpg
    // in Have.
    QTest::keyClicks(w->criterion(QStringLiteral("REFERENCE")), QStringLiteral("/h/"));
    trigger(w, "Søg");
    QCOMPARE(model->resultRowCount(), 1);
    QCOMPARE(model->fieldValue(0, QStringLiteral("NAVN")).toString(), QStringLiteral("Have"));
}

// The name is matched with a LIKE pattern and the medium as an exact value. optSort2 orders by
// MEDIE.
void tst_BSOG::searchQueryText()
{
    group(QStringLiteral("Ferie i Rom"), QStringLiteral("CD"));
    group(QStringLiteral("Ferie i Oslo"), QStringLiteral("DVD"));
    auto *w = qobject_cast<SearchBase *>(h->open(QStringLiteral("BSØG")));
    QTest::keyClicks(w->criterion(QStringLiteral("NAVN")), QStringLiteral("ferie"));
    QTest::keyClicks(w->criterion(QStringLiteral("MEDIE")), QStringLiteral("CD"));
    child<QRadioButton>(w, "optSort2")->click();
    trigger(w, "Søg");
    QCOMPARE(w->lastQuery(), QStringLiteral("SELECT BBILLEDGRUPPE.* FROM BBILLEDGRUPPE WHERE  BBILLEDGRUPPE.NAVN "
                                            "LIKE '*ferie*' AND MEDIE = 'CD' ORDER BY MEDIE"));
    QCOMPARE(w->gridModel()->resultRowCount(), 1);
    // "Ferie i Oslo" matches the name but has the medium DVD, so only the CD group is found.
    QCOMPARE(w->gridModel()->fieldValue(0, QStringLiteral("NAVN")).toString(), QStringLiteral("Ferie i Rom"));

    // Clear swaps in a query for group id 0, which empties the grid instead of showing the
    // previous results.
    trigger(w, "Clear");
    QCOMPARE(w->gridModel()->query(), QStringLiteral("SELECT NAVN FROM BBILLEDGRUPPE  WHERE BILLEDGRUPPEID = 0"));
    QCOMPARE(w->gridModel()->resultRowCount(), 0);
}

// A medium picked from the lookup list is longer than ten characters.
void tst_BSOG::searchByPickedMedium()
{
    // "Hukommelseskort" has 15 characters, and the length limit of 30 checked below lets the
    // picked value fit.
    group(QStringLiteral("Telefon"), QStringLiteral("Hukommelseskort"));
    group(QStringLiteral("Album"), QStringLiteral("Fotoalbum"));
    auto *w = qobject_cast<SearchBase *>(h->open(QStringLiteral("BSØG")));
    QCOMPARE(w->criterion(QStringLiteral("MEDIE"))->maxLength(), 30);
    QCOMPARE(w->criterion(QStringLiteral("OPLOSNING"))->maxLength(), 30);
    // Clicks the medium lookup button, picks the entry in the SVALGBOX while it is open, and then
    // checks that no lookup was left pending.
    h->whileLookupOpen(child<QAbstractButton>(w, "cmdMedieHent"), [](SVALGBOX &box) {
        MediaHarness::pick(box, QStringLiteral("Hukommelseskort"));
    });
    QVERIFY(!h->lookupLeftPending);
    QCOMPARE(w->criterion(QStringLiteral("MEDIE"))->text(), QStringLiteral("Hukommelseskort"));
    trigger(w, "Søg");
    QCOMPARE(w->gridModel()->resultRowCount(), 1);
    QCOMPARE(w->gridModel()->fieldValue(0, QStringLiteral("NAVN")).toString(), QStringLiteral("Telefon"));
}

// Apostrophes typed into the criteria must not cause an error dialog.
void tst_BSOG::searchWithApostrophe()
{
    group(QStringLiteral("Bo's fest"));
    group(QStringLiteral("Andet"));
    auto *w = qobject_cast<SearchBase *>(h->open(QStringLiteral("BSØG")));
    QTest::keyClicks(w->criterion(QStringLiteral("NAVN")), QStringLiteral("bo's"));
    // Every group was inserted with an empty OPLOSNING, so "a'b" matches nothing and the result is
    // zero rows.
    QTest::keyClicks(w->criterion(QStringLiteral("OPLOSNING")), QStringLiteral("a'b"));
    trigger(w, "Søg");
    QVERIFY(h->dialogs.shown().isEmpty());
    QCOMPARE(w->gridModel()->resultRowCount(), 0);
    w->criterion(QStringLiteral("OPLOSNING"))->clear();
    trigger(w, "Søg");
    QVERIFY(h->dialogs.shown().isEmpty());
    // With only "bo's" left, "Bo's fest" is the single match, so the doubled apostrophe matched
    // the stored name.
    QCOMPARE(w->gridModel()->resultRowCount(), 1);
}

void tst_BSOG::showDataOpensTheGroup()
{
    // "Andet" is inserted first, so Ferie's id is not the lowest. This shows that the current key
    // comes from the chosen row.
    group(QStringLiteral("Andet"));
    const int ferie = group(QStringLiteral("Ferie"));
    picture(ferie, QStringLiteral("/f/1.jpg"), QStringLiteral("Et"));
    picture(ferie, QStringLiteral("/f/2.jpg"), QStringLiteral("To"));
    auto *w = qobject_cast<SearchBase *>(h->open(QStringLiteral("BSØG")));
    QTest::keyClicks(w->criterion(QStringLiteral("NAVN")), QStringLiteral("fer"));
    trigger(w, "Søg");
    QCOMPARE(w->gridModel()->resultRowCount(), 1);
    // Open makes the found group the current Pictures key and opens the BDATA editor.
    trigger(w, "Open");
    QCOMPARE(h->ctx.currentKey(Collection::Pictures), ferie);
    QWidget *editor = h->ctx.findWindow(QStringLiteral("BDATA"));
    QVERIFY(editor);
    // The editor fills its fields after it opens, so the name is polled until it appears. Its grid
    // then lists the group's two pictures.
    QTRY_COMPARE(child<QLineEdit>(editor, "NAVN")->text(), QStringLiteral("Ferie"));
    QCOMPARE(child<DataGrid>(editor, "TDBGrid1")->gridModel()->resultRowCount(), 2);
}

QTEST_MAIN(tst_BSOG)
#include "tst_bsog.moc"
