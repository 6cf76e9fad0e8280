#include "widgets/WindowKey.h"

#include <QAction>
#include <QWidget>

QAction* addWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> action) {
    auto* shortcut = new QAction(window);
    shortcut->setShortcut(key);
    shortcut->setShortcutContext(Qt::WindowShortcut);
    if (action)
        QObject::connect(shortcut, &QAction::triggered, window, std::move(action));
    window->addAction(shortcut);
    return shortcut;
}
