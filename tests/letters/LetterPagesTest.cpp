#include "letters/ui/LetterPages.h"

#include "support/PdfText.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using CancellationLetter::Kind;
using CancellationLetter::Letter;

namespace {

const QDate kToday{2026, 12, 16};
const SenderData kSender{u"Jörg Müller"_s, u"Lindenweg 7"_s, u"24103 Kiel"_s,
                         u"joerg@example.org"_s, u"0431 123456"_s};

Letter letterFor(const ContractRecord& record, Kind kind, const QString& reason = {}) {
    const CancellationLetter::EndDate end = CancellationLetter::endDate(record, kToday);
    return {kSender.returnLine(),
            kSender.letterheadLines(),
            CancellationLetter::recipient(record).lines,
            CancellationLetter::longDate(kToday),
            CancellationLetter::subject(record, kind),
            CancellationLetter::body(record, kind, reason, end, kSender)};
}

const ContractRecord kContract = ContractRecord::fromLine(
    u"Müller & Söhne Energie GmbH;Königstraße 12;;;;Stromversorger;;;80331;München;;;30;;"
    "SW-4711;31.03.2027"_s);

class LetterPagesTest : public ::testing::Test {
  protected:
    QString writePdf(const Letter& letter) {
        QString error;
        const QByteArray bytes = LetterPages::pdf(letter, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        return m_folder.writeFile(u"brief.pdf"_s, bytes);
    }
    // The text of the PDF with every run of white space as one blank, so that sentences can be
    // found whatever the line breaks.
    static QString flatText(const QString& path) { return pdfText(path).simplified(); }

    TempFolder m_folder;
};

// Lines of words: the words on page 1 whose tops lie within `fromMm` and `toMm`.
QStringList wordsBetween(const QVector<PdfWord>& words, double fromMm, double toMm) {
    QStringList found;
    for (const PdfWord& word : words) {
        if (word.page == 1 && word.box.top() >= fromMm && word.box.top() < toMm)
            found.append(word.text);
    }
    return found;
}

TEST_F(LetterPagesTest, RecipientStandsInTheAddressFieldBelowTheReturnLine) {
    const QVector<PdfWord> words = pdfWords(writePdf(letterFor(kContract, Kind::Ordinary)));
    ASSERT_FALSE(words.isEmpty());

    const QRectF field(LetterPages::kAddressLeft, LetterPages::kAddressTop,
                       LetterPages::kAddressWidth, LetterPages::kAddressHeight);
    const double recipientTop = LetterPages::kAddressTop + LetterPages::kNoteZone;
    const QStringList recipient = wordsBetween(words, recipientTop - 0.5, field.bottom());
    EXPECT_EQ(recipient, QStringList({u"Müller"_s, u"&"_s, u"Söhne"_s, u"Energie"_s, u"GmbH"_s,
                                      u"Königstraße"_s, u"12"_s, u"80331"_s, u"München"_s}));
    const QStringList returnLine = wordsBetween(words, field.top(), recipientTop - 0.5);
    EXPECT_EQ(returnLine.join(u' '), u"Jörg Müller · Lindenweg 7 · 24103 Kiel"_s);
    for (const PdfWord& word : words) {
        if (word.box.top() < field.top() - 0.5 || word.box.top() >= field.bottom())
            continue;
        SCOPED_TRACE(word.text.toStdString());
        // Inside the field, written from the text margin at 25 mm.
        EXPECT_TRUE(field.contains(word.box));
        EXPECT_GE(word.box.left(), LetterPages::kTextLeft - 0.3);
    }
    // The return line is small, the recipient in the letter's size.
    const auto heightOf = [&words, &field](const QString& text) {
        for (const PdfWord& word : words)
            if (word.text == text && word.box.top() >= field.top())
                return word.box.height();
        return 0.0;
    };
    EXPECT_LT(heightOf(u"Lindenweg"_s), 0.7 * heightOf(u"Königstraße"_s));
    // The letterhead stays above the field, inside the right margin.
    for (const QString& head : {u"joerg@example.org"_s, u"123456"_s}) {
        bool seen = false;
        for (const PdfWord& word : words) {
            if (word.text != head)
                continue;
            seen = true;
            EXPECT_LT(word.box.bottom(), field.top());
            EXPECT_LE(word.box.right(), LetterPages::kTextRight + 0.3);
        }
        EXPECT_TRUE(seen) << head.toStdString();
    }
}

TEST_F(LetterPagesTest, DateLineSubjectAndBodyFollowTheAddressField) {
    const QString path = writePdf(letterFor(kContract, Kind::Ordinary));
    const QVector<PdfWord> words = pdfWords(path);
    double dateTop = 0, subjectTop = 0, greetingTop = 0;
    for (const PdfWord& word : words) {
        if (word.text == u"Dezember"_s)
            dateTop = word.box.top();
        if (word.text == u"SW-4711"_s && subjectTop == 0)
            subjectTop = word.box.top();
        if (word.text == u"geehrte"_s)
            greetingTop = word.box.top();
        if (word.page == 1 && word.box.top() > 90) {
            SCOPED_TRACE(word.text.toStdString());
            EXPECT_GE(word.box.left(), LetterPages::kTextLeft - 0.3);
            EXPECT_LE(word.box.right(), LetterPages::kTextRight + 0.3);
        }
    }
    EXPECT_GT(dateTop, LetterPages::kAddressTop + LetterPages::kAddressHeight);
    EXPECT_GT(subjectTop, dateTop);
    EXPECT_GT(greetingTop, subjectTop);

    const QString text = flatText(path);
    EXPECT_TRUE(text.contains(u"16. Dezember 2026 Kündigung des Vertrags Nr. SW-4711 Sehr geehrte "
                              "Damen und Herren,"_s))
        << text.toStdString();
}

TEST_F(LetterPagesTest, BothKindsWithAndWithoutEndDate) {
    struct Row {
        const char* name;
        Kind kind;
        const char* end;
        const char* reason;
        QStringList present;
        QStringList absent;
    };
    const QList<Row> rows{
        {"ordinary with end",
         Kind::Ordinary,
         "31.03.2027",
         "",
         {u"Kündigung des Vertrags Nr. SW-4711"_s,
          u"fristgerecht zum 31. März 2027, hilfsweise zum nächstmöglichen Zeitpunkt."_s},
         {u"außerordentlich"_s}},
        {"ordinary without end",
         Kind::Ordinary,
         "",
         "",
         {u"fristgerecht zum nächstmöglichen Zeitpunkt."_s},
         {u"hilfsweise"_s}},
        {"extraordinary with end",
         Kind::Extraordinary,
         "31.03.2027",
         "Preiserhöhung um 12 %",
         {u"Außerordentliche Kündigung des Vertrags Nr. SW-4711"_s,
          u"außerordentlich zum nächstmöglichen Zeitpunkt. Grund: Preiserhöhung um 12 %."_s,
          u"Hilfsweise kündige ich ordentlich fristgerecht zum 31. März 2027, hilfsweise zum "
          "nächstmöglichen Zeitpunkt."_s},
         {u"SW-4711 fristgerecht"_s}},
        {"extraordinary with an unreadable end",
         Kind::Extraordinary,
         "Ende März",
         "",
         {u"Außerordentliche Kündigung"_s},
         {u"Hilfsweise"_s, u"Grund:"_s}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ContractRecord record = kContract;
        record[ContractField::EndDate] = QString::fromUtf8(row.end);
        const QString text =
            flatText(writePdf(letterFor(record, row.kind, QString::fromUtf8(row.reason))));
        for (const QString& part : row.present)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
        for (const QString& part : row.absent)
            EXPECT_FALSE(text.contains(part)) << part.toStdString();
        // Every letter asks for the confirmation, stops the debit and is signed.
        for (const QString& part :
             {u"Bitte bestätigen Sie mir den Eingang dieser Kündigung schriftlich"_s,
              u"Lastschriftmandat widerrufe ich zum Vertragsende"_s,
              u"Mit freundlichen Grüßen Jörg Müller"_s})
            EXPECT_TRUE(text.contains(part)) << part.toStdString();
    }
}

TEST_F(LetterPagesTest, ALongLetterGoesOnToASecondPageWithinTheMargins) {
    Letter letter = letterFor(kContract, Kind::Ordinary);
    QStringList paragraphs;
    for (int i = 1; i <= 40; ++i)
        paragraphs.append(u"Absatz %1 mit etwas Text, der die Seite füllt."_s.arg(i));
    letter.body = paragraphs.join(u"\n\n"_s);
    const QVector<PdfWord> words = pdfWords(writePdf(letter));
    int lastPage = 0;
    bool lastParagraphSeen = false;
    for (const PdfWord& word : words) {
        lastPage = std::max(lastPage, word.page);
        EXPECT_LE(word.box.bottom(), LetterPages::kPageHeight - 20.0 + 0.3)
            << word.text.toStdString();
        if (word.text == u"40"_s)
            lastParagraphSeen = word.page == 2;
    }
    EXPECT_EQ(lastPage, 2);
    EXPECT_TRUE(lastParagraphSeen);
}

TEST_F(LetterPagesTest, FoldAndPunchMarksAreOnTheLeftEdge) {
    const QString path = writePdf(letterFor(kContract, Kind::Ordinary));
    QProcess render;
    render.start(popplerTool(u"pdftoppm"_s),
                 {u"-r"_s, u"254"_s, u"-gray"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
                  u"-singlefile"_s, path, m_folder.path(u"page"_s)});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(m_folder.path(u"page.png"_s));
    ASSERT_FALSE(page.isNull());
    // At 254 dots per inch a millimetre is ten dots.
    const auto darkAround = [&page](double xMm, double yMm) {
        for (int dy = -3; dy <= 3; ++dy) {
            if (qGray(page.pixel(int(xMm * 10), int(yMm * 10) + dy)) < 128)
                return true;
        }
        return false;
    };
    for (const double y : {105.0, 148.5, 210.0}) {
        EXPECT_TRUE(darkAround(5.0, y)) << y;
        EXPECT_FALSE(darkAround(5.0, y + 3.0)) << y;
    }
    EXPECT_FALSE(darkAround(5.0, 180.0));
}

TEST_F(LetterPagesTest, AnAddressTheFieldCannotHoldIsRefused) {
    Letter tooMany = letterFor(kContract, Kind::Ordinary);
    tooMany.recipient = QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s};
    QString error;
    EXPECT_TRUE(LetterPages::pdf(tooMany, &error).isEmpty());
    EXPECT_EQ(error, u"Das Anschriftfeld fasst höchstens 6 Zeilen; der Empfänger hat 7."_s);

    Letter tooWide = letterFor(kContract, Kind::Ordinary);
    tooWide.recipient[1] = u"Hauptstraße 1, Hinterhaus, Seiteneingang links, dritter Stock"_s;
    error.clear();
    EXPECT_TRUE(LetterPages::pdf(tooWide, &error).isEmpty());
    EXPECT_TRUE(error.startsWith(u"Die Empfängerzeile „Hauptstraße 1, Hinterhaus"_s));

    // However long: the measurement holds for a company of a megabyte, and the message quotes
    // only the line's beginning.
    for (const qsizetype length : {184, 20000, 1 << 20}) {
        Letter huge = letterFor(kContract, Kind::Ordinary);
        huge.recipient[0] = QString(length, u'W');
        error.clear();
        EXPECT_TRUE(LetterPages::pdf(huge, &error).isEmpty()) << length;
        EXPECT_TRUE(error.startsWith(u"Die Empfängerzeile „WWW"_s)) << length;
        EXPECT_LT(error.size(), 200) << length;
    }

    Letter six = letterFor(kContract, Kind::Ordinary);
    six.recipient = QStringList{u"z. Hd. Frau Dr. Beispiel"_s,
                                u"Müller & Söhne Energie GmbH"_s,
                                u"Kundenservice"_s,
                                u"Postfach 12 34 56"_s,
                                u"80331 München"_s,
                                u"DEUTSCHLAND"_s};
    error.clear();
    EXPECT_FALSE(LetterPages::pdf(six, &error).isEmpty()) << error.toStdString();
}

} // namespace
