// SPDX-License-Identifier: GPL-3.0-or-later
// Tests: the database connection, its password, lock, collation and functions.

#include "convert.h"
#include "database.h"
#include "dbbuilder.h"
#include "passwordhash.h"
#include "recordset.h"
#include "schemaupgrade.h"
#include "testdb.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace fjk;

namespace {

// Every test file is built and opened with this password. openErrors opens with a different one to
// get WrongPassword.
const QString Password = QStringLiteral("svale38");

// Runs f and returns the number of the DbError it throws, or 0 if it returns normally. Any other
// exception passes through to the caller.
int errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.number();
    }
    return 0;
}

// A raw connection of our own, as another program would make.
struct RawConnection
{
    // The flags allow read and write but not create, so the connection can only reach a file that
    // already exists. This is how the tests get past Database's own checks.
    explicit RawConnection(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawConnection() { sqlite3_close_v2(db); }
    // Returns SQLite's result code as it is. Callers mask it with 0xFF to compare against the
    // primary code.
    int exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3 *db = nullptr;
};

// PBKDF2 as RFC 8018 writes it, one whole HMAC per round: what every file
// made so far was locked with.
QByteArray plainPbkdf2(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    // Output is built 32 bytes at a time, one SHA-256 block per pass. For a length of 33 the loop
    // runs twice and left() keeps 33 of the 64 bytes.
    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray message = salt;
        // The block index goes after the salt as four big-endian bytes, so block 1 appends 00 00
        // 00 01.
        message.append(static_cast<char>(block >> 24)).append(static_cast<char>(block >> 16));
        message.append(static_cast<char>(block >> 8)).append(static_cast<char>(block));
        QByteArray u = QMessageAuthenticationCode::hash(message, password, QCryptographicHash::Sha256);
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            // Each round takes the HMAC of the previous round's output and XORs it into the
            // block's running total.
            u = QMessageAuthenticationCode::hash(u, password, QCryptographicHash::Sha256);
            for (qsizetype k = 0; k < t.size(); ++k)
                t[k] = static_cast<char>(t[k] ^ u[k]);
        }
        out += t;
    }
    return out.left(length);
}

} // namespace

// Tests the Database class, its conversion helpers and its transactions. Most tests build a fresh
// file through test::TestDb.
class TstDatabase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordVerifierUnchanged_data();
    void passwordVerifierUnchanged();
    void openErrors_data();
    void openErrors();
    void failedOpenHoldsNothing();
    void builtFileIsOwnerOnly();
    void builderLeavesNothingOnFailure();
    void postalCodesLoaded();
    void anotherProcessIsKeptOut();
    void secondConnectionIsKeptOut();
    void weKeepOutWhenAnotherProcessHoldsIt();
    void columnKinds();
    void zeroLengthTextIsNotNull();
    void keyZeroFindsNothing_data();
    void keyZeroFindsNothing();
    void keysAreNeverReused();
    void childRowsGoWithTheirParent();
    void childRowsNeedTheirParent_data();
    void childRowsNeedTheirParent();
    void olderFileGainsForeignKeysOnce();
    void deletingContactKeepsPostalCodes();
    void toStorage_data();
    void toStorage();
    void textToField_data();
    void textToField();
    void fieldToText_data();
    void fieldToText();
    void transactionRollsBack();
};

// The rows cover block boundaries: 20 bytes is part of one block, 33 needs two blocks and 96 needs
// three. Keys of exactly 64 bytes and of 100 bytes test HMAC's rule that a key longer than one
// block is hashed first.
void TstDatabase::passwordVerifierUnchanged_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<int>("length");
    QTest::newRow("rfc 7914") << QByteArray("passwd") << QByteArray("salt") << 1 << 64;
    QTest::newRow("default password") << Password.toUtf8() << QByteArray::fromHex("00ff10ee") << PasswordIterations
                                      << 32;
    QTest::newRow("empty") << QByteArray() << QByteArray("s") << 2 << 32;
    QTest::newRow("danish letters") << QStringLiteral("blåbærgrød").toUtf8() << QByteArray(16, '\x7f') << 3 << 20;
    QTest::newRow("one block of key") << QByteArray(64, 'k') << QByteArray("salt") << 5 << 33;
    QTest::newRow("key longer than a block") << QByteArray(100, 'k') << QByteArray(40, 's') << 7 << 96;
}

// The rounds are computed the short way; every file locked the long way
// must still open with its password.
void TstDatabase::passwordVerifierUnchanged()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(int, length);
    const QByteArray expected = plainPbkdf2(password, salt, iterations, length);
    // The fast pbkdf2Sha256 must match the round-by-round version byte for byte, for any password,
    // salt, round count and length.
    QCOMPARE(pbkdf2Sha256(password, salt, iterations, length).toHex(), expected.toHex());
    // The first row is also compared with a fixed expected value, so the two routines cannot agree
    // on a wrong answer without failing.
    if (QByteArray(QTest::currentDataTag()) == "rfc 7914")
        QCOMPARE(expected.toHex(), QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                                              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
}

