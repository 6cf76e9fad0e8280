#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

// The Alt+letter keys of a window as a keyboard user meets them: each may lead to one control
// only, and a label's '&' must mark a key (a label without a buddy shows it as it is).
namespace Mnemonics {

// The marked letter of a text ("&Datum" → 'd'); none for "&&" or no '&'.
inline QChar keyOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// A control counts while it is not hidden itself; the pages of a tab widget count all.
inline bool present(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    }
    return true;
}

// What is wrong with the window's keys: "Alt+B: A, B" for a key that two controls share, and
// "'&' shown: text" for a label whose '&' marks nothing.
inline QStringList problems(const QWidget& window) {
    QHash<QChar, QStringList> owners;
    QStringList found;
    const auto add = [&](const QString& text) {
        if (const QChar key = keyOf(text); !key.isNull())
            owners[key].append(text);
    };
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (child->window() != &window || !present(child, &window))
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(child)) {
            add(button->text());
        } else if (const auto* label = qobject_cast<const QLabel*>(child)) {
            if (label->textFormat() == Qt::PlainText)
                continue;
            if (!keyOf(label->text()).isNull() && !label->buddy())
                found.append(QStringLiteral("'&' shown: ") + label->text());
            else
                add(label->text());
        } else if (const auto* box = qobject_cast<const QGroupBox*>(child)) {
            add(box->title());
        } else if (const auto* tabs = qobject_cast<const QTabBar*>(child)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
        }
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (it->size() > 1)
            found.append(QStringLiteral("Alt+") + it.key().toUpper() + QStringLiteral(": ") +
                         it->join(QStringLiteral(", ")));
    }
    found.sort();
    return found;
}

} // namespace Mnemonics
