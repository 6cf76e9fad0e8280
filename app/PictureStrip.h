#pragma once

#include <QStringList>
#include <QWidget>

#include <array>

class Desktop;
class QLabel;
class QTimer;

// The strip of three pictures at the left of the main window. They take turns every
// 20 seconds; a click opens the picture's link in the browser.
class PictureStrip : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kIntervalMs = 20000;

    PictureStrip(Desktop& desktop, QStringList links, QWidget* parent);

    // 0, 1 or 2: the picture shown.
    int current() const { return m_current; }
    QLabel* picture(int index) const { return m_pictures[index]; }
    const QTimer* timer() const { return m_timer; }

    // Shows the next picture; the timer calls it.
    void advance();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    Desktop& m_desktop;
    QStringList m_links;
    std::array<QLabel*, 3> m_pictures{};
    QTimer* m_timer;
    int m_current = 0;
};

// The links behind the pictures, as the build was configured.
QStringList defaultPictureLinks();
