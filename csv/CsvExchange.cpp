#include "csv/CsvExchange.h"

#include "lifecycle/CancellationCourse.h"

#include "book/ContractIdentity.h"
#include "csv/ImportedValues.h"

#include "common/DateText.h"
#include "common/SafeWrite.h"
#include "common/TextHelpers.h"
#include "common/Windows1252.h"
#include "model/ContractRecord.h"
#include "model/CostReading.h"
#include "model/DeadlineRules.h"
#include "model/FieldCaptions.h"
#include "model/RequiredFields.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Header names compare without case, blanks and a trailing '*'.
QString headerKey(QStringView name) {
    QString key;
    key.reserve(name.size());
    for (QChar c : name) {
        if (!c.isSpace())
            key += c.toLower();
    }
    if (key.endsWith(u'*'))
        key.chop(1);
    return key;
}

// Columns of a monthly amount, as contract lists and bank files name them: the yearly cost is
// twelve times it.
bool isMonthlyHeader(QStringView name) {
    static const QSet<QString> monthly = [] {
        QSet<QString> keys;
        for (const QString& caption : CsvExchange::monthlyCaptions())
            keys.insert(headerKey(caption));
        return keys;
    }();
    return monthly.contains(headerKey(name));
}

const QHash<QString, ContractField>& knownHeaders() {
    static const QHash<QString, ContractField> headers = [] {
        QHash<QString, ContractField> map;
        for (int f = 0; f < ContractRecord::FieldCount; ++f)
            map.insert(headerKey(fieldCaption(ContractField(f))), ContractField(f));
        const struct {
            ContractField field;
            QStringList names;
        } synonyms[] = {
            {ContractField::Company, {u"Firma"_s, u"Anbieter"_s, u"Unternehmen"_s}},
            {ContractField::ContractNo, {u"Vertragsnummer"_s, u"Kundennummer"_s}},
            {ContractField::ContractType, {u"Vertragsart"_s, u"Art"_s, u"Kategorie"_s}},
            // "Preis" and "Betrag" stay unknown: in bank exports they are mostly a month's debit.
            {ContractField::YearlyCost,
             {u"Kosten/Jahr"_s, u"Kosten"_s, u"Kosten pro Jahr"_s, u"Jahresbeitrag"_s,
              u"Jahreskosten"_s}},
            {ContractField::Email, {u"E-Mail"_s, u"Email"_s, u"Mail"_s}},
            {ContractField::Street, {u"Straße"_s, u"Strasse"_s}},
            {ContractField::StartDate, {u"Beginn"_s}},
            {ContractField::EndDate, {u"Ende"_s}},
            {ContractField::CancelDate, {u"Kündigungstermin"_s, u"Kündigungsdatum"_s}},
            {ContractField::NoticeDays, {u"Kündigungsfrist"_s}},
            {ContractField::PostCode, {u"Postleitzahl"_s}},
            {ContractField::City, {u"Stadt"_s}},
            {ContractField::Phone, {u"Tel."_s, u"Telefonnummer"_s}},
        };
        for (const auto& synonym : synonyms) {
            for (const QString& name : synonym.names)
                map.insert(headerKey(name), synonym.field);
        }
        return map;
    }();
    return headers;
}

char16_t codeUnit(QChar c) {
    return c.unicode();
}
char16_t codeUnit(char c) {
    return char16_t(uchar(c));
}

QString pairKey(QStringView company, QStringView contractNo) {
    const QStringView first = TrimmedView(company);
    const QStringView second = TrimmedView(contractNo);
    QString key;
    key.reserve(first.size() + 1 + second.size());
    key += first;
    key += u'\x1f';
    key += second;
    return key;
}

} // namespace

namespace CsvExchange {

// Each Windows-1252 byte as UTF-8, looked up instead of decoded line by line.
struct Utf8OfWindows1252 {
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<quint8, 256> length{};
    Utf8OfWindows1252() {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QByteArray utf8 = Windows1252::toUnicode(QByteArrayView(&byte, 1)).toUtf8();
            length[b] = quint8(utf8.size());
            std::copy(utf8.begin(), utf8.end(), bytes[b].begin());
        }
    }
};

