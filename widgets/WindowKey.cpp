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

QAction* addHelpKey(QWidget* window, HelpViewer& help, HelpTopic topic) {
    return addWindowKey(window, QKeySequence(Qt::Key_F1),
                        [&help, topic, window] { help.ShowHelpTopic(topic, window); });
}