// kind picks how openErrors prepares the file. text must appear somewhere in the error
// description.
void TstDatabase::openErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << "missing" << ErrorNo::FileNotFound << "blev ikke fundet";
    QTest::newRow("text file") << "text" << ErrorNo::NotADatabase << "er ikke en database";
    QTest::newRow("empty file") << "empty" << ErrorNo::NotADatabase << "er ikke en database";
    QTest::newRow("other sqlite file") << "foreign" << ErrorNo::NotADatabase << "er ikke en database";
    QTest::newRow("wrong password") << "password" << ErrorNo::WrongPassword << "Adgangskoden til databasen er forkert.";
}

void TstDatabase::openErrors()
{
    QFETCH(QString, kind);
    QFETCH(int, error);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
    // The "missing" kind prepares nothing, so the path does not exist when open is tried.
    if (kind == QLatin1String("text")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Dette er ikke en database, men en helt almindelig tekstfil.\n").repeated(20));
    } else if (kind == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("foreign")) {
        // A valid SQLite file made without the program's schema or password must still be rejected
        // as NotADatabase.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE X (A)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else if (kind == QLatin1String("password")) {
        buildDatabaseFile(path, Password, QStringLiteral(FJK_DATA_DIR));
    }
    Database db;
    try {
        // Only the password row opens with the wrong password. Every other row uses the right one,
        // so its error can only come from the file itself.
        db.open(path, kind == QLatin1String("password") ? QStringLiteral("svale39") : Password);
        QFAIL("opened");
    } catch (const DbError &e) {
        QCOMPARE(e.number(), error);
        QVERIFY2(e.description().contains(text), qPrintable(e.description()));
    }
    // A failed open must leave the object closed.
    QVERIFY(!db.isOpen());
}

void TstDatabase::failedOpenHoldsNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
    buildDatabaseFile(path, Password, QStringLiteral(FJK_DATA_DIR));
    Database db;
    // The failed attempt must release any lock it took. Otherwise the second Database below would
    // get FileInUse.
    QCOMPARE(errorOf([&] { db.open(path, QStringLiteral("forkert")); }), ErrorNo::WrongPassword);
    Database other;
    other.open(path, Password); // the failed attempt left no lock behind
    QVERIFY(other.isOpen());
}

