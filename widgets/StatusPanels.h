#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

// A status bar of fixed-width text panels, as the program's windows use them. A text too long
// for its panel is cut in the middle and shown whole as a tooltip. The last panel takes the
// rest of the bar; or, given its own row (setLastOnOwnRow), the whole width below the others,
// with room for that many lines of wrapped text.
class StatusPanels : public QWidget {
    Q_OBJECT
  public:
    struct Panel {
        int width;
        Qt::Alignment alignment;
        QString text;
    };

    explicit StatusPanels(QVector<Panel> panels, QWidget* parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    QString text(int panel) const;
    void setText(int panel, const QString& text);
    // The text as the panel shows it at its present width: cut in the middle when too long
    // (an own row wraps it first, and cuts only what its lines cannot hold).
    QString shownText(int panel) const;
    QSize sizeHint() const override;

    // Puts the last panel on a row of its own below the others.
    void setLastOnOwnRow(int lines);
    // The height of the row of panels, and of the last panel's own row (0 without one).
    int panelRowHeight() const;
    int ownRowHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // Where a panel stands in the widget.
    QRect panelRect(int panel) const;
    bool onOwnRow(int panel) const;
    QString fittedText(int panel, const QRect& cell) const;

    QVector<Panel> m_panels;
    int m_ownRowLines = 0;
};
