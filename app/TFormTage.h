#pragma once

#include <QDialog>

// The notice-period picker.
class TFormTage : public QDialog {
    Q_OBJECT
public:
    explicit TFormTage(QWidget* parent = nullptr);
};
