#pragma once

#include <QKeySequence>

#include <functional>

class QAction;
class QWidget;

// A key the window serves itself, before the focused control sees it.
QAction* addWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> action = {});
