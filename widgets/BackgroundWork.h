#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Work that takes long (planning the import of a million rows) runs on a worker thread while a
// modal progress window shows how far it got and offers "Abbrechen"; the window stays
// responsive. The window appears only when the work takes longer than a moment.
class BackgroundWork {
  public:
    // What the work sees: it reports its progress and learns whether to stop.
    class Progress {
      public:
        // False once the user asked to stop.
        bool report(qint64 done, qint64 total) {
            m_done = done;
            m_total = total;
            return !m_cancelled;
        }
        bool cancelled() const { return m_cancelled; }

      private:
        friend class BackgroundWork;
        std::atomic<qint64> m_done{0};
        std::atomic<qint64> m_total{0};
        std::atomic<bool> m_cancelled{false};
    };

    // Runs `work` and returns once it has ended; false when the user cancelled it.
    static bool run(QWidget* parent, const QString& caption, const QString& label,
                    const std::function<void(Progress&)>& work);
};
