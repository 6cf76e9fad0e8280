#pragma once

#include "common/FileResult.h"

#include <QString>
#include <QStringList>

class ExtrasSettings;

// The user as the sender of letters, kept in the extras file. Values are kept exactly as typed.
struct SenderData {
    QString name;
    QString street; // street and number
    QString town;   // post code and town
    QString email;  // optional
    QString phone;  // optional

    static SenderData read(const ExtrasSettings& extras);
    FileResult write(ExtrasSettings& extras) const;

    // Name, street and town: what a letter cannot go without. The names of those missing.
    QStringList missing() const;
    // The small line above the recipient: "Max Muster · Hauptstr. 1 · 12345 Ort".
    QString returnLine() const;
    // The letterhead: name, street, town, then mail and phone where given.
    QStringList letterheadLines() const;
};