void TstDatabase::builtFileIsOwnerOnly()
{
    test::TestDb t;
    const QFile::Permissions p = QFile::permissions(t.path());
    QVERIFY(p & QFile::ReadOwner);
    QVERIFY(p & QFile::WriteOwner);
    // Neither group nor others may read or write the file.
    QVERIFY(!(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    // nothing but the file itself is left in the folder
    QCOMPARE(QDir(t.folder()).entryList(QDir::Files), QStringList{QStringLiteral("FJKISTE.MDB")});
}

// The second statement in the schema is not valid SQL, so building fails after the first table has
// already been created.
void TstDatabase::builderLeavesNothingOnFailure()
{
    QTemporaryDir data;
    QFile schema(data.filePath(QStringLiteral("schema.sql")));
    QVERIFY(schema.open(QIODevice::WriteOnly));
    schema.write("CREATE TABLE A (X INTEGER);\nCREATE TABLE broken (;\n");
    schema.close();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("FJKISTE.MDB"));
    QVERIFY(errorOf([&] { buildDatabaseFile(path, Password, data.path()); }) != 0);
    // The failed build must leave no partial file and no journal behind in the output folder.
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

void TstDatabase::postalCodesLoaded()
{
    test::TestDb t;
    QFile csv(QStringLiteral(FJK_DATA_DIR "/postnumre.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // After trimming, the number of newlines equals the number of lines minus one, which is the
    // number of data rows. For example, a header plus three rows leaves three newlines.
    const int lines = static_cast<int>(csv.readAll().trimmed().count('\n')); // header excluded
    QCOMPARE(t.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'TLFPOSTNR' AND VALGTYPE = 1")), lines);
    // Spot check: this postal code must be loaded with its town name.
    QCOMPARE(t.scalar(QStringLiteral("SELECT VALGTEKST FROM SVALGBOX WHERE VALGNAVN = 'TLFPOSTNR' AND VALGALFA = '0800'"))
                 .toString(),
             QStringLiteral("Høje Taastrup"));
}

void TstDatabase::anotherProcessIsKeptOut()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
    buildDatabaseFile(path, Password, QStringLiteral(FJK_DATA_DIR));

    QProcess holder;
    holder.start(QStringLiteral(FJK_LOCKHOLDER), {path, Password});
    QVERIFY(holder.waitForStarted());
    // Polls until the helper has printed its first line. The line "open" means the helper now
    // holds the file.
    QTRY_VERIFY(holder.canReadLine() || holder.waitForReadyRead(100));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("open"));

    Database db;
    try {
        db.open(path, Password);
        QFAIL("opened a file held by another process");
    } catch (const DbError &e) {
        // The error description must name the file that is in use.
        QCOMPARE(e.number(), ErrorNo::FileInUse);
        QVERIFY(e.description().contains(path));
    }
    // Neither reading nor writing gets through by any other road.
    RawConnection raw(path);
    // Masking with 0xFF turns an extended result code into the plain SQLITE_BUSY.
    QCOMPARE(raw.exec("SELECT COUNT(*) FROM SVALGBOX") & 0xFF, SQLITE_BUSY);
    QCOMPARE(raw.exec("INSERT INTO TPERSON (FORNAVN) VALUES ('Ind')") & 0xFF, SQLITE_BUSY);

    // After the helper's input is closed it must end with exit code 0. Only then is the file free
    // again for this process.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished());
    QCOMPARE(holder.exitCode(), 0);
    db.open(path, Password); // free again
    QVERIFY(db.isOpen());
}

// Two connections in the same process are kept out the same way as two processes are.
void TstDatabase::secondConnectionIsKeptOut()
{
    test::TestDb t;
    Database second;
    QCOMPARE(errorOf([&] { second.open(t.path(), Password); }), ErrorNo::FileInUse);
}

// The reverse case: while TestDb holds the file, the helper's open fails, and the helper prints
// "error" followed by the error number.
void TstDatabase::weKeepOutWhenAnotherProcessHoldsIt()
{
    test::TestDb t;
    QProcess other;
    other.start(QStringLiteral(FJK_LOCKHOLDER), {t.path(), Password});
    QVERIFY(other.waitForStarted());
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished());
    QCOMPARE(other.readAll().trimmed(), QByteArray("error ") + QByteArray::number(ErrorNo::FileInUse));
}

void TstDatabase::columnKinds()
{
    test::TestDb t;
    Database &db = t.db();
    // Table and column names match without regard to case. A column or table that does not exist
    // gives Other rather than an error.
    QCOMPARE(db.columnKind(QStringLiteral("TPERSON"), QStringLiteral("fodselsdato")), ColumnKind::Date);
    QCOMPARE(db.columnKind(QStringLiteral("tperson"), QStringLiteral("FORNAVN")), ColumnKind::Text);
    QCOMPARE(db.columnKind(QStringLiteral("VFILM"), QStringLiteral("ARSTAL")), ColumnKind::Integer);
    QCOMPARE(db.columnKind(QStringLiteral("VFILM"), QStringLiteral("LONGPLAY")), ColumnKind::Boolean);
    QCOMPARE(db.columnKind(QStringLiteral("VFILM"), QStringLiteral("NOSUCH")), ColumnKind::Other);
    QCOMPARE(db.columnKind(QStringLiteral("NOSUCH"), QStringLiteral("X")), ColumnKind::Other);
    // dateColumns returns upper-case names of the columns of the Date kind.
    QCOMPARE(db.dateColumns(), (QSet<QString>{QStringLiteral("FODSELSDATO"), QStringLiteral("UDLDATO"),
                                              QStringLiteral("BILLEDDATO")}));
    // Columns come back in the order the table declares them.
    QCOMPARE(db.columns(QStringLiteral("MSOLISTER")),
             (QStringList{QStringLiteral("MUSIKID"), QStringLiteral("SOLISTID"), QStringLiteral("NAVN"),
                          QStringLiteral("INSTRUMENT"), QStringLiteral("TEKST")}));
    for (const char *table : {"SRAPLIST", "SRAPSORT", "ELABELS", "EDATA", "BBILLED", "PPROGSPIL"})
        QVERIFY2(!db.columns(QString::fromLatin1(table)).isEmpty(), table);
}

void TstDatabase::zeroLengthTextIsNotNull()
{
    test::TestDb t;
    {
        Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON"));
        rs.addNew();
        rs.setValue(QStringLiteral("FORNAVN"), QStringLiteral("Bo"));
        // Text mode turns empty text into an empty string, while Date mode turns it into null. The
        // three counts below check how each is stored.
        rs.setValue(QStringLiteral("EFTERNAVN"), TextToField(QString(), ToField::Text));
        rs.setValue(QStringLiteral("FODSELSDATO"), TextToField(QString(), ToField::Date));
        rs.update();
    }
    QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("EFTERNAVN = ''")), 1);
    QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("EFTERNAVN IS NULL")), 0);
    QCOMPARE(t.count(QStringLiteral("TPERSON"), QStringLiteral("FODSELSDATO IS NULL")), 1);
    Snapshot s(t.db(), QStringLiteral("SELECT EFTERNAVN, FODSELSDATO FROM TPERSON"));
    QVERIFY(!s.eof());
    // The empty last name must come back as a non-null QString, while the missing birth date comes
    // back null.
    QCOMPARE(s.value(0).typeId(), QMetaType::QString);
    QVERIFY(!s.value(0).toString().isNull());
    QVERIFY(s.value(1).isNull());
}

void TstDatabase::keyZeroFindsNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::newRow("TPERSON") << "TPERSON" << "PERSONID" << "FORNAVN";
    QTest::newRow("VFILM") << "VFILM" << "VIDEOID" << "TITEL";
    QTest::newRow("MMUSIK") << "MMUSIK" << "MUSIKID" << "TITEL";
    QTest::newRow("PPROGSPIL") << "PPROGSPIL" << "PSID" << "TITEL";
    QTest::newRow("BBILLEDGRUPPE") << "BBILLEDGRUPPE" << "BILLEDGRUPPEID" << "NAVN";
    QTest::newRow("EDATA") << "EDATA" << "EID" << "FELT1";
    QTest::newRow("SVALGBOX") << "SVALGBOX" << "VALGID" << "VALGALFA";
    QTest::newRow("MSOLISTER") << "MSOLISTER" << "SOLISTID" << "NAVN";
}

