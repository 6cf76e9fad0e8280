#pragma once

#include <QDialog>

// The contract-term dialog of a contract extension.
class TFormKosten : public QDialog {
    Q_OBJECT
public:
    explicit TFormKosten(QWidget* parent = nullptr);
};