const QStringList& monthlyCaptions() {
    static const QStringList captions{
        u"Monatsbeitrag"_s, u"Kosten pro Monat"_s, u"Kosten/Monat"_s,        u"Betrag monatlich"_s,
        u"Monatsbetrag"_s,  u"Monatsrate"_s,       u"monatlicher Beitrag"_s, u"Abschlag"_s};
    return captions;
}

QStringList assignableCaptions() {
    QStringList captions;
    for (int f = 0; f < ContractRecord::FieldCount; ++f) {
        QString caption = fieldCaption(ContractField(f));
        if (caption.endsWith(u'*'))
            caption.chop(1);
        captions.append(caption);
    }
    captions.append(u"Monatsbetrag"_s);
    return captions;
}

const QStringList& lawCaptions() {
    static const QStringList captions{ContractLaw::concludedAttribute(),
                                      ContractLaw::formAttribute(),
                                      ContractLaw::termStartAttribute(),
                                      ContractLaw::termMonthsAttribute(),
                                      ContractLaw::termEndAttribute(),
                                      u"Status"_s,
                                      u"Gekündigt am"_s,
                                      u"Gekündigt zum"_s,
                                      u"Bestätigt am"_s,
                                      u"Bestätigt zum"_s,
                                      u"Beendet am"_s,
                                      u"Versandweg"_s,
                                      u"Preisschreiben vom"_s,
                                      u"Preisschreiben erhalten am"_s,
                                      u"Neuer Preis gilt ab"_s,
                                      u"Neuer Jahrespreis"_s};
    return captions;
}

namespace {

// The law columns of one contract as cells: its confirmed attributes, then the state of its
// cancellation (empty while it runs), then its newest price letter, dates as dd.MM.yyyy: what an
// import needs to give the contract the same state again.
QStringList lawCells(const ContractLaw::Facts& facts, QDate today) {
    const auto day = [](QDate date) { return DateText::text(date, DateText::Form::Fixed); };
    QStringList letterCells(4, QString());
    if (const std::optional<ContractLaw::PriceLetter> letter = facts.newestPriceLetter())
        letterCells = {day(letter->written), day(letter->received), day(letter->applies),
                       letter->newYearlyCents ? formatAmount(*letter->newYearlyCents) : QString()};
    QStringList cells{
        day(facts.concluded),
        facts.form && facts.formConfirmed ? ContractLaw::formText(*facts.form) : QString(),
        day(facts.termStart), facts.termMonths > 0 ? QString::number(facts.termMonths) : QString(),
        day(facts.termEndTyped)};
    const ContractLife::State state = ContractLife::stateOf(facts.course, today);
    if (state.runs())
        return cells + QStringList(7, QString()) + letterCells;
    // A confirmation that names no end confirms the one asked for.
    const QDate confirmedEnd = !state.confirmedOn.isValid()   ? QDate()
                               : state.confirmedEnd.isValid() ? state.confirmedEnd
                                                              : state.endAsked;
    return cells + QStringList{state.statusWord(),     day(state.sentOn), day(state.endAsked),
                               day(state.confirmedOn), day(confirmedEnd), day(state.endedByUser),
                               wayText(state.way)} +
           letterCells;
}

} // namespace