void TstDatabase::keyZeroFindsNothing()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, column);
    test::TestDb t;
    // A soloist needs its album.
    t.exec(QStringLiteral("INSERT INTO MMUSIK (MUSIKID, TITEL) VALUES (7, 'A')"));
    {
        Dynaset rs(t.db(), QStringLiteral("SELECT * FROM ") + table);
        rs.addNew();
        if (table == QLatin1String("MSOLISTER"))
            rs.setValue(QStringLiteral("MUSIKID"), 7);
        rs.setValue(column, QStringLiteral("første"));
        rs.update();
        // Each table must hand out a new key greater than zero.
        QVERIFY(rs.lastInsertedKey() > 0);
    }
    // Zero is never a key, so looking for key 0 must find no row.
    Snapshot none(t.db(), QStringLiteral("SELECT %1 FROM %2  WHERE %3 = 0").arg(column, table, key));
    QVERIFY(none.eof());
    // The row was stored as "første" and is searched as "FØRSTE". The match therefore has to
    // ignore case, Danish letters included.
    Snapshot all(t.db(), QStringLiteral("SELECT %1 FROM %2 WHERE %1 = 'FØRSTE'").arg(column, table));
    QVERIFY(!all.eof());
    QVERIFY(t.scalar(QStringLiteral("SELECT MIN(%1) FROM %2").arg(key, table)).toLongLong() > 0);
}

// With a plain rowid, deleting the only row would let the next insert reuse its number. The new
// key must be higher than the deleted one.
void TstDatabase::keysAreNeverReused()
{
    test::TestDb t;
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM VFILM"));
    rs.addNew();
    rs.setValue(QStringLiteral("TITEL"), QStringLiteral("A"));
    rs.update();
    const qint64 first = rs.lastInsertedKey();
    rs.moveLast();
    rs.deleteRow();
    rs.addNew();
    rs.setValue(QStringLiteral("TITEL"), QStringLiteral("B"));
    rs.update();
    QVERIFY(rs.lastInsertedKey() > first);
}

void TstDatabase::childRowsGoWithTheirParent()
{
    test::TestDb t;
    t.exec(QStringLiteral(
        "INSERT INTO VFILM (VIDEOID, TITEL) VALUES (1, 'A'), (2, 'B');"
        "INSERT INTO VMEDVIRK (VIDEOID, NAVN) VALUES (1, 'x'), (1, 'y'), (2, 'z');"
        "INSERT INTO MMUSIK (MUSIKID, TITEL) VALUES (1, 'A'), (2, 'B');"
        "INSERT INTO MSANGE (MUSIKID, TITEL) VALUES (1, 's'), (2, 't');"
        "INSERT INTO MSOLISTER (MUSIKID, NAVN) VALUES (1, 'p'), (2, 'q');"
        "INSERT INTO BBILLEDGRUPPE (BILLEDGRUPPEID, NAVN) VALUES (1, 'ferie'), (2, 'jul');"
        "INSERT INTO BBILLED (BILLEDGRUPPEID, NAVN) VALUES (1, 'a'), (1, 'b'), (2, 'c');"));
    // For each parent table, find the parent with key 1 and delete it through a Dynaset.
    for (const auto &[table, key] : {std::pair{"VFILM", "VIDEOID"}, std::pair{"MMUSIK", "MUSIKID"},
                                     std::pair{"BBILLEDGRUPPE", "BILLEDGRUPPEID"}}) {
        Dynaset rs(t.db(), QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table), QLatin1String(key)));
        QVERIFY(rs.findFirst(QStringLiteral("%1 = 1").arg(QLatin1String(key))));
        rs.deleteRow();
    }
    // Every child of parent 1 must be gone from all four child tables.
    QCOMPARE(t.count(QStringLiteral("VMEDVIRK"), QStringLiteral("VIDEOID = 1")), 0);
    QCOMPARE(t.count(QStringLiteral("MSANGE"), QStringLiteral("MUSIKID = 1")), 0);
    QCOMPARE(t.count(QStringLiteral("MSOLISTER"), QStringLiteral("MUSIKID = 1")), 0);
    QCOMPARE(t.count(QStringLiteral("BBILLED"), QStringLiteral("BILLEDGRUPPEID = 1")), 0);
    // the other parents keep theirs
    QCOMPARE(t.count(QStringLiteral("VMEDVIRK")), 1);
    QCOMPARE(t.count(QStringLiteral("MSANGE")), 1);
    QCOMPARE(t.count(QStringLiteral("MSOLISTER")), 1);
    QCOMPARE(t.count(QStringLiteral("BBILLED")), 1);
}

