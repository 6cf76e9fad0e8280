#pragma once

#include <QDialog>

// The password gate at program start.
class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);

    // True when the start may go on. Ending the process is the login window's own decision.
    bool passGate(const QString& password);
};