QByteArray exportContracts(const LineStore& lines, const ContractLaw::FactsByKey& law,
                           QDate today) {
    QStringList header;
    for (int f = 0; f < ContractRecord::FieldCount; ++f)
        header.append(fieldCaption(ContractField(f)));
    header.append(lawCaptions());
    // The law cells by line, joined (their texts need no quotes); the identities are worked
    // out only when there are any.
    const QByteArray noLaw(lawCaptions().size() - 1, ';');
    QList<QByteArray> lawOfLine;
    if (!law.isEmpty()) {
        lawOfLine.reserve(lines.count());
        ContractIdentities identities;
        for (qsizetype i = 0; i < lines.count(); ++i) {
            const auto found = law.constFind(identities.nextOfLine(lines.line(i)).key());
            lawOfLine.append(found == law.cend() ? noLaw
                                                 : lawCells(*found, today).join(u';').toUtf8());
        }
    }
    const auto concludedAt = [&](qsizetype i) {
        return i < lawOfLine.size() ? lawOfLine[i] : noLaw;
    };
    QByteArray out = "\xEF\xBB\xBF" + CsvText::row(header);
    // The rows are written straight into one buffer: no copy of the whole text is made.
    qsizetype used = out.size();
    out.resize(used + lines.count() * 180);
    const auto room = [&](qsizetype needed) {
        if (out.size() - used < needed)
            out.resize(std::max(out.size() * 2, used + needed));
        return out.data() + used;
    };
    QStringEncoder utf8(QStringConverter::Utf8);
    const auto put = [&](QStringView text) {
        char* at = room(utf8.requiredSpace(text.size()));
        used = utf8.appendToBuffer(at, text) - out.data();
    };
    // Without a quote, the fields hold neither ';' nor '"' (nor a line break, which a contract
    // line cannot hold): the line is its own row, cut or filled to all fields.
    const auto fieldsEnd = [](auto line, qsizetype& semicolons) {
        qsizetype end = 0;
        for (; end < line.size(); ++end) {
            if (line[end] == u';' && ++semicolons == ContractRecord::FieldCount)
                break;
        }
        return end;
    };
    // A line none of whose fields begins like a formula can be copied as it stands.
    const auto startsSafely = [](auto line) {
        bool fieldStart = true;
        qsizetype semicolons = 0;
        for (qsizetype k = 0; k < line.size(); ++k) {
            const char16_t c = codeUnit(line[k]);
            if (fieldStart && !CsvText::startsSafely(c))
                return false;
            fieldStart = c == u';';
            if (fieldStart && ++semicolons == ContractRecord::FieldCount)
                break;
        }
        return true;
    };
    const auto endRow = [&](qsizetype semicolons, const QByteArray& day) {
        const qsizetype fill = ContractRecord::FieldCount -
                               std::min<qsizetype>(semicolons, ContractRecord::FieldCount - 1);
        char* at = room(fill + day.size() + 2);
        std::fill_n(at, fill, ';');
        at = std::copy(day.begin(), day.end(), at + fill);
        at[0] = '\r';
        at[1] = '\n';
        used += fill + day.size() + 2;
    };
    static const Utf8OfWindows1252 table;
    const bool eightBit = lines.encoding() == TextEncoding::Windows1252;
    // The contract file keeps the desktop's dates; the CSV keeps dd.MM.yyyy whatever the desktop.
    // Where the two differ, every line goes through its fields.
    const bool desktopDates = DateText::shortDateFormat() != DateText::kFixedFormat;
    const DateText::Reader desktopDate(today);
    QStringList fields;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        // Most lines: their Windows-1252 bytes turned into UTF-8 by table.
        if (const std::optional<QByteArrayView> raw = lines.originalBytes(i);
            !desktopDates && eightBit && raw && !raw->contains('"') && startsSafely(*raw)) {
            qsizetype semicolons = 0;
            const qsizetype end = fieldsEnd(*raw, semicolons);
            char* at = room(end * 3);
            const char* bytes = raw->data();
            quint8 high = 0;
            for (qsizetype k = 0; k < end; ++k)
                high |= quint8(bytes[k]);
            if (high < 0x80) { // ASCII: the same bytes in UTF-8
                at = std::copy_n(bytes, end, at);
            } else {
                for (qsizetype k = 0; k < end; ++k) {
                    const auto b = quint8(bytes[k]);
                    at = std::copy_n(table.bytes[b].begin(), table.length[b], at);
                }
            }
            used = at - out.data();
            endRow(semicolons, concludedAt(i));
            continue;
        }
        const QString line = lines.line(i);
        if (!desktopDates && !line.contains(u'"') && startsSafely(QStringView(line))) {
            qsizetype semicolons = 0;
            put(QStringView(line).first(fieldsEnd(QStringView(line), semicolons)));
            endRow(semicolons, concludedAt(i));
            continue;
        }
        ContractRecord record = ContractRecord::fromLine(line);
        if (desktopDates) {
            for (const ContractField field :
                 {ContractField::StartDate, ContractField::CancelDate, ContractField::EndDate}) {
                if (const QDate day = desktopDate(record[field]); day.isValid())
                    record[field] = DateText::text(day, DateText::Form::Fixed);
            }
        }
        fields.clear();
        for (const QString& field : record.fields)
            fields.append(CsvText::guardedCell(field));
        const qsizetype found = i < lawOfLine.size() ? i : -1;
        fields.append(found >= 0 ? QString::fromUtf8(lawOfLine[found]).split(u';')
                                 : QStringList(lawCaptions().size(), QString()));
        const QByteArray row = CsvText::row(fields);
        std::copy(row.begin(), row.end(), room(row.size()));
        used += row.size();
    }
    out.truncate(used);
    return out;
}

