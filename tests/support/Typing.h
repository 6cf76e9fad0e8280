#pragma once

#include <QString>

class QWidget;

// Types text into a widget key by key. Qt Test knows keys for ASCII only; other characters
// arrive as typed text, as from a keyboard layout that has them.
void typeText(QWidget* widget, const QString& text);
