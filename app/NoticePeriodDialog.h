#pragma once

#include "widgets/GradientDialog.h"

#include <optional>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// The notice-period picker: common notice periods in days, a buffer included.
class NoticePeriodDialog : public GradientDialog {
    Q_OBJECT
  public:
    explicit NoticePeriodDialog(QWidget* parent = nullptr);

    enum Item { OneMonth, ThreeMonths, SixWeeks };
    static int daysOf(int item);
    void selectItem(Item item);

    // Shows the picker modally; the days taken over, trimmed, or no value when none were.
    std::optional<QString> ask();

    QLineEdit* EditDays;
    QPushButton* Button1; // "Übernehmen"
    QPushButton* Button2; // "Schliessen"

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showDaysOfSelection();

    QButtonGroup* m_period;
};
