#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include <type_traits>

// A control of a window, found by the object name the program has always given it, as a user's
// automation would find it. Controls of windows opened from this one (its child dialogs) are not
// searched; its own popup menus, timers and actions are. Fails the test unless exactly one
// object of that type has the name.
template <typename T> T* control(const QWidget& window, const char* name) {
    T* found = nullptr;
    int count = 0;
    for (T* child : window.findChildren<T*>(QString::fromLatin1(name))) {
        if constexpr (std::is_base_of_v<QWidget, T>) {
            const QWidget* home = child->isWindow() && child->parentWidget()
                                      ? child->parentWidget()->window()
                                      : child->window();
            if (home != &window)
                continue;
        }
        found = child;
        ++count;
    }
    if (count != 1)
        ADD_FAILURE() << count << " controls named " << name;
    return count == 1 ? found : nullptr;
}
