#include "usecases/InterruptedSave.h"

#include "common/SafeWrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Only the kinds a save records are kept: a changed yearly cost and an extension.
QJsonObject eventObject(const ContractEvent& event) {
    return {{u"kind"_s, kindCode(event.kind)},
            {u"day"_s, event.day.toString(Qt::ISODate)},
            {u"previousCost"_s, event.previousCost},
            {u"newCost"_s, event.newCost},
            {u"previousEnd"_s, event.previousEnd.toString(Qt::ISODate)},
            {u"newEnd"_s, event.newEnd.toString(Qt::ISODate)},
            {u"note"_s, event.note}};
}

std::optional<ContractEvent> eventOf(const QJsonObject& object) {
    const std::optional<EventKind> kind = kindFromCode(object.value(u"kind"_s).toString());
    if (!kind || (*kind != EventKind::CostChanged && *kind != EventKind::Extended))
        return std::nullopt;
    ContractEvent event;
    event.kind = *kind;
    event.day = QDate::fromString(object.value(u"day"_s).toString(), Qt::ISODate);
    if (!event.day.isValid())
        return std::nullopt;
    event.previousCost = object.value(u"previousCost"_s).toString();
    event.newCost = object.value(u"newCost"_s).toString();
    event.previousEnd = QDate::fromString(object.value(u"previousEnd"_s).toString(), Qt::ISODate);
    event.newEnd = QDate::fromString(object.value(u"newEnd"_s).toString(), Qt::ISODate);
    event.note = object.value(u"note"_s).toString();
    return event;
}

} // namespace

InterruptedSave::InterruptedSave(const QString& stateFolder, const QString& dataDir) {
    // One file per data folder, named by its canonical path (as the history's state files are).
    QString canonical = QFileInfo(dataDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QDir(dataDir).absolutePath());
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex();
    m_path =
        QDir(stateFolder).filePath(u"save-%1.pending"_s.arg(QString::fromLatin1(hash.left(16))));
}

FileResult InterruptedSave::keep(const Pending& pending) const {
    if (const FileResult folder = makeOwnerFolders(QFileInfo(m_path).absolutePath()); !folder)
        return folder;
    QJsonArray events;
    for (const ContractEvent& event : pending.events)
        events.append(eventObject(event));
    const QJsonObject object{
        {u"before"_s, pending.before}, {u"after"_s, pending.after}, {u"events"_s, events}};
    return writeFileSafely(m_path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

InterruptedSave::Found InterruptedSave::find() const {
    Found found;
    const FileBytes read = readFileBytes(m_path);
    if (!read.exists)
        return found;
    found.unreadable = true;
    if (!read.result)
        return found;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return found;
    const QJsonObject object = document.object();
    Pending pending;
    pending.before = object.value(u"before"_s).toString();
    pending.after = object.value(u"after"_s).toString();
    for (const QJsonValue& value : object.value(u"events"_s).toArray()) {
        const std::optional<ContractEvent> event = eventOf(value.toObject());
        if (!event)
            return found;
        pending.events.append(*event);
    }
    if (pending.after.isEmpty())
        return found;
    found.unreadable = false;
    found.pending = std::move(pending);
    return found;
}

FileResult InterruptedSave::clear() const {
    if (!QFileInfo::exists(m_path) || QFile::remove(m_path))
        return FileResult::success();
    return FileResult::failure(
        u"Die Datei \"%1\" lässt sich nicht entfernen."_s.arg(QDir::toNativeSeparators(m_path)));
}
