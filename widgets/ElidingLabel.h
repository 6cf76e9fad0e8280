#pragma once

#include <QLabel>

// A one-line label whose text, when it is too long for the label, is shown cut (at the end or in
// the middle) and whole in the tooltip, above the label's own tooltip. `text()` stays whole.
class ElidingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidingLabel(const QString& text = QString(), QWidget* parent = nullptr);

    void setElideMode(Qt::TextElideMode mode);
    // True when the label shows less than its whole text.
    bool isElided() const;
    // The text as painted.
    QString shownText() const;
    // While it elides, the label asks for no more room than a short text takes, so that a long
    // text can never widen its window.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    Qt::TextElideMode m_mode = Qt::ElideNone;
};
