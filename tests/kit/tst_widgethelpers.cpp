// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: key filters, box helpers, accessible names and twips.

#include "appcontext.h"
#include "database.h"
#include "guidrivers.h"
#include "scripteddialogs.h"
#include "style.h"
#include "widgethelpers.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace fjk;

// After every test, cleanup() checks that no top-level window is left over.
class TstWidgetHelpers : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { test::verifyNoWindowsLeft(); }
    void keyPasses_data();
    void keyPasses();
    void typedKeysAreFiltered_data();
    void typedKeysAreFiltered();
    void controlKeysAndPastePass();
    void refuseTypingInCombo();
    void selectAllOnFocus();
    void clearFormTouchesOnlyBoxesBorderedLabelsAndChecks();
    void fieldLabelIsBuddyWithAccessibleName();
    void dataLabelIsReadWithItsText();
    void accessibleActionsClick_data();
    void accessibleActionsClick();
    void twipsAtLogicalDpi();
    void centreChildInMainWindowArea();
    void sizeChildInTwips();
};

void TstWidgetHelpers::keyPasses_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<KeyFilter>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");

    // Character 8 is backspace. The text already holds a comma, so the Decimal rule about a second
    // comma cannot be what lets it through.
    const QChar backspace(8);
    // Also through a value outside the enumeration (modes 7 and 4).
    for (int mode : {0, 1, 2, 3, 7})
        QTest::addRow("backspace mode %d", mode) << backspace << static_cast<KeyFilter>(mode) << QStringLiteral("1,5") << true;
    // Digits mode takes only the ASCII digits 0 to 9; the sign, the space and the non-ASCII digit
    // at 0x0663 are all refused.
    QTest::newRow("digit mode 1") << QChar(u'7') << KeyFilter::Digits << QString() << true;
    QTest::newRow("letter mode 1") << QChar(u'a') << KeyFilter::Digits << QString() << false;
    QTest::newRow("minus mode 1") << QChar(u'-') << KeyFilter::Digits << QString() << false;
    QTest::newRow("space mode 1") << QChar(u' ') << KeyFilter::Digits << QString() << false;
    QTest::newRow("non-ascii digit mode 1") << QChar(0x0663) << KeyFilter::Digits << QString() << false;
    // Date mode takes digits, '-' and '/', but not '.' or ','.
    QTest::newRow("digit mode 2") << QChar(u'0') << KeyFilter::Date << QString() << true;
    QTest::newRow("minus mode 2") << QChar(u'-') << KeyFilter::Date << QString() << true;
    QTest::newRow("slash mode 2") << QChar(u'/') << KeyFilter::Date << QString() << true;
    QTest::newRow("dot mode 2") << QChar(u'.') << KeyFilter::Date << QString() << false;
    QTest::newRow("comma mode 2") << QChar(u',') << KeyFilter::Date << QString() << false;
    // The text column is the box's current text. Decimal mode lets a comma in only when that text
    // has none yet, so "15" accepts one and "1,5" refuses it.
    QTest::newRow("digit mode 3") << QChar(u'9') << KeyFilter::Decimal << QStringLiteral("1,5") << true;
    QTest::newRow("first comma mode 3") << QChar(u',') << KeyFilter::Decimal << QStringLiteral("15") << true;
    QTest::newRow("second comma mode 3") << QChar(u',') << KeyFilter::Decimal << QStringLiteral("1,5") << false;
    // The whole text counts, also a comma that is selected and would be replaced.
    QTest::newRow("comma over selected comma") << QChar(u',') << KeyFilter::Decimal << QStringLiteral(",") << false;
    QTest::newRow("dot mode 3") << QChar(u'.') << KeyFilter::Decimal << QString() << false;
    QTest::newRow("minus mode 3") << QChar(u'-') << KeyFilter::Decimal << QString() << false;
    // With no filter, or with mode 4 outside the enumeration, any character passes.
    QTest::newRow("anything mode 0") << QChar(u'x') << KeyFilter::None << QString() << true;
    QTest::newRow("anything mode 4") << QChar(u'æ') << static_cast<KeyFilter>(4) << QString() << true;
}

void TstWidgetHelpers::keyPasses()
{
    QFETCH(QChar, key);
    QFETCH(KeyFilter, filter);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    // The call is qualified with fjk:: because this slot has the same name as the function it
    // tests.
    QCOMPARE(fjk::keyPasses(key, filter, text), passes);
}

