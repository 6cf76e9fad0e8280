#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

// A status bar of fixed-width text panels, as the program's windows use them. A text too long
// for its panel is cut in the middle and shown whole as a tooltip.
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
    // The text as the panel shows it at its present width: cut in the middle when too long.
    QString shownText(int panel) const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int panelWidth(int panel, int left) const;

    QVector<Panel> m_panels;
};
