#pragma once

#include "model/NoticePeriod.h"
#include "widgets/GradientDialog.h"

#include <QDate>

#include <optional>

class HelpViewer;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The notice-period picker: common notice periods in days, a buffer included, and a period in
// months or weeks as the contract states it, turned into days from the contract end.
class NoticePeriodDialog : public GradientDialog {
    Q_OBJECT
  public:
    explicit NoticePeriodDialog(HelpViewer& help, QWidget* parent = nullptr);

    enum Item { OneMonth, ThreeMonths, SixWeeks };
    static int daysOf(int item);
    void selectItem(Item item);

    // Shows the picker modally for a contract ending on `endDate` (invalid when the end cannot
    // be read) whose notice is `currentDays`: the days field starts with those, and the quick
    // choice with the same days is ticked; the days taken over, trimmed, or no value when none
    // were.
    std::optional<QString> showModal(QDate endDate = {}, const QString& currentDays = {});
    // The contract end the period in months or weeks counts back from.
    void setEndDate(QDate endDate) { m_endDate = endDate; }
    // The period in months or weeks as the line shows it.
    NoticePeriod period() const;
    void setPeriod(const NoticePeriod& period);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The controls; tests and automation find them by their object names (the form's
    // names, given beside the members named by role).
    QLineEdit* EditDays;
    QGroupBox* GroupPeriod;
    QSpinBox* SpinPeriod;
    QComboBox* ComboUnit;
    QComboBox* ComboAnchor;
    QLabel* LabelPeriodDays;
    QPushButton* m_applyButton; // Button1, "Übernehmen"
    QPushButton* m_closeButton; // Button2, "Schliessen"
    QPushButton* ButtonPeriod;  // "Tage berechnen"

    void showDaysOfSelection();
    // The days of the period in months or weeks go into the days field.
    void showDaysOfPeriod();

    // Unticks the quick choices: the days came from elsewhere.
    void clearSelection();
    void showCurrentDays();

    QButtonGroup* m_period;
    QDate m_endDate;
    QString m_currentDays;
};
