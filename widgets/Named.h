#pragma once

#include <QString>

// A new control with its object name, which tests and the help find it by.
template <typename W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}
