#pragma once

#include <QDialog>

// The list of all or of the due contracts.
class TFormAppListe : public QDialog {
    Q_OBJECT
public:
    explicit TFormAppListe(QWidget* parent = nullptr);
};
