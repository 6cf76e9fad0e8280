#include "statement/StatementFile.h"

#include "csv/CsvText.h"
#include "statement/CamtReader.h"
#include "statement/Mt940Reader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <zip.h>

using namespace Qt::StringLiterals;

namespace {

QString notAStatement(const QString& name) {
    return u"„%1“ ist kein Kontoauszug: Kalvenor liest camt.053 (XML oder ZIP), MT940 und die "
           u"CSV-Exporte der Banken."_s.arg(name);
}

QString failed(const QString& name, const QString& reason) {
    return u"„%1“ kann nicht gelesen werden: %2"_s.arg(name, reason);
}

bool isZip(const QByteArray& bytes) {
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

// An entry name that could point outside a folder if unpacked: such an archive is no bank's.
bool isTrickyName(const QString& name) {
    if (name.startsWith(u'/') || name.startsWith(u'\\') || name.contains(u':'))
        return true;
    const QStringList parts = QString(name).replace(u'\\', u'/').split(u'/');
    return parts.contains(u".."_s);
}

// The XML entries of a ZIP, read in memory (nothing is unpacked to disk), at most kMaxBytes in
// all whatever the archive claims.
StatementFile::Result readZip(const QByteArray& bytes, const QString& name) {
    StatementFile::Result result;
    result.format = StatementFile::Format::CamtZip;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        result.error = failed(name, u"Das ZIP-Archiv ist beschädigt."_s);
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);
    qint64 total = 0;
    int xmlFiles = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count && result.error.isEmpty(); ++index) {
        const char* raw = zip_get_name(archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        const QString entryName = raw ? QString::fromUtf8(raw) : QString();
        if (isTrickyName(entryName)) {
            result.error = failed(
                name,
                u"Das ZIP-Archiv enthält den unzulässigen Namen „%1“."_s.arg(entryName.left(80)));
            break;
        }
        if (!entryName.endsWith(u".xml"_s, Qt::CaseInsensitive))
            continue;
        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(index), 0);
        QByteArray content;
        bool ok = entry != nullptr;
        char chunk[65536];
        while (ok) {
            const zip_int64_t n = zip_fread(entry, chunk, sizeof chunk);
            if (n == 0)
                break;
            total += n;
            ok = n > 0 && total <= StatementFile::kMaxBytes;
            if (ok)
                content.append(chunk, qsizetype(n));
        }
        if (entry)
            zip_fclose(entry);
        if (!ok) {
            result.error =
                failed(name, total > StatementFile::kMaxBytes
                                 ? u"Das ZIP-Archiv ist entpackt zu groß."_s
                                 : u"Der Eintrag „%1“ ist beschädigt."_s.arg(entryName.left(80)));
            break;
        }
        const CamtReader::Result read = CamtReader::read(content);
        if (!read.error.isEmpty()) {
            result.error = u"„%1“, Eintrag „%2“: %3"_s.arg(name, entryName.left(80), read.error);
            break;
        }
        ++xmlFiles;
        result.bookings += read.bookings;
        result.notBooked += read.notBooked;
    }
    zip_discard(archive);
    if (result.error.isEmpty() && xmlFiles == 0)
        result.error = notAStatement(name);
    if (!result.error.isEmpty())
        result.bookings.clear();
    return result;
}

} // namespace

namespace StatementFile {

Result read(const QString& path, const ColumnsOfHeader& assigned) {
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    Result result;
    if (!info.isFile()) {
        result.error = failed(name, u"Das ist keine Datei."_s);
        return result;
    }
    if (info.size() > kMaxBytes) {
        result.error = failed(name, u"Die Datei ist zu groß für einen Kontoauszug."_s);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = failed(name, file.errorString());
        return result;
    }
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) {
        result.error = failed(name, u"Die Datei ist zu groß für einen Kontoauszug."_s);
        return result;
    }
    return readBytes(bytes, name, assigned);
}

Result readBytes(const QByteArray& bytes, const QString& name, const ColumnsOfHeader& assigned) {
    Result result;
    if (isZip(bytes))
        return readZip(bytes, name);
    if (CamtReader::looksLikeXml(bytes)) {
        const CamtReader::Result read = CamtReader::read(bytes);
        result.format = Format::Camt;
        if (!read.isCamt && read.error.isEmpty())
            result.error = notAStatement(name);
        else if (!read.error.isEmpty())
            result.error = u"„%1“: %2"_s.arg(name, read.error);
        else {
            result.bookings = read.bookings;
            result.notBooked = read.notBooked;
        }
        return result;
    }
    const std::optional<QString> text = CsvText::decode(bytes);
    if (!text || text->contains(QChar(0))) {
        result.error = notAStatement(name);
        return result;
    }
    if (Mt940Reader::looksLikeMt940(*text)) {
        const Mt940Reader::Result read = Mt940Reader::read(*text);
        result.format = Format::Mt940;
        if (!read.error.isEmpty())
            result.error = u"„%1“: %2"_s.arg(name, read.error);
        else
            result.bookings = read.bookings;
        return result;
    }
    QString error;
    std::optional<BankCsv::Table> table = BankCsv::table(bytes, error);
    // A CSV has at least a header and one booking, each of several columns.
    const auto hasColumns = [](const CsvText::Record& record) { return record.fields.size() >= 3; };
    if (!table ||
        std::count_if(table->table.records.cbegin(), table->table.records.cend(), hasColumns) < 2) {
        result.error = notAStatement(name);
        return result;
    }
    if (const std::optional<BankCsv::Layout> layout = BankCsv::recognise(*table)) {
        result = readCsv(*table, layout->columns, name);
        result.layout = layout->name;
        return result;
    }
    if (assigned) {
        if (const std::optional<BankCsv::Columns> columns = assigned(BankCsv::headerKey(*table));
            columns && columns->isComplete())
            return readCsv(*table, *columns, name);
    }
    result.format = Format::Csv;
    result.unassigned = std::move(table);
    return result;
}

Result readCsv(const BankCsv::Table& table, const BankCsv::Columns& columns, const QString& name) {
    Result result;
    result.format = Format::Csv;
    const BankCsv::Result read = BankCsv::read(table, columns);
    if (!read.error.isEmpty()) {
        result.error = u"„%1“: %2"_s.arg(name, read.error);
        return result;
    }
    result.bookings = read.bookings;
    result.notBooked = read.notBooked;
    return result;
}

} // namespace StatementFile
