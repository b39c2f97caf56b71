// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: an e-mail with a 5 MB attachment encoded and a letter written as a document.

// The e-mail message with a 5 MB attachment encoded, and the letter written
// as an OpenDocument file.

#include "letter.h"
#include "mailmessage.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

using namespace fjk;

// Times only buildMail: the message, its attachment and the date are made once before the loop, so
// every round encodes the same input.
void BM_BuildMail(benchmark::State &state)
{
    MailMessage message;
    message.from = QStringLiteral("ole@fjordby.dk");
    message.to = QStringLiteral("anne@example.dk");
    message.cc = QStringLiteral("bo@example.dk");
    message.subject = QStringLiteral("Æblegrød på Ærø");
    message.body = QStringLiteral("Kære Anne,\nhermed billederne fra sommeren.\n\nMange hilsner\nOle\n").repeated(20);
    message.attachmentName = QStringLiteral("Sommer på Ærø.pdf");
    message.attachmentType = QStringLiteral("application/pdf");
    // 5 * 1024 * 1024 = 5,242,880 bytes, a multiple of four, so fillRange below covers the whole
    // buffer with 1,310,720 words.
    message.attachmentData.resize(5 * 1024 * 1024);
    // A fixed seed gives the same attachment bytes on every run, so sizes and times can be
    // compared between runs.
    QRandomGenerator random(18);
    random.fillRange(reinterpret_cast<quint32 *>(message.attachmentData.data()),
                     message.attachmentData.size() / sizeof(quint32));
    const QDateTime now = QDateTime::currentDateTime();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray mail = buildMail(message, now);
        size = mail.size();
        benchmark::DoNotOptimize(mail.constData());
    }
    state.counters["message_bytes"] = static_cast<double>(size);
}

void BM_WriteLetter(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Breve"));
    const LetterRecipient to{QStringLiteral("Anne"), QStringLiteral("Hansen"), QStringLiteral("Havnegade 12, 2. th."),
                             QStringLiteral("5000"), QStringLiteral("Odense C")};
    const QDate date(2025, 3, 5);
    for (auto _ : state) {
        const auto document = buildLetter({to, QStringLiteral("Ole Sørensen"), QStringLiteral("Fjordby"), date});
        const LetterFile file = writeLetterFile(*document, folder, letterFileBase(to, date));
        // An empty path is taken as a failed write; the run is marked as an error and the loop is
        // left at once.
        if (file.path.isEmpty()) {
            state.SkipWithError("letter not written");
            break;
        }
        // The written file is removed untimed, so each round writes into a folder without the
        // previous letter.
        state.PauseTiming();
        QFile::remove(file.path);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_BuildMail)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLetter)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Set only when the variable is unset or empty, so a platform chosen by the caller is kept; it
    // must be in place before the QApplication below is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the letter's text document wants fonts
    benchmark::Initialize(&argc, argv);
    // Arguments that neither Qt nor the benchmark library consumed end the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
