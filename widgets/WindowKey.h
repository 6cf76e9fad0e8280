#pragma once

#include "platform/HelpViewer.h"

#include <QKeySequence>

#include <functional>

class QAction;
class QWidget;

// A key the window serves itself, before the focused control sees it.
QAction* addWindowKey(QWidget* window, const QKeySequence& key, std::function<void()> action = {});
// F1 in `window` opens the help at the window's own section.
QAction* addHelpKey(QWidget* window, HelpViewer& help, HelpTopic topic);