void TstWidgetHelpers::typedKeysAreFiltered_data()
{
    QTest::addColumn<KeyFilter>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Trace: "1a9 9-" in Digits mode keeps 1, 9 and 9, giving "199". In the decimal row "2,5,0.1"
    // keeps 2, the first comma, 5, 0 and 1, dropping the second comma and the dot, giving "2,501".
    QTest::newRow("number") << KeyFilter::Digits << QStringLiteral("1a9 9-") << QStringLiteral("199");
    QTest::newRow("date") << KeyFilter::Date << QStringLiteral("05-04/1999x") << QStringLiteral("05-04/1999");
    QTest::newRow("decimal") << KeyFilter::Decimal << QStringLiteral("2,5,0.1") << QStringLiteral("2,501");
    QTest::newRow("no filter") << KeyFilter::None << QStringLiteral("ab 1") << QStringLiteral("ab 1");
    // Dead key + letter: the input method commits the composed letter.
    QTest::newRow("number, composed letters") << KeyFilter::Digits << QStringLiteral("1ü2é") << QStringLiteral("12");
    QTest::newRow("date, composed letters") << KeyFilter::Date << QStringLiteral("0é5-ü04") << QStringLiteral("05-04");
    QTest::newRow("no filter, composed letters") << KeyFilter::None << QStringLiteral("é ü") << QStringLiteral("é ü");
}

namespace {
// What an input method sends when it commits text (a dead key and a letter).
void commitComposed(QWidget *box, const QString &text)
{
    // An input-method event that carries only a commit string, with no preedit, as sent once a
    // dead key and a letter have been combined.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}
} // namespace

void TstWidgetHelpers::typedKeysAreFiltered()
{
    QFETCH(KeyFilter, filter);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QLineEdit box;
    installKeyFilter(&box, filter);
    // Key clicks of letters beyond ASCII are not possible; an input method types those.
    if (std::all_of(typed.cbegin(), typed.cend(), [](QChar ch) { return ch.unicode() < 128; })) {
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), shown);
    }

    // The same characters committed by an input method, one by one and at once.
    QLineEdit composed;
    installKeyFilter(&composed, filter);
    // Committing each character on its own and then the whole string at once checks that the
    // filter drops refused characters from inside a commit of several characters as well.
    for (const QChar ch : typed)
        commitComposed(&composed, ch);
    QCOMPARE(composed.text(), shown);
    composed.clear();
    commitComposed(&composed, typed);
    QCOMPARE(composed.text(), shown);
}

void TstWidgetHelpers::controlKeysAndPastePass()
{
    QLineEdit box;
    installKeyFilter(&box, KeyFilter::Digits);
    // Backspace, Left and Home are not filtered. So after "123" and a backspace, "9" typed at Home
    // gives "912" with the cursor after it at position 1.
    QTest::keyClicks(&box, QStringLiteral("123"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("12"));
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Home);
    QTest::keyClicks(&box, QStringLiteral("9"));
    QCOMPARE(box.text(), QStringLiteral("912"));
    QCOMPARE(box.cursorPosition(), 1);
    // Ctrl+A reaches the box; pasted text is not filtered.
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box.selectedText(), QStringLiteral("912"));
    // insert() goes around the key events, so "ab" replaces the selected "912" even though Digits
    // mode is set.
    box.insert(QStringLiteral("ab"));
    QCOMPARE(box.text(), QStringLiteral("ab"));

    // A second install changes the mode instead of stacking filters.
    installKeyFilter(&box, KeyFilter::Date);
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("1-2"));
    QCOMPARE(box.text(), QStringLiteral("1-2"));
}

void TstWidgetHelpers::refuseTypingInCombo()
{
    QComboBox editable;
    editable.setEditable(true);
    // In an editable combo, neither key clicks nor an input-method commit reach its line edit, so
    // the text stays empty.
    refuseTyping(&editable);
    QTest::keyClicks(editable.lineEdit(), QStringLiteral("abc"));
    commitComposed(editable.lineEdit(), QStringLiteral("é"));
    QCOMPARE(editable.currentText(), QString());

    QComboBox list;
    list.addItems({QStringLiteral("Alfa"), QStringLiteral("Beta")});
    refuseTyping(&list);
    // A list combo normally jumps to the item whose text starts with the typed letter; with typing
    // refused, "b" leaves the first item chosen.
    QTest::keyClicks(&list, QStringLiteral("b"));
    QCOMPARE(list.currentIndex(), 0); // typing does not pick
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.currentIndex(), 1); // the list still works
}