ReadFile readBytes(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {std::nullopt, u"Die Datei ist leer."_s};
    std::optional<QString> text = CsvText::decode(bytes);
    if (!text)
        return {std::nullopt, u"Die Datei lässt sich nicht als Text lesen."_s};
    const QChar delimiter = CsvText::delimiterOf(*text);
    CsvText::Parsed parsed = CsvText::parse(std::move(*text), delimiter);
    if (!parsed.table)
        return {std::nullopt, parsed.error};
    if (parsed.table->records.isEmpty())
        return {std::nullopt, u"Die Datei ist leer."_s};
    if (parsed.table->records.size() == 1)
        return {std::nullopt, u"Die Datei enthält nur eine Kopfzeile und keine Verträge."_s};
    return {std::move(parsed.table), QString()};
}

ReadFile readFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxBytes) {
        return {std::nullopt, u"Die Datei \"%1\" ist mit %2 MB zu groß für einen Import "
                              "(höchstens %3 MB)."_s.arg(path)
                                  .arg(info.size() / (1024 * 1024))
                                  .arg(kMaxBytes / (1024 * 1024))};
    }
    const FileBytes file = readFileBytes(path);
    if (!file.exists)
        return {std::nullopt, u"Die Datei \"%1\" gibt es nicht."_s.arg(path)};
    if (!file.result)
        return {std::nullopt, file.result.error};
    if (file.bytes.size() > kMaxBytes)
        return {std::nullopt, u"Die Datei \"%1\" ist zu groß für einen Import."_s.arg(path)};
    return readBytes(file.bytes);
}

QString headerError(const CsvText::Table& table) {
    for (QStringView name : table.records.first().fields) {
        const auto known = knownHeaders().constFind(headerKey(name));
        if (known != knownHeaders().cend() && *known == ContractField::Company)
            return {};
    }
    return u"Die Datei hat keine Spalte für das Unternehmen (zum Beispiel \"Unternehmen\", "
           "\"Firma\" oder \"Anbieter\"). Es wird nichts importiert."_s;
}