void TstDatabase::childRowsNeedTheirParent_data()
{
    QTest::addColumn<QString>("insert");
    QTest::newRow("actor") << QStringLiteral("INSERT INTO VMEDVIRK (VIDEOID, NAVN) VALUES (%1, 'x')");
    QTest::newRow("song") << QStringLiteral("INSERT INTO MSANGE (MUSIKID, TITEL) VALUES (%1, 'x')");
    QTest::newRow("soloist") << QStringLiteral("INSERT INTO MSOLISTER (MUSIKID, NAVN) VALUES (%1, 'x')");
    QTest::newRow("picture") << QStringLiteral("INSERT INTO BBILLED (BILLEDGRUPPEID, NAVN) VALUES (%1, 'x')");
}

// The file refuses a child row whose parent does not exist, or that names none.
void TstDatabase::childRowsNeedTheirParent()
{
    QFETCH(QString, insert);
    test::TestDb t;
    // Foreign keys must be switched on for the connection Database opens.
    QCOMPARE(t.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 1);
    // All three inserts must fail with EngineError: key 0 and key 424242 name no parent, and NULL
    // names none at all.
    for (const QString &key : {QStringLiteral("0"), QStringLiteral("424242"), QStringLiteral("NULL")})
        QCOMPARE(errorOf([&] { t.exec(insert.arg(key)); }), ErrorNo::EngineError);
    // After the failed inserts, foreign_key_check must report no rows, so the first value read
    // back is null.
    QVERIFY(t.scalar(QStringLiteral("PRAGMA foreign_key_check")).isNull());
}

