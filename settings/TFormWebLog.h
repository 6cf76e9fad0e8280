#pragma once

#include <QDialog>

// The web-login window of a provider's site.
class TFormWebLog : public QDialog {
    Q_OBJECT
public:
    explicit TFormWebLog(QWidget* parent = nullptr);
};
