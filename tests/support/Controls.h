#pragma once

#include <QWidget>

#include <gtest/gtest.h>

// A control of a window, found by the object name the program has always given it, as a user's
// automation would find it. Windows opened from this one (its child dialogs) are not searched.
// Fails the test unless exactly one control of that type has the name.
template <typename T> T* control(const QWidget& window, const char* name) {
    T* found = nullptr;
    int count = 0;
    for (T* child : window.findChildren<T*>(QString::fromLatin1(name))) {
        if (child->window() == &window || child->window() == window.window()) {
            found = child;
            ++count;
        }
    }
    if (count != 1)
        ADD_FAILURE() << count << " controls named " << name;
    return count == 1 ? found : nullptr;
}
