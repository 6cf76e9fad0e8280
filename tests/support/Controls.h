#pragma once

#include <QWidget>

#include <gtest/gtest.h>

// The window an object belongs to: the window of the nearest widget it lies in; a popup menu
// (and its submenus) belong to the window it pops up from.
inline const QWidget* homeWindow(const QObject* object) {
    while (object && !object->isWidgetType())
        object = object->parent();
    const auto* widget = static_cast<const QWidget*>(object);
    while (widget && widget->windowType() == Qt::Popup && widget->parentWidget())
        widget = widget->parentWidget();
    return widget ? widget->window() : nullptr;
}

// A control of a window, found by the object name the program has always given it, as a user's
// automation would find it. Controls of windows opened from this one (its child dialogs) are not
// searched. Fails the test unless exactly one object of that type has the name.
template <typename T> T* control(const QWidget& window, const QString& name) {
    T* found = nullptr;
    int count = 0;
    for (T* child : window.findChildren<T*>(name)) {
        if (homeWindow(child) == &window) {
            found = child;
            ++count;
        }
    }
    if (count != 1)
        ADD_FAILURE() << count << " controls named " << name.toStdString();
    return count == 1 ? found : nullptr;
}

template <typename T> T* control(const QWidget& window, const char* name) {
    return control<T>(window, QString::fromLatin1(name));
}
