#pragma once

#include <QString>
#include <QStringList>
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

    // Positions the line lacks stay empty; fields behind the last position are dropped. A reader
    // that needs only the first fields names the `last` one it needs: the fields after it are
    // not cut from the line and stay empty.
    static ContractRecord fromLine(QStringView line,
                                   ContractField last = ContractField::ExtraLabel);
    // Fields 0 to 16 trimmed, the caption as it stands. A field that holds ';' or begins with
    // '"' is written in quotes (inner quotes doubled), so it reads back unchanged; a line break
    // inside a field, which the line format cannot hold, becomes a space.
    QString toLine() const;
    // Appends one field to a line as toLine() stores it; `trim` for fields 0 to 16.
    static void appendField(QString& line, QStringView value, bool trim);

    class FieldViews;
};

// The first fields of a contract line, up to `last`, as fromLine() reads them: views into the
// line where no field is quoted (nothing is copied, for readers that go through many lines),
// else into the unquoted fields kept here. Positions the line lacks, and those after `last`,
// read as empty. The line must outlive the views.
class ContractRecord::FieldViews {
  public:
    FieldViews(QStringView line, ContractField last);
    FieldViews(const FieldViews&) = delete;
    FieldViews& operator=(const FieldViews&) = delete;

    QStringView operator[](ContractField f) const { return m_fields[static_cast<int>(f)]; }
    int count() const { return m_count; }

  private:
    std::array<QStringView, FieldCount> m_fields{};
    int m_count = 0;
    QStringList m_unquoted;
};
