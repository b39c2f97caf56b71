// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: a Tellico file of 10,000 films with their cast read, and hostile files refused.

// The Tellico file is made here the way Tellico writes one: tellico.xml in a
// zip, each film with its director, genres, plot and eight actors with
// roles, every tenth one lent out. Goal: read in under 3 s. The hostile
// files (a zip bomb, a zip that hides its unpacked size, an entity bomb,
// nesting without end) must each be refused in a moment.

#include "benchscale.h"
#include "dberror.h"
#include "tellicoreader.h"
#include "zipread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace {

using namespace fjk;
using namespace fjk::Exchange;

// FJK_BENCH_RECORDS sets the number of films; a smoke run takes a hundredth.
int films()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("FJK_BENCH_RECORDS", &ok);
    return bench::scaled(ok && wanted > 0 ? wanted : 10000);
}

QByteArray zipped(const QByteArray &member)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("samling.tc")).toLocal8Bit();
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t *source = zip_source_buffer(archive, member.constData(), static_cast<zip_uint64_t>(member.size()), 0);
    zip_file_add(archive, "tellico.xml", source, ZIP_FL_ENC_UTF_8);
    zip_close(archive);
    QFile f(QString::fromLocal8Bit(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray tellicoFilms(int count)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!DOCTYPE tellico PUBLIC '-//Robby Stephenson/DTD Tellico V11.0//EN' "
                     "'http://periapsis.org/tellico/dtd/v11/tellico.dtd'>\n"
                     "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
                     " <collection title=\"Mine film\" type=\"3\">\n  <fields>\n"
                     "   <field title=\"Bedømmelse\" flags=\"2\" category=\"Personlig\" format=\"4\" type=\"14\" "
                     "name=\"rating\">\n    <prop name=\"maximum\">5</prop>\n   </field>\n  </fields>\n";
    for (int i = 1; i <= count; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "  <entry id=\"" + n + "\">\n   <title>Film nummer " + n + " – på sporet</title>\n"
               "   <medium>DVD</medium>\n   <year>" + QByteArray::number(1950 + i % 70) + "</year>\n"
               "   <genres>\n    <genre>Drama</genre>\n    <genre>Komedie</genre>\n   </genres>\n   <casts>\n";
        for (int a = 0; a < 8; ++a)
            xml += "    <cast>\n     <column>Skuespiller " + QByteArray::number((i + a) % 5000) +
                   " Sørensen</column>\n     <column>Rolle " + QByteArray::number(a) + "</column>\n    </cast>\n";
        xml += "   </casts>\n   <directors>\n    <director>Instruktør " + QByteArray::number(i % 800) +
               "</director>\n   </directors>\n   <running-time>" + QByteArray::number(80 + i % 60) +
               "</running-time>\n   <plot>En familie samles, og hemmelighederne kommer frem.</plot>\n"
               "   <rating>" + QByteArray::number(1 + i % 5) + "</rating>\n   <id>" + n + "</id>\n  </entry>\n";
    }
    xml += " </collection>\n <borrowers>\n  <borrower uid=\"b1\" name=\"Søren Ågård\">\n";
    for (int i = 10; i <= count; i += 10)
        xml += "   <loan loanDate=\"2024-03-01\" uid=\"l" + QByteArray::number(i) + "\" entryRef=\"" +
               QByteArray::number(i) + "\"/>\n";
    xml += "  </borrower>\n </borrowers>\n</tellico>\n";
    return xml;
}

void BM_ImportTellicoFilms10k(benchmark::State &state)
{
    const int count = films();
    const QByteArray file = zipped(tellicoFilms(count));
    const TellicoReader reader;
    for (auto _ : state) {
        const CollectionImport import = reader.read(file, QStringLiteral("film.tc"), std::nullopt);
        if (import.records.size() != count)
            state.SkipWithError("not every film was read");
    }
    state.counters["films"] = count;
    state.counters["zip_kB"] = static_cast<double>(file.size()) / 1024;
}
BENCHMARK(BM_ImportTellicoFilms10k)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

// Each hostile file must end in a refusal, and quickly.
void refuse(benchmark::State &state, const QByteArray &file)
{
    const TellicoReader reader;
    for (auto _ : state) {
        try {
            (void)reader.read(file, QStringLiteral("fjendtlig.tc"), std::nullopt);
            state.SkipWithError("the file was read");
        } catch (const DbError &) {
        }
    }
}

// A zip whose one member unpacks to more than the cap and says so.
const QByteArray &zipBomb()
{
    static const QByteArray bomb = zipped(QByteArray(static_cast<qsizetype>(ZipMemberLimit + 1), '\0'));
    return bomb;
}

void BM_RefuseZipBomb(benchmark::State &state)
{
    // Refused from the archive's directory.
    refuse(state, zipBomb());
}
BENCHMARK(BM_RefuseZipBomb)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

void BM_RefuseZipBombHidingSize(benchmark::State &state)
{
    // The same bomb claiming 4 kB: refused as soon as more comes out.
    static const QByteArray bomb = [] {
        QByteArray zip = zipBomb();
        const auto put = [&zip](qsizetype at) {
            zip[at] = 0;
            zip[at + 1] = 0x10;
            zip[at + 2] = 0;
            zip[at + 3] = 0;
        };
        put(zip.indexOf(QByteArrayLiteral("PK\x03\x04")) + 22);
        put(zip.indexOf(QByteArrayLiteral("PK\x01\x02")) + 24);
        return zip;
    }();
    refuse(state, bomb);
}
BENCHMARK(BM_RefuseZipBombHidingSize)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(3));

void BM_RefuseEntityBomb(benchmark::State &state)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [\n<!ENTITY a \"hahahahahahahahahaha\">\n";
    for (char c = 'b'; c <= 'k'; ++c)
        xml += QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&").append(char(c - 1)).append(';').repeated(10) +
               "\">\n";
    xml += "]>\n<tellico><collection type=\"3\"><entry id=\"1\"><title>&k;</title></entry></collection></tellico>\n";
    refuse(state, xml);
}
BENCHMARK(BM_RefuseEntityBomb)->Unit(benchmark::kMicrosecond)->Iterations(bench::iterations(3));

void BM_RefuseDeepNesting1MB(benchmark::State &state)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<tellico><collection type=\"3\">";
    xml += QByteArray("<entry>").repeated(1024 * 1024 / 7);
    refuse(state, xml);
}
BENCHMARK(BM_RefuseDeepNesting1MB)->Unit(benchmark::kMicrosecond)->Iterations(bench::iterations(3));

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
