#pragma once

#include <QAbstractItemModel>
#include <QStringList>
#include <QVector>

// The texts a list shows, row by row in its order, every column.
inline QVector<QStringList> shownRows(const QAbstractItemModel& model) {
    QVector<QStringList> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells.append(model.index(r, c).data().toString());
        rows.append(cells);
    }
    return rows;
}
