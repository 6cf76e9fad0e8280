#pragma once

#include <QDialog>

// A fixed-size dialog with the program's gradient background, centred over its owner when shown.
class GradientDialog : public QDialog {
    Q_OBJECT
public:
    GradientDialog(const QString& caption, QSize clientSize, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
