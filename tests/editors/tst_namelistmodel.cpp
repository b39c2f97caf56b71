// SPDX-License-Identifier: GPL-3.0-or-later
// The name list's entries as a view shows them: texts of every kind and
// length kept whole, in order, through changes, over many storage blocks.

#include "namelistmodel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace fjk;

class TstNameListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsKeptWhole_data();
    void textsKeptWhole();
    void changesKeepTheOthers();
};

void TstNameListModel::textsKeptWhole_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("longText");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("a few") << 5 << 0;
    // Past several blocks, and a text longer than a block.
    QTest::newRow("many") << 30000 << 0;
    QTest::newRow("one text over a block") << 3000 << 100000;
}

void TstNameListModel::textsKeptWhole()
{
    QFETCH(int, count);
    QFETCH(int, longText);
    // textOf gives the same text for an index both when filling and when checking. For example, i
    // = 6 takes kind 1 and gives "Émile 126". Kind 2 has no stem, so i = 2 gives just "2".
    const auto textOf = [longText](int i) {
        // In the long-text row, row 1000 gets 100000 copies of 'å'. With 3000 entries that row
        // lies inside the list.
        if (longText > 0 && i == 1000)
            return QString(longText, QChar(u'å'));
        static const QString kinds[] = {QStringLiteral("Ægir Østergaard"), QStringLiteral("Émile 12"), QString(),
                                        QStringLiteral("0007 Film nummer"), QStringLiteral("日本 🎬")};
        return kinds[i % 5] + QString::number(i);
    };
    NameListModel model;
    // The tester checks the model's signals and index rules on every change. It reports through
    // QtTest, so a broken rule fails this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    NameListModel::Entries entries;
    for (int i = 0; i < count; ++i)
        entries.add(textOf(i), i + 1);
    model.setEntries(std::move(entries));
    // In the "none" row both loops are skipped, and only the count of zero is checked.
    QCOMPARE(model.rowCount(), count);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(model.data(model.index(i)).toString(), textOf(i));
        QCOMPARE(model.key(i), i + 1);
    }
}

void TstNameListModel::changesKeepTheOthers()
{
    NameListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The texts and keys are given as two parallel lists here.
    model.setEntries({QStringLiteral("Anne"), QStringLiteral("Bo"), QStringLiteral("Åse")}, {1, 2, 3});
    model.append(QStringLiteral("Ærø"), 4);
    model.setText(1, QStringLiteral("Bodil Ørsted"));
    // After the append the rows are Anne, Bo, Åse, Ærø with keys 1 to 4. setText replaces Bo, and
    // removeAt(0) drops Anne, leaving Ærø at row 2.
    model.removeAt(0);
    QCOMPARE(model.texts(), (QStringList{QStringLiteral("Bodil Ørsted"), QStringLiteral("Åse"), QStringLiteral("Ærø")}));
    QCOMPARE(model.indexOfKey(4), 2);
    // The UserRole data of a row gives the same key as key(): 4 for Ærø.
    QCOMPARE(model.data(model.index(2), Qt::UserRole).toInt(), 4);
}

QTEST_GUILESS_MAIN(TstNameListModel)
#include "tst_namelistmodel.moc"