void TstWidgetHelpers::selectAllOnFocus()
{
    QWidget window;
    auto *first = new QLineEdit(QStringLiteral("første"), &window);
    auto *second = new QLineEdit(QStringLiteral("anden tekst"), &window);
    second->move(0, 40);
    // Only the second box selects all of its text on focus, so the first one serves just as the
    // place focus comes from.
    installSelectAllOnFocus(second);
    window.show();
    // The window must be active for setFocus and Tab to move real keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());

    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_COMPARE(second->selectedText(), QStringLiteral("anden tekst"));

    // Also when the click itself brings the focus.
    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    // Clearing the selection first makes sure that the selection checked after the click is made
    // by the click's own focus change. Otherwise a mouse press would normally just place the
    // cursor.
    second->deselect();
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(5, second->height() / 2));
    QTRY_COMPARE(second->selectedText(), QStringLiteral("anden tekst"));
    // Typing replaces the whole content.
    QTest::keyClicks(second, QStringLiteral("ny"));
    QCOMPARE(second->text(), QStringLiteral("ny"));
}

void TstWidgetHelpers::clearFormTouchesOnlyBoxesBorderedLabelsAndChecks()
{
    QWidget window;
    auto *line = new QLineEdit(QStringLiteral("tekst"), &window);
    auto *readOnly = new QLineEdit(QStringLiteral("låst"), &window);
    readOnly->setReadOnly(true);
    auto *notes = new QPlainTextEdit(QStringLiteral("noter"), &window);
    // The line edit inside the group box checks that ClearForm also reaches nested children.
    QGroupBox *frame = Style::frame(QStringLiteral("Ramme"), &window);
    auto *inFrame = new QLineEdit(QStringLiteral("i ramme"), frame);
    auto *caption = new QLabel(QStringLiteral("&Fornavn"), &window);
    QLabel *town = Style::borderedLabel(&window, QStringLiteral("BY"));
    town->setText(QStringLiteral("Odense"));
    auto *check = new QCheckBox(QStringLiteral("Longplay"), &window);
    check->setChecked(true);
    auto *option = new QRadioButton(QStringLiteral("Spil"), &window);
    option->setChecked(true);
    auto *combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo->setCurrentIndex(1);
    auto *list = new QListWidget(&window);
    list->addItems({QStringLiteral("x"), QStringLiteral("y")});
    list->setCurrentRow(1);
    auto *grid = new QTableWidget(1, 1, &window);
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("celle")));

    // Expected result: every line edit, including the read-only and the nested one, the plain text
    // edit, the bordered label and the check box are emptied. The caption label, the option
    // button, the combo, the list and the table keep their state.
    ClearForm(&window);

    QCOMPARE(line->text(), QString());
    QCOMPARE(readOnly->text(), QString());
    QCOMPARE(notes->toPlainText(), QString());
    QCOMPARE(inFrame->text(), QString());
    QCOMPARE(caption->text(), QStringLiteral("&Fornavn"));
    QCOMPARE(town->text(), QString());
    QVERIFY(!check->isChecked());
    QVERIFY(option->isChecked());
    QCOMPARE(combo->currentText(), QStringLiteral("b"));
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("celle"));
}

void TstWidgetHelpers::fieldLabelIsBuddyWithAccessibleName()
{
    QWidget window;
    auto *box = new QLineEdit(&window);
    // "&Navn && by" gives the accessible name "Navn & by": the single & marking the shortcut is
    // dropped, and "&&" becomes one literal &.
    QLabel *label = Style::fieldLabel(QStringLiteral("&Navn && by"), box, &window);
    QCOMPARE(label->buddy(), box);
    QCOMPARE(box->accessibleName(), QStringLiteral("Navn & by"));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(label->font().bold());
    // Fixed colours: the window blue is RGB 0, 0, 192 and the frame title yellow is 255, 255, 128.
    QCOMPARE(Style::windowBlue(), QColor(0, 0, 192));
    QCOMPARE(Style::frameTitleYellow(), QColor(255, 255, 128));
}

void TstWidgetHelpers::dataLabelIsReadWithItsText()
{
    QWidget window;
    Style::applyWindow(&window);
    QLabel *town = Style::borderedLabel(&window, QStringLiteral("BY"));
    // A field label placed on a bordered data label instead of an edit box.
    Style::fieldLabel(QStringLiteral("&By"), town, &window);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(town);
    QVERIFY(accessible);
    // While the data label is empty it is read by its field label alone. Once it has text, it is
    // read as the field label, ": " and that text, with the text alone as its description.
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("By"));
    town->setText(QStringLiteral("Aarhus C"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("By: Aarhus C"));
    QCOMPARE(accessible->text(QAccessible::Description), QStringLiteral("Aarhus C"));
    QCOMPARE(accessible->role(), QAccessible::StaticText);
    // A caption label stays as Qt reads it: its text.
    auto *caption = new QLabel(QStringLiteral("Fornavn"), &window);
    // A QLabel not made through Style keeps Qt's default name, which is its own text.
    QCOMPARE(QAccessible::queryAccessibleInterface(caption)->text(QAccessible::Name), QStringLiteral("Fornavn"));
}

