#pragma once

#include <QDialog>

// The about window with the program's version and notice of rights.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
};
