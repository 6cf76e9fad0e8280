#pragma once

#include <QDialog>

// The search prompt shared by the main window, the contract list and the documents.
class TFormFrage : public QDialog {
    Q_OBJECT
public:
    explicit TFormFrage(QWidget* parent = nullptr);
};