void TstWidgetHelpers::accessibleActionsClick_data()
{
    QTest::addColumn<bool>("radio");
    QTest::addColumn<QString>("action");
    QTest::newRow("check box, toggle") << false << QAccessibleActionInterface::toggleAction();
    QTest::newRow("check box, press") << false << QAccessibleActionInterface::pressAction();
    QTest::newRow("option button, toggle") << true << QAccessibleActionInterface::toggleAction();
    QTest::newRow("option button, press") << true << QAccessibleActionInterface::pressAction();
}

// A check box or option button changed by assistive technology runs the
// handler a click runs.
void TstWidgetHelpers::accessibleActionsClick()
{
    QFETCH(bool, radio);
    QFETCH(QString, action);
    QWidget window;
    Style::applyWindow(&window);
    QAbstractButton *button = nullptr;
    if (radio) {
        // A first radio button in the same parent makes the tested one part of an auto-exclusive
        // pair; it starts unchecked, as state().checked below requires.
        new QRadioButton(QStringLiteral("&Fornavn"), &window);
        button = new QRadioButton(QStringLiteral("&Efternavn"), &window);
    } else {
        button = new QCheckBox(QStringLiteral("Vis &ikke"), &window);
    }
    int clicks = 0;
    // The count shows that the accessible action emits clicked exactly once, just as a mouse click
    // does.
    connect(button, &QAbstractButton::clicked, &window, [&clicks] { ++clicks; });
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible && accessible->actionInterface());
    QCOMPARE(accessible->role(), radio ? QAccessible::RadioButton : QAccessible::CheckBox);
    // The shortcut & is left out of the accessible name.
    QCOMPARE(accessible->text(QAccessible::Name), radio ? QStringLiteral("Efternavn") : QStringLiteral("Vis ikke"));
    QVERIFY(accessible->state().checkable);
    QVERIFY(!accessible->state().checked);
    // Both the toggle and the press action must give one click and leave the button checked.
    accessible->actionInterface()->doAction(action);
    QCOMPARE(clicks, 1);
    QVERIFY(button->isChecked());
    QVERIFY(accessible->state().checked);
}

void TstWidgetHelpers::twipsAtLogicalDpi()
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    // 1440 twips is one inch, so it maps to the screen's logical dots per inch, rounded to whole
    // pixels.
    QCOMPARE(twipsX(1440), qRound(dpi));
    QCOMPARE(twipsX(0), 0);
    // The round trip must return exactly: at 96 dpi, 2880 twips becomes 192 pixels and then 2880
    // twips again.
    QCOMPARE(pixelsToTwipsX(twipsX(2880)), 2880);
}

void TstWidgetHelpers::centreChildInMainWindowArea()
{
    Database db;
    test::ScriptedDialogs dialogs;
    AppContext ctx(db, dialogs);
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(800, 600);
    // CenterInMainWindow finds the area it centres in through ctx.mainWindow.
    ctx.mainWindow = &main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    auto *child = new QWidget;
    QMdiSubWindow *sub = area->addSubWindow(child);
    sub->resize(200, 100);
    sub->show();
    // Starting from the corner makes sure that a centred position can only come from the call.
    sub->move(0, 0);
    CenterInMainWindow(child, ctx);
    const QSize inner = area->viewport()->size();
    // The sub-window is centred in the area's viewport. For example, a 780 by 560 viewport puts a
    // 200 by 100 window at (290, 230).
    QCOMPARE(sub->pos(), QPoint((inner.width() - 200) / 2, (inner.height() - 100) / 2));

    // A window larger than the area keeps its title bar in view.
    sub->resize(inner.width() + 100, inner.height() + 100);
    CenterInMainWindow(child, ctx);
    QCOMPARE(sub->pos(), QPoint(0, 0));
}

void TstWidgetHelpers::sizeChildInTwips()
{
    QMdiArea area;
    area.resize(1000, 800);
    auto *child = new QWidget;
    QMdiSubWindow *sub = area.addSubWindow(child);
    area.show();
    // For a child inside a sub-window, the twips size is applied to the sub-window, its outer
    // frame.
    setWindowSizeTwips(child, 4440, 5055);
    QCOMPARE(sub->size(), QSize(twipsX(4440), twipsY(5055)));

    QWidget alone;
    // A widget without a sub-window is sized itself.
    setWindowSizeTwips(&alone, 1440, 720);
    QCOMPARE(alone.size(), QSize(twipsX(1440), twipsY(720)));
}

QTEST_MAIN(TstWidgetHelpers)
#include "tst_widgethelpers.moc"