namespace {

qsizetype lawCaptionIndex(QStringView header) {
    const QString key = headerKey(header);
    for (qsizetype i = 0; i < lawCaptions().size(); ++i) {
        if (key == headerKey(lawCaptions()[i]))
            return i;
    }
    return -1;
}

struct LawCells {
    ContractLaw::Facts facts;
    QString unknownForm; // a Vertragsform text that names no form
    QStringList changes; // values left out, for the preview
};

// The law columns of one row: dates as the program writes them or ISO, another text is left
// out and said; an unknown Vertragsform makes the row a problem.
LawCells readLawCells(const QList<QStringView>& fields, const QList<qsizetype>& columns,
                      QDate today) {
    LawCells result;
    const auto cell = [&](qsizetype index) {
        const qsizetype column = columns[index];
        return column >= 0 && column < fields.size()
                   ? TrimText(CsvText::unguardedCell(fields[column]))
                   : QString();
    };
    // The export's own form first, then ISO, then the desktop's form a spreadsheet may write.
    const auto date = [&](qsizetype index, QDate& into) {
        const QString text = cell(index);
        into = DateText::parseFixed(text);
        if (!into.isValid())
            into = DateText::parseStored(text);
        if (!into.isValid())
            into = DateText::parse(text, today);
        if (!text.isEmpty() && !into.isValid())
            result.changes.append(u"%1 \"%2\" ist kein Datum, nicht übernommen"_s.arg(
                lawCaptions()[index], SingleLineCell(text)));
    };
    date(0, result.facts.concluded);
    if (const QString form = cell(1); !form.isEmpty()) {
        result.facts.form = ContractLaw::formFromText(form);
        result.facts.formConfirmed = result.facts.form.has_value();
        if (!result.facts.form)
            result.unknownForm = form;
    }
    date(2, result.facts.termStart);
    if (const QString months = cell(3); !months.isEmpty()) {
        bool ok = false;
        const int value = months.toInt(&ok);
        if (ok && value > 0 && value <= 1200)
            result.facts.termMonths = value;
        else
            result.changes.append(u"%1 \"%2\" ist keine Zahl von Monaten, nicht übernommen"_s.arg(
                lawCaptions()[3], SingleLineCell(months)));
    }
    date(4, result.facts.termEndTyped);
    // A cancellation the file states becomes its events; the Status column is derived from
    // them and read for nothing, so that an import never invents an event.
    QDate sentOn, endAsked, confirmedOn, confirmedEnd, endedOn;
    date(6, sentOn);
    date(7, endAsked);
    date(8, confirmedOn);
    date(9, confirmedEnd);
    date(10, endedOn);
    SendingWay way = SendingWay::None;
    if (const QString text = cell(11); !text.isEmpty()) {
        if (const auto known = wayFromText(text))
            way = *known;
        else
            result.changes.append(u"%1 \"%2\" ist unbekannt, nicht übernommen"_s.arg(
                lawCaptions()[11], SingleLineCell(text)));
    }
    // In the order the state reads them on one day.
    if (sentOn.isValid()) {
        ContractEvent sent;
        sent.kind = EventKind::Sent;
        sent.day = sentOn;
        sent.endAsked = endAsked;
        sent.way = way;
        result.facts.course.append(sent);
    }
    if (confirmedOn.isValid()) {
        ContractEvent confirmed;
        confirmed.kind = EventKind::Confirmed;
        confirmed.day = confirmedOn;
        confirmed.confirmedEnd = confirmedEnd;
        result.facts.course.append(confirmed);
    }
    if (endedOn.isValid()) {
        ContractEvent ended;
        ended.kind = EventKind::Ended;
        ended.day = endedOn;
        result.facts.course.append(ended);
    }
    // One price letter per row: it needs the day it came and the day the new price applies.
    ContractLaw::PriceLetter letter;
    date(12, letter.written);
    date(13, letter.received);
    date(14, letter.applies);
    const QString price = cell(15);
    if (!price.isEmpty()) {
        if (const std::optional<qint64> cents = readYearlyCost(price))
            letter.newYearlyCents = *cents;
        else
            result.changes.append(u"%1 \"%2\" ist kein Betrag, nicht übernommen"_s.arg(
                lawCaptions()[15], SingleLineCell(price)));
    }
    const bool letterGiven = letter.written.isValid() || letter.received.isValid() ||
                             letter.applies.isValid() || letter.newYearlyCents.has_value();
    if (letter.received.isValid() && letter.applies.isValid())
        result.facts.priceLetters.append(letter);
    else if (letterGiven)
        result.changes.append(u"Preisschreiben ohne \"%1\" und \"%2\", nicht übernommen"_s.arg(
            lawCaptions()[13], lawCaptions()[14]));
    return result;
}

// The letters of `from` that `into` does not hold yet, by the letter's date.
void addPriceLetters(ContractLaw::Facts& into, const ContractLaw::Facts& from) {
    for (const ContractLaw::PriceLetter& letter : from.priceLetters) {
        const bool held = std::any_of(into.priceLetters.cbegin(), into.priceLetters.cend(),
                                      [&](const auto& l) { return l.date() == letter.date(); });
        if (!held)
            into.priceLetters.append(letter);
    }
}

} // namespace

