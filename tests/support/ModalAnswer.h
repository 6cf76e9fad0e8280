#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

// Acts on the next modal window of type T once it is shown, as a user would: the callback
// types and clicks in the real dialog. Call before the action that opens it.
template <typename T> void whenModalShown(std::function<void(T*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            dialog && dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
            if (!QTest::qWaitForWindowExposed(dialog)) // laid out, as a user would see it
                qWarning("the dialog was not shown in time");
            act(dialog);
        }
    });
    poll->start();
}