// A file made by an earlier version: child tables without foreign keys, and
// rows whose parent has gone. Opened once, it gains the keys and loses the
// orphans only; the rest of its data stays as it was.
void TstDatabase::olderFileGainsForeignKeysOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
    QFile schemaFile(QStringLiteral(FJK_DATA_DIR "/schema.sql"));
    QVERIFY(schemaFile.open(QIODevice::ReadOnly));
    QString schema = QString::fromUtf8(schemaFile.readAll());
    const QString current = schema;
    // The same tables as they were declared before.
    schema.replace(QRegularExpression(QStringLiteral(R"(\s+NOT NULL\s+REFERENCES\s+\w+\s*\(\w+\)\s+ON DELETE CASCADE)")),
                   QString());
    // Removes the version setting so the file looks unversioned.
    schema.replace(QRegularExpression(QStringLiteral(R"(PRAGMA user_version\s*=\s*\d+;)")), QString());
    // Makes sure the regular expressions really changed the schema. Otherwise the test would
    // quietly check a current-style file.
    QVERIFY(schema != current);
    Database::createFile(path, Password, schema, QString());
    {
        // A raw connection does not switch foreign keys on, so orphans can be inserted. Soloist 8
        // is inserted and then deleted, which makes 8 the highest soloist key ever given.
        RawConnection raw(path);
        QCOMPARE(raw.exec("INSERT INTO VFILM (VIDEOID, TITEL) VALUES (1, 'A');"
                          "INSERT INTO VMEDVIRK (VIDEOID, NAVN) VALUES (1, 'x'), (7, 'orphan'), (NULL, 'none');"
                          "INSERT INTO MMUSIK (MUSIKID, TITEL) VALUES (1, 'A'), (2, 'B');"
                          "INSERT INTO MSANGE (MUSIKID, NUMMER, TITEL) VALUES (2, 1, 's'), (0, 1, 'orphan'), (1, 2, 't');"
                          "INSERT INTO MSOLISTER (MUSIKID, SOLISTID, NAVN) VALUES (1, 5, 'p'), (9, 6, 'orphan'), "
                          "(2, 8, 'q');"
                          "DELETE FROM MSOLISTER WHERE SOLISTID = 8;"
                          "INSERT INTO BBILLED (BILLEDGRUPPEID, NAVN) VALUES (3, 'orphan');"
                          "INSERT INTO SVALGBOX (VALGTYPE, VALGNAVN, VALGALFA) VALUES (1, 'MUSIKGENRE', 'Mine');"),
                 SQLITE_OK);
        QCOMPARE(raw.exec("PRAGMA user_version"), SQLITE_OK);
    }

    Database db;
    db.open(path, Password);
    // Reads the first column of the first row as text through the raw handle. It returns a null
    // QVariant when there is no row or the value is NULL.
    const auto scalar = [&db](const char *sql) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr);
        QVariant out;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return out;
    };
    // Opening must have upgraded the file to the current schema version.
    QCOMPARE(scalar("PRAGMA user_version").toInt(), SchemaVersion);
    // The loans list joins the report catalogue of a file made before it.
    QCOMPARE(scalar("SELECT RAPPORTNAVN FROM SRAPLIST WHERE RAPPORTID = 32").toString(), QStringLiteral("Udlånsliste"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM SRAPSORT WHERE RAPPORTID = 32").toInt(), 4);
    QCOMPARE(scalar("PRAGMA foreign_keys").toInt(), 1);
    QVERIFY(scalar("PRAGMA foreign_key_check").isNull());
    // Only "x" is left: the row pointing at video 7 and the row with a NULL parent were both
    // removed.
    QCOMPARE(scalar("SELECT group_concat(NAVN) FROM VMEDVIRK").toString(), QStringLiteral("x"));
    // Only the song whose album 0 does not exist is dropped. The other two keep their album,
    // number, title and order.
    QCOMPARE(scalar("SELECT group_concat(MUSIKID || ':' || NUMMER || TITEL) FROM MSANGE").toString(),
             QStringLiteral("2:1s,1:2t"));
    // Soloist 6 pointed at missing album 9 and is dropped. Soloist 8 was already deleted before
    // the upgrade.
    QCOMPARE(scalar("SELECT group_concat(SOLISTID || NAVN) FROM MSOLISTER").toString(), QStringLiteral("5p"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM BBILLED").toInt(), 0);
    // The user's own list entry must survive the upgrade.
    QCOMPARE(scalar("SELECT COUNT(*) FROM SVALGBOX WHERE VALGALFA = 'Mine'").toInt(), 1);
    // The child tables are declared as a new file declares them.
    for (const char *table : {"VMEDVIRK", "MSANGE", "MSOLISTER", "BBILLED"}) {
        const QByteArray fk = QByteArray("SELECT group_concat(\"table\" || '.' || \"to\" || ' ' || on_delete) "
                                         "FROM pragma_foreign_key_list('") + table + "')";
        QVERIFY2(!scalar(fk.constData()).toString().isEmpty(), table);
    }
    // Counts the indexes the schema creates, leaving out SQLite's automatic ones, whose names
    // start with "sqlite".
    QCOMPARE(scalar("SELECT group_concat(name) FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%'")
                 .toString()
                 .split(QLatin1Char(','))
                 .size(),
             4);
    QCOMPARE(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'").toInt(), 3);
    // A soloist key once given is not given again.
    QCOMPARE(errorOf([&] { db.execNative(QStringLiteral("INSERT INTO MSOLISTER (MUSIKID, NAVN) VALUES (1, 'r')")); }), 0);
    // The new soloist key must be above 8, even though row 8 was deleted before the upgrade.
    QVERIFY(scalar("SELECT SOLISTID FROM MSOLISTER WHERE NAVN = 'r'").toInt() > 8);
    // Deleting an album takes its songs and soloists along.
    db.execNative(QStringLiteral("DELETE FROM MMUSIK WHERE MUSIKID = 1"));
    // Album 1 had song "t" and soloists 5 and "r". Only album 2's song is left, and no soloists
    // remain.
    QCOMPARE(scalar("SELECT COUNT(*) FROM MSANGE").toInt(), 1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM MSOLISTER").toInt(), 0);
    db.close();

    // Marked as done: a second opening changes nothing.
    {
        RawConnection raw(path);
        // With foreign keys switched off, an orphan song is added after the upgrade.
        QCOMPARE(raw.exec("PRAGMA foreign_keys = OFF; INSERT INTO MSANGE (MUSIKID, TITEL) VALUES (77, 'later')"),
                 SQLITE_OK);
    }
    db.open(path, Password);
    // The orphan is still there after reopening. This shows the cleanup does not run on a file
    // that is already upgraded.
    QCOMPARE(scalar("SELECT COUNT(*) FROM MSANGE WHERE TITEL = 'later'").toInt(), 1);
}

void TstDatabase::deletingContactKeepsPostalCodes()
{
    test::TestDb t;
    const int codes = t.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'TLFPOSTNR'"));
    // The contact names postal code 0800 from the list table. Deleting the contact must not delete
    // the list entry along with it.
    t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN, POSTNR, VALGNAVN) VALUES ('Anne', '0800', 'TLFPOSTNR')"));
    Dynaset rs(t.db(), QStringLiteral("SELECT * FROM TPERSON ORDER BY FORNAVN"));
    rs.deleteRow();
    QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    QCOMPARE(t.count(QStringLiteral("SVALGBOX"), QStringLiteral("VALGNAVN = 'TLFPOSTNR'")), codes);
}

// Each row gives the value passed in and the value expected in storage, compared including its
// exact type. Numbers become qint64 and dates become yyyy-MM-dd text. The row also gives the
// expected error number and part of its message, or 0 and "" when the value is accepted.
void TstDatabase::toStorage_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("text");
    const QVariant none;
    // Spaces around a number are removed before storing, so " 1997 " is stored as 1997.
    QTest::newRow("number text") << "VFILM" << "ARSTAL" << QVariant(QStringLiteral(" 1997 ")) << QVariant(qint64(1997)) << 0 << "";
    QTest::newRow("number signed") << "VFILM" << "ARSTAL" << QVariant(QStringLiteral("-12")) << QVariant(qint64(-12)) << 0 << "";
    QTest::newRow("number int") << "VFILM" << "NUMMER" << QVariant(7) << QVariant(qint64(7)) << 0 << "";
    QTest::newRow("number empty is null") << "VFILM" << "ARSTAL" << QVariant(QString()) << none << 0 << "";
    QTest::newRow("number null") << "VFILM" << "ARSTAL" << none << none << 0 << "";
    QTest::newRow("number 12a") << "VFILM" << "ARSTAL" << QVariant(QStringLiteral("12a")) << none
                                << ErrorNo::TypeMismatch << "'12a' er ikke et tal og kan ikke gemmes i feltet ARSTAL.";
    // A decimal comma is rejected, not rounded.
    QTest::newRow("number decimal") << "MMUSIK" << "SPILLETID" << QVariant(QStringLiteral("4,5")) << none
                                    << ErrorNo::TypeMismatch << "'4,5' er ikke et tal";
    // Twenty digits is more than a qint64 can hold, so the value is refused, not wrapped around.
    QTest::newRow("number too big") << "VFILM" << "NUMMER" << QVariant(QStringLiteral("99999999999999999999")) << none
                                    << ErrorNo::TypeMismatch << "er ikke et tal";
    QTest::newRow("date typed") << "TPERSON" << "FODSELSDATO" << QVariant(QStringLiteral("03-05-1997"))
                                << QVariant(QStringLiteral("1997-05-03")) << 0 << "";
    // Day comes first and two-digit years are accepted, so 3/5/97 is stored as 1997-05-03.
    QTest::newRow("date slashes") << "VFILM" << "UDLDATO" << QVariant(QStringLiteral("3/5/97"))
                                  << QVariant(QStringLiteral("1997-05-03")) << 0 << "";
    QTest::newRow("date QDate") << "BBILLEDGRUPPE" << "BILLEDDATO" << QVariant(QDate(1999, 4, 5))
                                << QVariant(QStringLiteral("1999-04-05")) << 0 << "";
    QTest::newRow("date empty is null") << "TPERSON" << "FODSELSDATO" << QVariant(QStringLiteral("")) << none << 0 << "";
    // 31 February does not exist, so this date must be refused, not moved into March.
    QTest::newRow("date 31-02") << "TPERSON" << "FODSELSDATO" << QVariant(QStringLiteral("31-02-1997")) << none
                                << ErrorNo::TypeMismatch
                                << "'31-02-1997' er ikke en gyldig dato og kan ikke gemmes i feltet FODSELSDATO.";
    QTest::newRow("date words") << "TPERSON" << "FODSELSDATO" << QVariant(QStringLiteral("i går")) << none
                                << ErrorNo::TypeMismatch << "er ikke en gyldig dato";
    QTest::newRow("yes/no true") << "VFILM" << "LONGPLAY" << QVariant(true) << QVariant(qint64(1)) << 0 << "";
    QTest::newRow("yes/no text 0") << "VFILM" << "LONGPLAY" << QVariant(QStringLiteral("0")) << QVariant(qint64(0)) << 0 << "";
    QTest::newRow("yes/no bad") << "VFILM" << "LONGPLAY" << QVariant(QStringLiteral("måske")) << none
                                << ErrorNo::TypeMismatch << "'måske'";
    QTest::newRow("text as is") << "TPERSON" << "FORNAVN" << QVariant(QStringLiteral(" Bo ")) << QVariant(QStringLiteral(" Bo ")) << 0 << "";
    QTest::newRow("text empty stays empty") << "TPERSON" << "FORNAVN" << QVariant(QStringLiteral("")) << QVariant(QStringLiteral("")) << 0 << "";
    QTest::newRow("text null stays null") << "TPERSON" << "FORNAVN" << none << none << 0 << "";
    // Lower-case table and column names are accepted. The message names the column in upper case.
    QTest::newRow("column case") << "vfilm" << "arstal" << QVariant(QStringLiteral("12a")) << none
                                 << ErrorNo::TypeMismatch << "feltet ARSTAL";
}

void TstDatabase::toStorage()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    QFETCH(int, error);
    QFETCH(QString, text);
    test::TestDb t;
    try {
        const QVariant got = t.db().toStorage(table, column, value);
        // Reaching this line means no exception was thrown, so the row must not expect an error.
        QCOMPARE(error, 0);
        QCOMPARE(got.isNull(), stored.isNull());
        if (!stored.isNull()) {
            QCOMPARE(got, stored);
            QCOMPARE(got.typeId(), stored.typeId());
        }
        // Stored text must be non-null even when it is empty, so that "text empty stays empty"
        // really stores an empty string.
        if (stored.typeId() == QMetaType::QString && !stored.isNull())
            QVERIFY(!got.toString().isNull());
    } catch (const DbError &e) {
        QCOMPARE(e.number(), error);
        QVERIFY2(e.description().contains(text), qPrintable(e.description()));
    }
}

// Text mode trims the value and keeps empty text as an empty string. Number and Date modes give
// null for empty text and otherwise pass the text on unchanged. SqlValue quotes the text with
// apostrophes doubled, and SqlPattern also wraps it in * wildcards. For both SQL modes, empty text
// gives the word Null.
void TstDatabase::textToField_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<ToField>("mode");
    QTest::addColumn<QVariant>("expected");
    const QVariant null;
    QTest::newRow("0 trims") << "  Bo  " << ToField::Text << QVariant(QStringLiteral("Bo"));
    QTest::newRow("0 blanks") << "   " << ToField::Text << QVariant(QStringLiteral(""));
    QTest::newRow("0 empty stays text") << "" << ToField::Text << QVariant(QStringLiteral(""));
    QTest::newRow("1 empty") << "" << ToField::Number << null;
    QTest::newRow("1 as typed") << " 12" << ToField::Number << QVariant(QStringLiteral(" 12"));
    QTest::newRow("2 empty") << "" << ToField::Date << null;
    QTest::newRow("2 as typed") << "01-01-1997" << ToField::Date << QVariant(QStringLiteral("01-01-1997"));
    QTest::newRow("10 empty") << "" << ToField::SqlValue << QVariant(QStringLiteral("Null"));
    QTest::newRow("10 two letters") << "ab" << ToField::SqlValue << QVariant(QStringLiteral("'ab'"));
    QTest::newRow("10 apostrophe doubled") << "O'Brien" << ToField::SqlValue << QVariant(QStringLiteral("'O''Brien'"));
    QTest::newRow("20 empty") << "" << ToField::SqlPattern << QVariant(QStringLiteral("Null"));
    QTest::newRow("20 two letters") << "ab" << ToField::SqlPattern << QVariant(QStringLiteral("'*ab*'"));
    QTest::newRow("20 apostrophe doubled") << "O'B" << ToField::SqlPattern << QVariant(QStringLiteral("'*O''B*'"));
    // A value outside the enumeration converts to nothing.
    QTest::newRow("other mode") << "ab" << static_cast<ToField>(3) << QVariant();
}

void TstDatabase::textToField()
{
    QFETCH(QString, value);
    QFETCH(ToField, mode);
    QFETCH(QVariant, expected);
    const QVariant got = TextToField(value, mode);
    // Validity and nullness are checked separately, because the row with a mode outside the
    // enumeration expects an invalid QVariant, not a null one.
    QCOMPARE(got.isValid(), expected.isValid());
    QCOMPARE(got.isNull(), expected.isNull());
    if (expected.isValid() && !expected.isNull()) {
        QCOMPARE(got.toString(), expected.toString());
        QVERIFY(!got.toString().isNull());
    }
}

// A null value becomes empty text in the Text, Number and Date modes, and 0 in the YesNo and
// TextOrZero modes. Dates are shown as dd-MM-yyyy whether they arrive as a QDate or as ISO text.
void TstDatabase::fieldToText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<ToText>("mode");
    QTest::addColumn<QVariant>("expected");
    const QVariant null;
    QTest::newRow("0 null") << null << ToText::Text << QVariant(QStringLiteral(""));
    QTest::newRow("0 trims") << QVariant(QStringLiteral(" Bo ")) << ToText::Text << QVariant(QStringLiteral("Bo"));
    QTest::newRow("1 null") << null << ToText::Number << QVariant(QStringLiteral(""));
    QTest::newRow("1 number") << QVariant(qint64(1997)) << ToText::Number << QVariant(QStringLiteral("1997"));
    QTest::newRow("2 null") << null << ToText::YesNo << QVariant(0);
    QTest::newRow("2 yes") << QVariant(qint64(1)) << ToText::YesNo << QVariant(1);
    QTest::newRow("2 no") << QVariant(qint64(0)) << ToText::YesNo << QVariant(0);
    QTest::newRow("3 null") << null << ToText::Date << QVariant(QStringLiteral(""));
    QTest::newRow("3 date") << QVariant(QDate(1999, 4, 5)) << ToText::Date << QVariant(QStringLiteral("05-04-1999"));
    QTest::newRow("3 iso text") << QVariant(QStringLiteral("1999-04-05")) << ToText::Date << QVariant(QStringLiteral("05-04-1999"));
    QTest::newRow("4 null") << null << ToText::TextOrZero << QVariant(0);
    QTest::newRow("4 number") << QVariant(qint64(12)) << ToText::TextOrZero << QVariant(QStringLiteral("12"));
}

