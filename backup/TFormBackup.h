#pragma once

#include <QDialog>

// The backup window.
class TFormBackup : public QDialog {
    Q_OBJECT
  public:
    explicit TFormBackup(QWidget* parent = nullptr);
};
