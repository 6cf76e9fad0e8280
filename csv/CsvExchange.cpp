#include "csv/CsvExchange.h"

#include "common/DateText.h"
#include "common/SafeWrite.h"
#include "common/TextHelpers.h"
#include "model/ContractRecord.h"
#include "model/DeadlineRules.h"
#include "model/FieldCaptions.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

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
            {ContractField::YearlyCost,
             {u"Kosten/Jahr"_s, u"Kosten pro Jahr"_s, u"Jahresbeitrag"_s, u"Jahreskosten"_s}},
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

// "2026-12-31", as spreadsheets write dates, in the program's form; other text as it stands.
QString programDate(const QString& text) {
    static const QRegularExpression iso(u"^(\\d{4})-(\\d{2})-(\\d{2})$"_s);
    const QString trimmed = TrimText(text);
    const QRegularExpressionMatch match = iso.match(trimmed);
    if (!match.hasMatch())
        return text;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    return date.isValid() ? DateText::format(date) : text;
}

QString pairKey(const QString& company, const QString& contractNo) {
    return TrimText(company) + u'\x1f' + TrimText(contractNo);
}

} // namespace

namespace CsvExchange {

QByteArray exportContracts(const LineStore& lines) {
    QStringList header;
    for (int f = 0; f < ContractRecord::FieldCount; ++f)
        header.append(fieldCaption(ContractField(f)));
    QByteArray bytes = "\xEF\xBB\xBF" + CsvText::row(header);
    bytes.reserve(bytes.size() + lines.count() * 200);
    QStringList fields;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const ContractRecord record = ContractRecord::fromLine(lines.line(i));
        fields = QStringList(record.fields.begin(), record.fields.end());
        bytes += CsvText::row(fields);
    }
    return bytes;
}

ReadFile readBytes(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {std::nullopt, u"Die Datei ist leer."_s};
    const std::optional<QString> text = CsvText::decode(bytes);
    if (!text)
        return {std::nullopt, u"Die Datei lässt sich nicht als Text lesen."_s};
    CsvText::Parsed parsed = CsvText::parse(*text, CsvText::delimiterOf(*text));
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

Plan plan(const CsvText::Table& table, const LineStore& existing, QDate today) {
    Plan result;
    const QStringList& header = table.records.first().fields;
    QList<std::optional<ContractField>> columns;
    QSet<int> mapped;
    for (const QString& name : header) {
        const auto known = knownHeaders().constFind(headerKey(name));
        if (known == knownHeaders().cend() || mapped.contains(int(*known))) {
            columns.append(std::nullopt);
            if (!TrimText(name).isEmpty())
                result.unknownColumns.append(known == knownHeaders().cend()
                                                 ? name
                                                 : u"%1 (doppelt)"_s.arg(name));
            continue;
        }
        mapped.insert(int(*known));
        columns.append(*known);
    }
    if (!mapped.contains(int(ContractField::Company))) {
        result.error = u"Die Datei hat keine Spalte für das Unternehmen (zum Beispiel "
                       "\"Unternehmen\", \"Firma\" oder \"Anbieter\"). Es wird nichts importiert."_s;
        return result;
    }
    const bool hasCancelDate = mapped.contains(int(ContractField::CancelDate));

    QSet<QString> known;
    known.reserve(existing.count() + table.records.size());
    QStringList fields;
    for (qsizetype i = 0; i < existing.count(); ++i) {
        SplitText(u';', existing.line(i), fields, qsizetype(ContractField::ContractNo) + 1);
        known.insert(pairKey(fields.value(qsizetype(ContractField::Company)),
                             fields.value(qsizetype(ContractField::ContractNo))));
    }
    QSet<QString> fromFile;

    for (qsizetype r = 1; r < table.records.size(); ++r) {
        const CsvText::Record& source = table.records[r];
        ContractRecord record;
        for (qsizetype c = 0; c < columns.size() && c < source.fields.size(); ++c) {
            if (columns[c])
                record[*columns[c]] = source.fields[c];
        }
        for (ContractField date :
             {ContractField::StartDate, ContractField::EndDate, ContractField::CancelDate})
            record[date] = programDate(record[date]);
        Plan::Row row{source.line, TrimText(record[ContractField::Company]),
                      TrimText(record[ContractField::ContractNo]),
                      TrimText(record[ContractField::ContractType]), QString()};

        if (source.fields.size() > header.size()) {
            row.reason = u"mehr Zellen (%1) als Spalten (%2)"_s.arg(source.fields.size())
                             .arg(header.size());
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
            result.duplicates.append(row);
            continue;
        }
        fromFile.insert(key);
        if (!hasCancelDate || TrimText(record[ContractField::CancelDate]).isEmpty()) {
            if (const std::optional<QDate> cancel = DeadlineRules::cancelDate(
                    record[ContractField::NoticeDays], record[ContractField::EndDate], today))
                record[ContractField::CancelDate] = DateText::format(*cancel);
        }
        result.lines.append(record.toLine());
        result.added.append(row);
    }
    return result;
}

QStringList Plan::summary() const {
    const auto rows = [](const QList<Row>& list) {
        QStringList parts;
        for (const Row& row : list)
            parts.append(u"Zeile %1: %2"_s.arg(row.line).arg(row.reason));
        return parts.join(u"; "_s);
    };
    QStringList lines{u"Neue Verträge: %1"_s.arg(added.size())};
    lines.append(duplicates.isEmpty()
                     ? u"Übersprungen, weil schon vorhanden: 0"_s
                     : u"Übersprungen, weil schon vorhanden: %1 (%2)"_s.arg(duplicates.size())
                           .arg(rows(duplicates)));
    lines.append(problems.isEmpty() ? u"Nicht importiert: 0"_s
                                    : u"Nicht importiert: %1 (%2)"_s.arg(problems.size())
                                          .arg(rows(problems)));
    lines.append(unknownColumns.isEmpty()
                     ? u"Unbekannte Spalten: keine"_s
                     : u"Unbekannte Spalten, nicht importiert: %1"_s.arg(
                           unknownColumns.join(u", "_s)));
    return lines;
}

} // namespace CsvExchange
