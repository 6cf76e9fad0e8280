#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

// What a tooltip text reads as on the screen: a text Qt takes for HTML as its layout shows it
// (a picture as U+FFFC), any other as it stands.
inline QString toolTipAsRead(const QString& tip) {
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// The tooltip a user resting the mouse on `pos` of `widget` reads, as toolTipAsRead() gives it.
inline QString toolTipReadAt(QWidget* widget, QPoint pos) {
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    const QString tip = QToolTip::text();
    QToolTip::hideText();
    return toolTipAsRead(tip);
}
