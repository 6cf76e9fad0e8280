#pragma once

#include <QString>
#include <QStringView>

#include <array>

// Positions of the fields in a line of the contract file.
enum class ContractField {
    Company,
    Street,
    Email,
    StartDate,
    CancelDate,
    ContractType,
    Country,
    Web,
    PostCode,
    City,
    Phone,
    Fax,
    NoticeDays,
    YearlyCost,
    ContractNo,
    EndDate,
    ExtraInfo,
    ExtraLabel,
};

// One contract: 18 text fields, stored as one ';'-separated line.
struct ContractRecord {
    static constexpr int FieldCount = 18;
    // Fields 0 to 16 stand in edit fields; field 17 is the caption of the extra-info field.
    static constexpr int EditFieldCount = 17;

    std::array<QString, FieldCount> fields;

    QString& operator[](ContractField f) { return fields[static_cast<int>(f)]; }
    const QString& operator[](ContractField f) const { return fields[static_cast<int>(f)]; }

    // Positions the line lacks stay empty; fields behind the last position are dropped.
    static ContractRecord fromLine(QStringView line);
    // Fields 0 to 16 trimmed, the caption as it stands. A field that holds ';' or begins with
    // '"' is written in quotes (inner quotes doubled), so it reads back unchanged; a line break
    // inside a field, which the line format cannot hold, becomes a space.
    QString toLine() const;
    // Appends one field to a line as toLine() stores it; `trim` for fields 0 to 16.
    static void appendField(QString& line, QStringView value, bool trim);
};
