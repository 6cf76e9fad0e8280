#pragma once

#include <QDialog>

// The settings window.
class TFormIni : public QDialog {
    Q_OBJECT
public:
    explicit TFormIni(QWidget* parent = nullptr);
};