void TstDatabase::fieldToText()
{
    QFETCH(QVariant, value);
    QFETCH(ToText, mode);
    QFETCH(QVariant, expected);
    const QVariant got = FieldToText(value, mode);
    QCOMPARE(got.toString(), expected.toString());
    // These modes may return a number, so the result is compared as an integer as well as as text.
    if (mode == ToText::YesNo || (mode == ToText::TextOrZero && value.isNull()))
        QCOMPARE(got.toInt(), expected.toInt());
}

void TstDatabase::transactionRollsBack()
{
    test::TestDb t;
    try {
        // The transaction is destroyed during unwinding without a commit, so its insert must be
        // rolled back.
        Transaction tx(t.db());
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN) VALUES ('Væk')"));
        throw DbError(ErrorNo::EngineError, QStringLiteral("afbrudt"));
    } catch (const DbError &) {
    }
    QCOMPARE(t.count(QStringLiteral("TPERSON")), 0);
    {
        Transaction outer(t.db());
        {
            // An inner transaction that ends without a commit undoes only its own insert, and the
            // outer transaction goes on.
            Transaction inner(t.db());
            t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN) VALUES ('Inde')"));
        } // inner rolled back, outer goes on
        t.exec(QStringLiteral("INSERT INTO TPERSON (FORNAVN) VALUES ('Ude')"));
        outer.commit();
    }
    QCOMPARE(t.count(QStringLiteral("TPERSON")), 1);
    // Only the row inserted outside the inner transaction survives.
    QCOMPARE(t.scalar(QStringLiteral("SELECT FORNAVN FROM TPERSON")).toString(), QStringLiteral("Ude"));
}

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
