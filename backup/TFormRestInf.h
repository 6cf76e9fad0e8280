#pragma once

#include <QDialog>

// The notice shown after a restore.
class TFormRestInf : public QDialog {
    Q_OBJECT
  public:
    explicit TFormRestInf(QWidget* parent = nullptr);
};
