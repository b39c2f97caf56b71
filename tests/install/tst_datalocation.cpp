// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: where the database file is found, from the build folder, a copy and an install.

#include "database.h"
#include "datalocation.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace fjk;

namespace {

// A QVERIFY failure here returns only from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first, so the tests can write deep paths.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An installed tree: <prefix>/bin and <prefix>/share/fjordkisten with the
// template and a help page.
struct InstalledTree
{
    // Lays out the shared files only; bin is left empty and the user folder is not made, so tests
    // can see what locateData creates.
    InstalledTree()
    {
        QDir().mkpath(bin());
        writeFile(shared() + QStringLiteral("/help/index.html"), "<html></html>");
        writeFile(templateFile(), "template");
    }
    QString bin() const { return dir.path() + QStringLiteral("/prefix/bin"); }
    QString shared() const { return dir.path() + QStringLiteral("/prefix/share/fjordkisten"); }
    QString templateFile() const { return shared() + QLatin1Char('/') + QLatin1String(TemplateFileName); }
    // Lies inside the temporary tree, so no test touches the real home folder.
    QString userFolder() const { return dir.path() + QStringLiteral("/home/.local/share/FJKISTE"); }
    // Removed with everything in it when the tree goes out of scope.
    QTemporaryDir dir;
};

} // namespace

// Every test calls locateData with a program folder and a user folder and checks the DataLocation
// it returns: databaseFile, filesFolder, installed and failure.
class TstDataLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileBesideTheProgramIsUsed();
    void buildFolderWithoutFileStaysThere();
    void installedProgramMakesTheUsersFile();
    void usersFileIsNeverReplaced();
    void installFaults_data();
    void installFaults();
    void fileOfAnotherVersionIsNamed();
};

void TstDataLocation::fileBesideTheProgramIsUsed()
{
    // A portable copy wins even where an installed tree lies beside it.
    InstalledTree tree;
    // A database file placed beside the program inside an installed layout.
    writeFile(tree.bin() + QStringLiteral("/FJKISTE.MDB"), "mine");
    const DataLocation where = locateData(tree.bin(), tree.userFolder());
    QCOMPARE(where.databaseFile, tree.bin() + QStringLiteral("/FJKISTE.MDB"));
    QCOMPARE(where.filesFolder, tree.bin());
    QVERIFY(!where.installed);
    QVERIFY(where.failure.isEmpty());
    // The user folder is not even made when the portable file is chosen.
    QVERIFY(!QFileInfo::exists(tree.userFolder()));
}

void TstDataLocation::buildFolderWithoutFileStaysThere()
{
    // No installed files: the missing file is reported when it is opened.
    QTemporaryDir dir;
    // Neither a file beside the program nor shared files beside it.
    const DataLocation where = locateData(dir.path(), dir.path() + QStringLiteral("/user"));
    // Points at the file in the program folder even though it does not exist, with no failure yet.
    QCOMPARE(where.databaseFile, dir.path() + QStringLiteral("/FJKISTE.MDB"));
    QCOMPARE(where.filesFolder, dir.path());
    QVERIFY(where.failure.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/user")));
}

void TstDataLocation::installedProgramMakesTheUsersFile()
{
    InstalledTree tree;
    const DataLocation where = locateData(tree.bin(), tree.userFolder());
    QVERIFY2(where.failure.isEmpty(), qPrintable(where.failure));
    QVERIFY(where.installed);
    QCOMPARE(where.databaseFile, tree.userFolder() + QStringLiteral("/FJKISTE.MDB"));
    // Compared as canonical paths, since locateData may reach the shared folder through "..".
    QCOMPARE(QFileInfo(where.filesFolder).canonicalFilePath(), QFileInfo(tree.shared()).canonicalFilePath());
    QVERIFY(QFileInfo::exists(where.filesFolder + QStringLiteral("/help/index.html")));
    // The user file is a byte copy of the template.
    QCOMPARE(readFile(where.databaseFile), QByteArray("template"));
    // All group and other bits must be clear; the owner must be able to write.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(where.databaseFile) & others, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(where.databaseFile) & QFileDevice::WriteOwner);
    // No ".ny" file is left beside the user file once the copy is in place.
    QVERIFY(!QFileInfo::exists(where.databaseFile + QStringLiteral(".ny")));
}

void TstDataLocation::usersFileIsNeverReplaced()
{
    InstalledTree tree;
    writeFile(tree.userFolder() + QStringLiteral("/FJKISTE.MDB"), "my collections");
    // The template is removed and written again with other content before the call.
    QVERIFY(QFile::remove(tree.templateFile())); // even with the template gone
    writeFile(tree.templateFile(), "a newer template");
    const DataLocation where = locateData(tree.bin(), tree.userFolder());
    QVERIFY(where.failure.isEmpty());
    // The existing user file is kept as it is, not replaced by the newer template.
    QCOMPARE(readFile(where.databaseFile), QByteArray("my collections"));
}

void TstDataLocation::installFaults_data()
{
    QTest::addColumn<QString>("fault");
    // The rows give the fault to arrange and the path its failure text must name.
    QTest::addColumn<QString>("named"); // the path the message must name, relative to the tree
    QTest::newRow("template missing") << "template" << "prefix/share/fjordkisten/FJKISTE-skabelon.MDB";
    QTest::newRow("data folder is a file") << "folder" << "home/.local/share/FJKISTE";
    // Here share is a plain file, so no folder below it can be made.
    QTest::newRow("data folder cannot be made") << "parent" << "home/.local/share/FJKISTE";
}

void TstDataLocation::installFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);
    InstalledTree tree;
    // Arranges the fault: removes the template, puts a file where the user folder belongs, or puts
    // a file where its parent belongs.
    if (fault == QLatin1String("template"))
        QVERIFY(QFile::remove(tree.templateFile()));
    else if (fault == QLatin1String("folder"))
        writeFile(tree.userFolder(), "not a folder");
    else
        writeFile(tree.dir.path() + QStringLiteral("/home/.local/share"), "not a folder");

    const DataLocation where = locateData(tree.bin(), tree.userFolder());
    QVERIFY(!where.failure.isEmpty());
    // The path is compared in native separators, as the failure message shows it.
    QVERIFY2(where.failure.contains(QDir::toNativeSeparators(tree.dir.path() + QLatin1Char('/') + named)),
             qPrintable(where.failure));
    // No user database is left behind on any of these failures.
    QVERIFY(!QFileInfo(tree.userFolder() + QStringLiteral("/FJKISTE.MDB")).isFile());
}

void TstDataLocation::fileOfAnotherVersionIsNamed()
{
    test::TestDb ours;
    // An intact test database gives an empty string.
    QCOMPARE(foreignSchema(ours.db()), QString());
    // Dropping one expected table is enough for the file to be named as foreign, with its path and
    // the missing table.
    ours.exec(QStringLiteral("DROP TABLE VMEDVIRK"));
    const QString message = foreignSchema(ours.db());
    QVERIFY2(message.contains(QDir::toNativeSeparators(ours.db().path())), qPrintable(message));
    QVERIFY(message.contains(QLatin1String("VMEDVIRK")));
}

// No widgets are used here, so a core application is enough.
QTEST_GUILESS_MAIN(TstDataLocation)
#include "tst_datalocation.moc"
