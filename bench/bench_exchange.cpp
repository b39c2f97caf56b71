// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: backups, CSV export, vCard and CSV import over 100,000 contacts and films.

// Backups and the exchange of contacts over a file of 100,000 contacts and
// 100,000 films: a backup through the program's connection, a CSV export
// and a vCard import (read, duplicate check and the one transaction); and a
// vCard whose one value is soft-broken over a megabyte of lines.

#include "backup.h"
#include "benchscale.h"
#include "collectionimport.h"
#include "contactvcardreader.h"
#include "database.h"
#include "dbbuilder.h"
#include "exchange.h"
#include "settings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace fjk;

const int Rows = bench::scaled(100000);

struct Book
{
    QTemporaryDir dir;
    Database db;
    QString vcard;
    QString films;

    Book()
    {
        const QString path = dir.filePath(QStringLiteral("FJKISTE.MDB"));
        const QString password = QString::fromLatin1(Settings::DatabasePassword.defaultValue);
        buildDatabaseFile(path, password, QStringLiteral(FJK_DATA_DIR));
        db.open(path, password);
        Transaction transaction(db);
        // Names, addresses, phones and notes that vary as a real address book's do.
        db.execNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO TPERSON (FORNAVN, EFTERNAVN, ADRESSE, POSTNR, LAND, TLFNRPRIVAT, MOBILNRPRIVAT, TLFNRFIRMA, "
            "FODSELSDATO, NOTER, EMAIL, VALGNAVN) SELECT "
            "substr('AnneHansJensSørenMetteÅse Ole Bent', 1 + (i % 8) * 4, 4) || ' ' || i, "
            "'Jørgensen' || (i % 977), 'Vestergade ' || (i % 200) || ', ' || (i % 5) || '. th.', "
            "CASE WHEN i % 50 = 0 THEN '9999' ELSE (i % 9 + 1) || substr('000' || (i % 1000), -3) END, 'Danmark', "
            "'86 ' || (100000 + i), '20 ' || (300000 + i), CASE WHEN i % 3 = 0 THEN '70 ' || (200000 + i) END, "
            "date('1940-01-01', '+' || (i % 25000) || ' days'), "
            "CASE WHEN i % 4 = 0 THEN 'Mødt i Ry; ringer \"sent\"' || char(10) || 'om aftenen' END, "
            "'person' || i || '@example.dk', 'TLFPOSTNR' FROM n")
                          .arg(Rows));
        db.execNative(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO VFILM (TITEL, GENRE, ARSTAL, SPILLETID, INSTRUKTOR, STJERNER, MEDIE, NUMMER, NOTER) SELECT "
            "'Film nummer ' || i, 'Drama', 1950 + i % 70, 90 + i % 60, 'Instruktør ' || (i % 800), i % 6, 'DVD', i, "
            "CASE WHEN i % 5 = 0 THEN 'Set i biografen med familien' END FROM n")
                          .arg(Rows));
        transaction.commit();
        vcard = dir.filePath(QStringLiteral("kontakter.vcf"));
        Exchange::exportVcard(db, vcard);
        films = dir.filePath(QStringLiteral("film.csv"));
        Exchange::exportCsv(db, QStringLiteral("VFILM"), films);
    }
};

Book &book()
{
    static Book b;
    return b;
}

void BM_Backup100k(benchmark::State &state)
{
    Book &b = book();
    const QString target = b.dir.filePath(QStringLiteral("kopi.MDB"));
    for (auto _ : state) {
        Backup::copyTo(b.db, target);
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Backup100k)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

void BM_ExportContactsCsv(benchmark::State &state)
{
    Book &b = book();
    const QString target = b.dir.filePath(QStringLiteral("kontakter.csv"));
    for (auto _ : state) {
        Exchange::exportCsv(b.db, QStringLiteral("TPERSON"), target);
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportContactsCsv)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

// The import as the window runs it: read, shorten, find duplicates, write
// in one transaction (goal < 5 s for 100,000 contacts).
void BM_ImportContactsVcard(benchmark::State &state)
{
    Book &b = book();
    for (auto _ : state) {
        state.PauseTiming();
        b.db.execNative(QStringLiteral("SAVEPOINT bench"));
        state.ResumeTiming();
        Exchange::CollectionImport import = Exchange::readImport(b.vcard);
        Exchange::shortenLongValues(import);
        Exchange::findDuplicates(b.db, import);
        const int written = Exchange::writeImport(b.db, import, true);
        state.PauseTiming();
        if (written != Rows)
            state.SkipWithError("not every contact was imported");
        b.db.execNative(QStringLiteral("ROLLBACK TO bench; RELEASE bench"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportContactsVcard)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

// Our own film export read back as CSV from anywhere: encoding and separator
// found, header mapped, values checked, duplicates found, written.
void BM_ImportFilmsCsv(benchmark::State &state)
{
    Book &b = book();
    for (auto _ : state) {
        state.PauseTiming();
        b.db.execNative(QStringLiteral("SAVEPOINT bench"));
        state.ResumeTiming();
        Exchange::CollectionImport import = Exchange::readImport(b.films, Collection::Video);
        Exchange::shortenLongValues(import);
        Exchange::findDuplicates(b.db, import);
        const int written = Exchange::writeImport(b.db, import, true);
        state.PauseTiming();
        if (written != Rows)
            state.SkipWithError("not every film was imported");
        b.db.execNative(QStringLiteral("ROLLBACK TO bench; RELEASE bench"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportFilmsCsv)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

// One value soft-broken over a megabyte of quoted-printable lines, as a
// hostile or a broken file may hold it: reading must stay linear (goal < 1 s).
void BM_ImportVcardSoftBreaks1MB(benchmark::State &state)
{
    QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Bo;Anne\r\nX-NOTAT;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:";
    while (card.size() < 1024 * 1024)
        card += "=C3=86bler og p=C3=A6rer=\r\n";
    card += "slut\r\nEND:VCARD\r\n";
    // The same megabyte as lines of nothing but "=": the worst case for joining.
    QByteArray bare = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Bo;Anne\r\nNOTE;ENCODING=QUOTED-PRINTABLE:";
    while (bare.size() < 1024 * 1024)
        bare += "=\r\n";
    bare += "x\r\nEND:VCARD\r\n";
    for (auto _ : state) {
        for (const QByteArray *bytes : {&card, &bare}) {
            const Exchange::CollectionImport import =
                Exchange::VcardRecordReader().read(*bytes, QStringLiteral("bloede.vcf"), std::nullopt);
            if (import.records.size() != 1)
                state.SkipWithError("the card was not read");
        }
    }
    state.SetBytesProcessed(state.iterations() * (card.size() + bare.size()));
}
BENCHMARK(BM_ImportVcardSoftBreaks1MB)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
