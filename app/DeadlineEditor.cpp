#include "app/DeadlineEditor.h"

#include "app/MainWindowControls.h"
#include "app/NoticePeriodDialog.h"
#include "app/TermDialog.h"
#include "book/ContractBook.h"
#include "common/DateText.h"
#include "common/TextHelpers.h"
#include "model/DeadlineRules.h"

#include <QLineEdit>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
const QColor kPassedDateColour(128, 0, 0);
}

DeadlineEditor::DeadlineEditor(const MainWindowControls& ui, ContractBook& data, Seams seams,
                               QWidget* window)
    : m_ui(ui), m_data(data), m_seams(seams), m_window(window) {}

void DeadlineEditor::RecalcCancelDate() {
    const QDate today = m_seams.clock.today();
    const std::optional<QDate> cancel =
        DeadlineRules::cancelDate(m_ui.edit(ContractField::NoticeDays)->text(),
                                  m_ui.edit(ContractField::EndDate)->text(), today);
    if (!cancel) {
        // An empty field leaves the date alone silently; one that was typed and cannot be read
        // is said, so that the old date is not taken for the new one.
        const QString end = TrimText(m_ui.edit(ContractField::EndDate)->text());
        const QString notice = TrimText(m_ui.edit(ContractField::NoticeDays)->text());
        QString problem;
        if (!end.isEmpty() && !DateText::parse(end, today).isValid())
            problem = u"Vertragsende ist kein gültiges Datum – Kündigungstermin nicht neu "
                      "berechnet"_s;
        else if (!notice.isEmpty() && !DeadlineRules::parseDays(notice))
            problem = u"Kündigungsfrist ist keine Zahl von Tagen – Kündigungstermin nicht neu "
                      "berechnet"_s;
        setProblem(problem);
        rememberDeadlineBasis();
        return;
    }
    setProblem({});
    m_ui.edit(ContractField::CancelDate)->setText(DateText::format(*cancel));
    m_cancelDateSource = CancelDateSource::Calculated;
    showCancelDateColour();
    m_data.setModified(true);
    rememberDeadlineBasis();
}

bool DeadlineEditor::cancelDateMadeUp() const {
    return m_cancelDateSource != CancelDateSource::Entered &&
           TrimText(m_ui.edit(ContractField::EndDate)->text()).isEmpty() &&
           !TrimText(m_ui.edit(ContractField::CancelDate)->text()).isEmpty();
}

void DeadlineEditor::dropMadeUpCancelDate() {
    m_ui.edit(ContractField::CancelDate)->clear();
    m_cancelDateSource = CancelDateSource::Entered;
    showCancelDateColour();
}

void DeadlineEditor::setProblem(const QString& problem) {
    if (problem == m_problem)
        return;
    QLineEdit* field = m_ui.edit(ContractField::CancelDate);
    if (m_problem.isEmpty())
        m_cancelDateTip = field->toolTip();
    m_problem = problem;
    field->setStyleSheet(problem.isEmpty() ? QString()
                                           : u"QLineEdit { border: 2px solid #c00000; }"_s);
    field->setToolTip(problem.isEmpty() ? m_cancelDateTip
                                        : problem + u".\nDer angezeigte Termin gehört zu den "
                                                    "vorigen Angaben."_s);
    if (m_problemChanged)
        m_problemChanged();
}

void DeadlineEditor::rememberDeadlineBasis() {
    m_basisEnd = m_ui.edit(ContractField::EndDate)->text();
    m_basisNotice = m_ui.edit(ContractField::NoticeDays)->text();
}

void DeadlineEditor::recalcIfBasisChanged() {
    if (m_ui.edit(ContractField::EndDate)->text() != m_basisEnd ||
        m_ui.edit(ContractField::NoticeDays)->text() != m_basisNotice)
        RecalcCancelDate();
}

void DeadlineEditor::followTyping() {
    // "31.12.20" on the way to "31.12.2027" is a day too: only a four-digit year is followed
    // at once, a short one when the field is left.
    static const QRegularExpression fullYear(u"\\d{4}$"_s);
    const QString end = TrimText(m_ui.edit(ContractField::EndDate)->text());
    if (!fullYear.match(end).hasMatch())
        return;
    if (DeadlineRules::cancelDate(m_ui.edit(ContractField::NoticeDays)->text(), end,
                                  m_seams.clock.today()))
        recalcIfBasisChanged();
}

bool DeadlineEditor::EndYearPassed() {
    const QDate today = m_seams.clock.today();
    m_currentYear = today.year();
    const std::optional<int> endYear =
        DeadlineRules::passedEndYear(m_ui.edit(ContractField::EndDate)->text(), today);
    if (!endYear)
        return false;
    m_endYear = *endYear;
    return true;
}

void DeadlineEditor::yearRolled() {
    m_extended = true;
    RecalcCancelDate();
}

void DeadlineEditor::extendContract(TermDialog& dialog) {
    if (TrimText(m_ui.edit(ContractField::NoticeDays)->text()).isEmpty()) {
        m_seams.dialogs.message(m_window, u"Kalvenor"_s,
                                u"Bitte Kündigungsfrist in Tagen angeben."_s,
                                MessageIcon::Information);
        return;
    }
    QString start = m_ui.edit(ContractField::StartDate)->text();
    if (EndYearPassed())
        start = DeadlineRules::moveYear(start, m_endYear, m_currentYear);
    const std::optional<TermDialog::Term> term = dialog.showModal(start);
    if (!term)
        return;
    m_ui.edit(ContractField::StartDate)->setText(term->start);
    m_ui.edit(ContractField::EndDate)->setText(term->end);
    m_extended = true;
    m_data.setModified(true);
    RecalcCancelDate();
}

void DeadlineEditor::pickNoticePeriod(NoticePeriodDialog& picker) {
    const QDate today = m_seams.clock.today();
    const std::optional<QString> days = picker.showModal(
        DateText::parse(TrimText(m_ui.edit(ContractField::EndDate)->text()), today),
        m_ui.edit(ContractField::NoticeDays)->text());
    if (!days)
        return;
    m_ui.edit(ContractField::NoticeDays)->setText(*days);
    RecalcCancelDate();
}

void DeadlineEditor::showCancelDateColour() {
    QLineEdit* field = m_ui.edit(ContractField::CancelDate);
    const QDate today = m_seams.clock.today();
    const bool passed = DeadlineRules::isPassed(DateText::parse(field->text(), today), today);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, passed ? kPassedDateColour : QColor(Qt::black));
    field->setPalette(palette);
}
