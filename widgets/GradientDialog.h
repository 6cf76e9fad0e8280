#pragma once

#include <QColor>
#include <QDialog>

// A fixed-size dialog with the program's gradient background, centred over its owner when shown.
class GradientDialog : public QDialog {
    Q_OBJECT
  public:
    GradientDialog(const QString& caption, QSize clientSize, QWidget* parent);

    // The colour at the bottom of the background (a darker grey by default).
    void setGradientBottom(const QColor& bottom) { m_bottom = bottom; }
    // Centre on the screen instead of over the owner.
    void setCentredOnScreen(bool onScreen) { m_onScreen = onScreen; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QColor m_bottom;
    bool m_onScreen = false;
};