Plan plan(const CsvText::Table& table, const LineStore& existing, QDate today,
          const Progress& progress, const Assignments& assigned) {
    Plan result;
    // The header as the file names its columns, with the names the user gave unknown ones.
    QList<QStringView> header = table.records.first().fields;
    for (auto a = assigned.cbegin(); a != assigned.cend(); ++a) {
        if (a.key() >= 0 && a.key() < header.size())
            header[a.key()] = a.value();
    }
    // The column of each field; -1 where the file has none.
    std::array<qsizetype, ContractRecord::FieldCount> columnOf;
    columnOf.fill(-1);
    qsizetype monthlyColumn = -1;
    // The column of each law attribute, in the order of lawCaptions(); -1 where none.
    QList<qsizetype> lawColumns(lawCaptions().size(), -1);
    for (qsizetype c = 0; c < header.size(); ++c) {
        const auto known = knownHeaders().constFind(headerKey(header[c]));
        if (known != knownHeaders().cend() && columnOf[int(*known)] < 0) {
            columnOf[int(*known)] = c;
            continue;
        }
        if (known == knownHeaders().cend() && monthlyColumn < 0 && isMonthlyHeader(header[c])) {
            monthlyColumn = c;
            continue;
        }
        if (known == knownHeaders().cend()) {
            const qsizetype lawIndex = lawCaptionIndex(header[c]);
            if (lawIndex >= 0 && lawColumns[lawIndex] < 0) {
                lawColumns[lawIndex] = c;
                continue;
            }
        }
        if (TrimmedView(header[c]).isEmpty())
            continue;
        if (known == knownHeaders().cend())
            result.assignable.append({c, header[c].toString()});
        result.unknownColumns.append(known == knownHeaders().cend()
                                         ? header[c].toString()
                                         : u"%1 (doppelt)"_s.arg(header[c]));
    }
    if (columnOf[int(ContractField::Company)] < 0) {
        result.error = headerError(table);
        return result;
    }
    // Bank exports end every row with a delimiter but not the header: each row then has one empty
    // cell more, which belongs to no column.
    const bool trailingCell = std::all_of(
        table.records.cbegin() + 1, table.records.cend(), [&header](const CsvText::Record& r) {
            return r.fields.size() == header.size() + 1 && TrimmedView(r.fields.last()).isEmpty();
        });

    QSet<QString> known;
    known.reserve(existing.count() + table.records.size());
    for (qsizetype i = 0; i < existing.count(); ++i) {
        const QString line = existing.line(i);
        const ContractRecord::FieldViews field(line, ContractField::ContractNo);
        known.insert(pairKey(field[ContractField::Company], field[ContractField::ContractNo]));
    }
    QSet<QString> fromFile;
    QHash<QString, qsizetype> newRowOf; // where each contract new in the file stands in `lines`
    result.lines.reserve(table.records.size());

    ImportedValues::Views values;
    ImportedValues converter(today);
    QString computedCancel;
    const auto lineOf = [&values] {
        QString line;
        line.reserve(160);
        for (int f = 0; f < ContractRecord::FieldCount; ++f) {
            if (f > 0)
                line += u';';
            ContractRecord::appendField(line, values[f], f < ContractRecord::EditFieldCount);
        }
        return line;
    };
    constexpr qsizetype kProgressEvery = 4096;
    for (qsizetype r = 1; r < table.records.size(); ++r) {
        if (progress && r % kProgressEvery == 0 && !progress(r - 1, table.records.size() - 1)) {
            Plan stopped;
            stopped.cancelled = true;
            return stopped;
        }
        const CsvText::Record& source = table.records[r];
        const qsizetype cells = source.fields.size() - (trailingCell ? 1 : 0);
        for (int f = 0; f < ContractRecord::FieldCount; ++f) {
            const qsizetype c = columnOf[f];
            values[f] =
                c >= 0 && c < cells ? CsvText::unguardedCell(source.fields[c]) : QStringView();
        }
        const auto value = [&values](ContractField f) { return values[int(f)]; };
        Plan::Row row{source.line,
                      TrimText(value(ContractField::Company)),
                      TrimText(value(ContractField::ContractNo)),
                      TrimText(value(ContractField::ContractType)),
                      QString(),
                      QString(),
                      QString()};

        if (cells > header.size()) {
            row.reason = u"mehr Zellen (%1) als Spalten (%2)"_s.arg(cells).arg(header.size());
            result.problems.append(row);
            continue;
        }
        if (row.company.isEmpty()) {
            row.reason = u"kein Unternehmen"_s;
            result.problems.append(row);
            continue;
        }
        const QString key = pairKey(row.company, row.contractNo);
        if (known.contains(key) || fromFile.contains(key)) {
            row.reason = known.contains(key) ? u"schon vorhanden"_s : u"doppelt in der Datei"_s;
            if (known.contains(key) && !fromFile.contains(key)) {
                const LawCells law = readLawCells(source.fields, lawColumns, today);
                if (law.unknownForm.isEmpty() && law.facts.recordsAnything())
                    result.lawOfKnown.append(
                        {ContractIdentity{row.company, row.contractNo, 1}, law.facts});
            } else if (!known.contains(key) && newRowOf.contains(key)) {
                // A further row of a contract new in the file: its price letter joins those of
                // the contract's first row.
                addPriceLetters(result.law[newRowOf.value(key)],
                                readLawCells(source.fields, lawColumns, today).facts);
            }
            result.duplicates.append(row);
            continue;
        }
        fromFile.insert(key);
        const QStringView monthly = monthlyColumn >= 0 && monthlyColumn < cells
                                        ? CsvText::unguardedCell(source.fields[monthlyColumn])
                                        : QStringView();
        const ImportedValues::Outcome outcome =
            converter.convert(values, monthly, monthlyColumn >= 0 ? header[monthlyColumn] : u"");
        row.changes = outcome.changes.join(u"; "_s);
        if (!outcome.ok())
            converter.emptyUnreadable(values, outcome);
        if (TrimmedView(value(ContractField::CancelDate)).isEmpty()) {
            if (const std::optional<QDate> cancel =
                    DeadlineRules::cancelDate(value(ContractField::NoticeDays).toString(),
                                              value(ContractField::EndDate).toString(), today)) {
                computedCancel = DateText::format(*cancel);
                values[int(ContractField::CancelDate)] = computedCancel;
            }
        }
        if (!outcome.ok()) {
            row.reason = outcome.problems.join(u"; "_s);
            row.lineAnyway = lineOf();
            result.problems.append(std::move(row));
            continue;
        }
        const LawCells law = readLawCells(source.fields, lawColumns, today);
        if (!law.unknownForm.isEmpty()) {
            row.reason =
                u"Vertragsform \"%1\" ist unbekannt"_s.arg(SingleLineCell(law.unknownForm));
            result.problems.append(std::move(row));
            continue;
        }
        for (const QString& change : law.changes)
            row.changes += (row.changes.isEmpty() ? QString() : u"; "_s) + change;
        newRowOf.insert(key, result.lines.size());
        result.lines.append(lineOf());
        result.law.append(law.facts);
        result.added.append(std::move(row));
    }
    return result;
}

