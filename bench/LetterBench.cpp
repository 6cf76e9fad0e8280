// The cancellation letter made in memory as a PDF, against the floor of any PDF of ours: one
// empty A4 page from the same writer.

#include "letters/ui/LetterPages.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

CancellationLetter::Letter sampleLetter() {
    const SenderData sender{u"Jörg Müller"_s, u"Lindenweg 7"_s, u"24103 Kiel"_s,
                            u"joerg@example.org"_s, u"0431 123456"_s};
    const ContractRecord record = ContractRecord::fromLine(
        u"Stadtwerke Süd;Königstraße 12;;;;Stromversorger;;;80331;München;;;30;;SW-4711;"
        "31.03.2027"_s);
    const QDate today(2026, 12, 16);
    const auto end = CancellationLetter::endDate(record, today);
    return {sender.returnLine(),
            sender.letterheadLines(),
            CancellationLetter::recipient(record).lines,
            CancellationLetter::longDate(today),
            CancellationLetter::subject(record, CancellationLetter::Kind::Ordinary),
            CancellationLetter::body(record, CancellationLetter::Kind::Ordinary, {}, end, sender)};
}

void BM_LetterPdf(benchmark::State& state) {
    const CancellationLetter::Letter letter = sampleLetter();
    qint64 size = 0;
    for (auto _ : state) {
        QString error;
        const QByteArray pdf = LetterPages::pdf(letter, &error);
        size = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_LetterPdf)->Unit(benchmark::kMillisecond);

void BM_EmptyPdfPage(benchmark::State& state) {
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(600);
            QPainter painter(&writer);
        }
        benchmark::DoNotOptimize(buffer.data().constData());
    }
}
BENCHMARK(BM_EmptyPdfPage)->Unit(benchmark::kMillisecond);

} // namespace
