#pragma once

#include "letters/CancellationLetter.h"

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

// The letter on A4 paper after DIN 5008 form B: the letterhead in the top 45 mm, the address
// field 45 mm from the top and 20 mm from the left (85 × 45 mm; the small return line at the
// foot of its upper 17.7 mm, the recipient in the 27.3 mm below, written from 25 mm), fold marks
// at 105 and 210 mm and the punch mark at 148.5 mm, the text between 25 mm left and 20 mm right.
namespace LetterPages {

// Lengths on the page in millimetres.
constexpr double kPageWidth = 210.0;
constexpr double kPageHeight = 297.0;
constexpr double kAddressLeft = 20.0;
constexpr double kAddressTop = 45.0;
constexpr double kAddressWidth = 85.0;
constexpr double kAddressHeight = 45.0;
constexpr double kNoteZone = 17.7; // the return line and notes, above the recipient
constexpr double kTextLeft = 25.0;
constexpr double kTextRight = kPageWidth - 20.0;
constexpr int kRecipientLines = 6;

// Why the recipient block cannot stand in the address field (too many or too long lines);
// empty when it fits.
QString addressProblem(const CancellationLetter::Letter& letter);

// Paints the letter on `device`, whose pages are set to A4 without margins first. False with
// `error` set when the address does not fit or the device cannot be painted on.
bool paint(QPagedPaintDevice& device, const CancellationLetter::Letter& letter, QString* error);
// The letter as a PDF file's bytes, made in memory; empty with `error` set on failure.
QByteArray pdf(const CancellationLetter::Letter& letter, QString* error);
// The letter on a printer set up by the print dialog; positions count from the paper's edge.
bool print(QPrinter& printer, const CancellationLetter::Letter& letter, QString* error);

} // namespace LetterPages