QStringList Plan::linesAnyway() const {
    QStringList lines;
    for (const Row& row : problems) {
        if (!row.lineAnyway.isEmpty())
            lines.append(row.lineAnyway);
    }
    return lines;
}

QList<int> Plan::rowsWithoutEmail() const {
    const auto lacksEmail = [](const QString& line) {
        return missingRequiredFields(ContractRecord::fromLine(line, ContractField::Email))
            .contains(u"E-Mail"_s);
    };
    QList<int> rows;
    for (qsizetype i = 0; i < added.size() && i < lines.size(); ++i) {
        if (lacksEmail(lines[i]))
            rows.append(added[i].line);
    }
    for (const Row& row : problems) {
        if (!row.lineAnyway.isEmpty() && lacksEmail(row.lineAnyway))
            rows.append(row.line);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList Plan::summary() const {
    // A terminal gets at most kListedRows rows of each kind, then how many more there are; the
    // reasons quote cells and the header names come from the file, so both are cleaned for it.
    const auto rows = [](const QList<Row>& list) {
        QStringList parts;
        for (qsizetype i = 0; i < list.size() && i < kListedRows; ++i)
            parts.append(
                u"Zeile %1: %2"_s.arg(GermanCount(list[i].line), SingleLineCell(list[i].reason)));
        if (list.size() > kListedRows)
            parts.append(u"… und %1 weitere"_s.arg(GermanCount(list.size() - kListedRows)));
        return parts.join(u"; "_s);
    };
    QStringList cleanColumns;
    for (const QString& column : unknownColumns)
        cleanColumns.append(SingleLineCell(column));
    QStringList lines{u"Neue Verträge: %1"_s.arg(GermanCount(added.size()))};
    lines.append(duplicates.isEmpty() ? u"Übersprungen, weil schon vorhanden: 0"_s
                                      : u"Übersprungen, weil schon vorhanden: %1 (%2)"_s.arg(
                                            GermanCount(duplicates.size()), rows(duplicates)));
    lines.append(problems.isEmpty() ? u"Nicht importiert: 0"_s
                                    : u"Nicht importiert: %1 (%2)"_s.arg(
                                          GermanCount(problems.size()), rows(problems)));
    lines.append(unknownColumns.isEmpty() ? u"Unbekannte Spalten: keine"_s
                                          : u"Unbekannte Spalten, nicht importiert: %1"_s.arg(
                                                cleanColumns.join(u", "_s)));
    return lines;
}

} // namespace CsvExchange
