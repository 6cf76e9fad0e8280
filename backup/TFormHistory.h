#pragma once

#include <QDialog>

// The history of backup runs.
class TFormHistory : public QDialog {
    Q_OBJECT
  public:
    explicit TFormHistory(QWidget* parent = nullptr);
};
