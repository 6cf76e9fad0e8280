#include "statement/StatementFile.h"

#include "csv/CsvText.h"
#include "statement/CamtReader.h"
#include "statement/Mt940Reader.h"

#include "backup/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>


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

// Takes an entry's bytes up to a limit: an entry larger than it fails to be read whatever the
// archive claims of its size.
class CappedBuffer : public QIODevice {
  public:
    explicit CappedBuffer(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    QByteArray bytes;

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (length > m_room)
            return -1;
        m_room -= length;
        bytes.append(data, qsizetype(length));
        return length;
    }

  private:
    qint64 m_room;
};

// The XML entries of a ZIP, through the backup's archive module; read in memory, nothing is
// unpacked to disk, at most kMaxBytes in all.
StatementFile::Result readZip(const QString& path, const QString& name) {
    StatementFile::Result result;
    result.format = StatementFile::Format::CamtZip;
    const std::unique_ptr<ZipUnpacker> archive = ZipUnpacker::make();
    if (!archive->open(path)) {
        result.error = failed(name, u"Das ZIP-Archiv ist beschädigt."_s);
        return result;
    }
    qint64 room = StatementFile::kMaxBytes;
    int xmlFiles = 0;
    const qint64 count = archive->count();
    for (qint64 index = 0; index < count; ++index) {
        const ZipUnpacker::Entry entry = archive->entry(index);
        if (!entry.readable || isTrickyName(entry.name) || entry.symlink) {
            result.error = failed(name, u"Das ZIP-Archiv enthält den unzulässigen Namen „%1“."_s.arg(
                                            entry.name.left(80)));
            break;
        }
        if (!entry.name.endsWith(u".xml"_s, Qt::CaseInsensitive))
            continue;
        CappedBuffer content(room);
        if (!archive->read(index, content)) {
            result.error = failed(name, content.bytes.size() >= room
                                            ? u"Das ZIP-Archiv ist entpackt zu groß."_s
                                            : u"Der Eintrag „%1“ ist beschädigt."_s.arg(
                                                  entry.name.left(80)));
            break;
        }
        room -= content.bytes.size();
        const CamtReader::Result read = CamtReader::read(content.bytes);
        if (!read.error.isEmpty() || !read.isCamt) {
            result.error = u"„%1“, Eintrag „%2“: %3"_s.arg(
                name, entry.name.left(80),
                read.error.isEmpty() ? u"Die Datei ist kein Kontoauszug im Format camt.053."_s
                                     : read.error);
            break;
        }
        ++xmlFiles;
        result.bookings += read.bookings;
        result.notBooked += read.notBooked;
    }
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
    if (isZip(bytes))
        return readZip(path, name);
    return readBytes(bytes, name, assigned);
}

Result readBytes(const QByteArray& bytes, const QString& name, const ColumnsOfHeader& assigned) {
    Result result;
    if (isZip(bytes)) {
        // The archive module reads files: the bytes go into a private temporary one.
        QTemporaryFile file;
        if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
            result.error = failed(name, file.errorString());
            return result;
        }
        return readZip(file.fileName(), name);
    }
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
