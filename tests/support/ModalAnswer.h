#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace ModalAnswers {

// The answers still waiting for their window.
inline QList<QPointer<QTimer>>& pending() {
    static QList<QPointer<QTimer>> timers;
    return timers;
}

inline void stop(QTimer* poll) {
    pending().removeAll(poll);
    poll->stop();
    poll->deleteLater();
}

// Fails the test for every answer whose window never opened, and stops their timers, so that
// none of them acts in a later test.
inline void expectNonePending() {
    for (const QPointer<QTimer>& poll : pending()) {
        if (poll) {
            ADD_FAILURE() << "a modal window the test meant to answer never opened";
            poll->stop();
            poll->deleteLater();
        }
    }
    pending().clear();
}

} // namespace ModalAnswers

// Acts on the next modal window of type T once it is shown, as a user would: the callback
// types and clicks in the real dialog. Call before the action that opens it. A window that does
// not come within `timeoutMs` fails the test.
template <typename T> void whenModalShown(std::function<void(T*)> act, int timeoutMs = 20000) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QElapsedTimer waiting;
    waiting.start();
    QObject::connect(poll, &QTimer::timeout, [poll, act, waiting, timeoutMs] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            ModalAnswers::stop(poll);
            if (!QTest::qWaitForWindowExposed(dialog)) // laid out, as a user would see it
                qWarning("the dialog was not shown in time");
            act(dialog);
        } else if (waiting.hasExpired(timeoutMs)) {
            ModalAnswers::stop(poll);
            ADD_FAILURE() << "the modal window the test waited for never opened";
        }
    });
    ModalAnswers::pending().append(poll);
    poll->start();
}
