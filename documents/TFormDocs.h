#pragma once

#include <QDialog>

// The documents linked to one contract.
class TFormDocs : public QDialog {
    Q_OBJECT
public:
    explicit TFormDocs(QWidget* parent = nullptr);
};
