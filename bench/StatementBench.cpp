// Reading and matching a camt.053 statement of 50,000 bookings against 1,000 contracts, against
// reading the same XML with QXmlStreamReader alone (every element's text taken, nothing kept).

#include "statement/CamtReader.h"
#include "statement/StatementMatch.h"

#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBookings = 50000;
constexpr int kContracts = 1000;

// About 27 MB: each booking with its parties, references and text, a tenth of them with the
// creditor id and mandate of a contract, a tenth with a contract's number in the text.
const QByteArray& statement() {
    static const QByteArray xml = [] {
        QByteArray bytes = "<?xml version=\"1.0\"?><Document "
                           "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">"
                           "<BkToCstmrStmt><Stmt>";
        for (int i = 0; i < kBookings; ++i) {
            const QByteArray c = QByteArray::number(i % kContracts);
            const QByteArray creditor =
                i % 10 == 0 ? "<Id><PrvtId><Othr><Id>DE00ZZZ" + c +
                                  "</Id><SchmeNm><Prtry>SEPA</Prtry></SchmeNm></Othr></PrvtId></Id>"
                            : QByteArray();
            bytes += "<Ntry><Amt Ccy=\"EUR\">" + QByteArray::number(10 + i % 90) +
                     ".99</Amt><CdtDbtInd>DBIT</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>"
                     "2026-" +
                     QByteArray::number(10 + i % 3) +
                     "-15</Dt></BookgDt><ValDt><Dt>"
                     "2026-11-15</Dt></ValDt><AcctSvcrRef>REF" +
                     QByteArray::number(i) +
                     "</AcctSvcrRef><NtryDtls><TxDtls><Refs><EndToEndId>E2E" +
                     QByteArray::number(i) + "</EndToEndId><MndtId>M" + c +
                     "</MndtId></Refs><Amt Ccy=\"EUR\">1.00</Amt><RltdPties><Cdtr><Pty><Nm>"
                     "Anbieter " +
                     (i % 3 == 0 ? "Fremd " + QByteArray::number(i) : c) + " GmbH</Nm>" + creditor +
                     "</Pty></Cdtr><CdtrAcct><Id><IBAN>DE0212030000000"
                     "0202051</IBAN></Id></CdtrAcct></RltdPties><RmtInf><Ustrd>Beitrag " +
                     (i % 10 == 5 ? "Vertrag K-" + c : QByteArray("November")) +
                     " Kundennummer unbekannt</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>";
        }
        return bytes + "</Stmt></BkToCstmrStmt></Document>";
    }();
    return xml;
}

QList<StatementMatch::Contract> contracts() {
    QList<StatementMatch::Contract> list;
    for (int i = 0; i < kContracts; ++i) {
        StatementMatch::Contract c;
        c.company = u"Anbieter %1 GmbH"_s.arg(i);
        c.contractNo = u"K-%1"_s.arg(i);
        c.identity = {c.company, c.contractNo, 1};
        c.yearlyCents = 12 * (1000 + 100 * (i % 90));
        if (i % 2 == 0) {
            c.creditorId = u"DE00ZZZ%1"_s.arg(i);
            c.mandate = u"M%1"_s.arg(i);
        }
        list.append(c);
    }
    return list;
}

void BM_ReadAndMatchStatement(benchmark::State& state) {
    const QByteArray& xml = statement();
    const QList<StatementMatch::Contract> known = contracts();
    qsizetype matched = 0;
    for (auto _ : state) {
        const CamtReader::Result read = CamtReader::read(xml);
        const StatementMatch::Matcher matcher(known);
        matched = 0;
        for (const Booking& booking : read.bookings)
            matched += matcher.match(booking).level != StatementMatch::Level::None;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["bookings"] = kBookings;
    state.counters["matched"] = double(matched);
    state.counters["MB"] = double(xml.size()) / 1e6;
}
BENCHMARK(BM_ReadAndMatchStatement)->Unit(benchmark::kMillisecond)->MinTime(2);

// The reference: the XML read through, every element's text taken.
void BM_XmlStreamReaderAlone_Reference(benchmark::State& state) {
    const QByteArray& xml = statement();
    for (auto _ : state) {
        QXmlStreamReader reader(xml);
        qsizetype characters = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::Characters)
                characters += reader.text().size();
        }
        benchmark::DoNotOptimize(characters);
    }
}
BENCHMARK(BM_XmlStreamReaderAlone_Reference)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
