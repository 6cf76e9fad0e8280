#include "widgets/BackgroundWork.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Work shorter than this shows no window.
constexpr int kShowAfterMs = 300;
constexpr int kSteps = 1000;

} // namespace

bool BackgroundWork::run(QWidget* parent, const QString& caption, const QString& label,
                         const std::function<void(Progress&)>& work) {
    Progress progress;
    std::unique_ptr<QThread> thread(QThread::create([&work, &progress] { work(progress); }));

    QProgressDialog window(label, QString(), 0, 0, parent);
    window.setObjectName(u"BackgroundProgress"_s);
    window.setWindowTitle(caption);
    window.setWindowModality(Qt::ApplicationModal);
    window.setAutoReset(false);
    window.setAutoClose(false);
    // The window shows by the timer below, never on its own.
    window.setMinimumDuration(std::numeric_limits<int>::max());
    auto* cancel = new QPushButton(u"Abbrechen"_s, &window);
    cancel->setObjectName(u"ButtonCancel"_s);
    window.setCancelButton(cancel);
    QObject::connect(&window, &QProgressDialog::canceled, &window, [&progress, &window] {
        progress.m_cancelled = true;
        window.setLabelText(u"Wird abgebrochen …"_s);
    });

    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &window, [&window] { window.show(); });
    QTimer update;
    QObject::connect(&update, &QTimer::timeout, &window, [&window, &progress] {
        const qint64 total = progress.m_total;
        if (total <= 0)
            return;
        window.setMaximum(kSteps);
        window.setValue(int(progress.m_done * kSteps / total));
    });

    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    show.start(kShowAfterMs);
    update.start(50);
    loop.exec();
    thread->wait();
    return !progress.m_cancelled;
}
