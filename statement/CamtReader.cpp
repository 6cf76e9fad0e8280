#include "statement/CamtReader.h"

#include <QXmlStreamReader>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kNamespacePrefix = u"urn:iso:std:iso:20022:tech:xsd:camt.053."_s;

enum class Version { V02, V04, V08 };

// What a transaction detail says for itself; what it leaves out comes from its entry.
struct Detail {
    std::optional<qint64> cents;
    std::optional<bool> credit;
    QString creditorName, debtorName;
    QString creditorIban, debtorIban;
    QString creditorId;
    QString mandate, endToEnd;
    QString text;
};

struct Entry {
    std::optional<qint64> cents;
    bool credit = false;
    bool reversal = false;
    QString status;
    QDate booked, valued;
    QString bankReference;
    QList<Detail> details;
};

class Parser {
  public:
    explicit Parser(const QByteArray& bytes) : m_xml(bytes) {}

    CamtReader::Result run() {
        CamtReader::Result result;
        while (!m_xml.atEnd() && !m_xml.hasError()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD) {
                result.error = u"Die Datei enthält eine Dokumenttyp-Definition (DTD); ein "
                               u"Kontoauszug hat keine."_s;
                return result;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (!m_rootSeen) {
                m_rootSeen = true;
                const QString ns = m_xml.namespaceUri().toString();
                if (m_xml.name() != u"Document" || !ns.startsWith(kNamespacePrefix)) {
                    result.error = u"Die Datei ist kein Kontoauszug im Format camt.053."_s;
                    return result;
                }
                result.isCamt = true;
                const QString version = ns.mid(kNamespacePrefix.size());
                if (version == u"001.02"_s)
                    m_version = Version::V02;
                else if (version == u"001.04"_s)
                    m_version = Version::V04;
                else if (version == u"001.08"_s)
                    m_version = Version::V08;
                else {
                    result.error =
                        u"camt.053-Version %1 wird nicht unterstützt"_s.arg(version.left(20));
                    return result;
                }
                continue;
            }
            if (m_xml.name() == u"Ntry")
                takeEntry(readEntry(), result);
        }
        if (m_xml.hasError()) {
            result.error = u"Die XML-Datei ist fehlerhaft (Zeile %1): %2"_s.arg(
                QString::number(m_xml.lineNumber()), m_xml.errorString().left(200));
            result.bookings.clear();
        } else if (!m_rootSeen) {
            result.error = u"Die Datei ist kein Kontoauszug im Format camt.053."_s;
        }
        return result;
    }

  private:
    QString text() {
        return BookingText::field(m_xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    // Reads the children of the current element, handing each child's name to `handle`, which
    // must read or skip that child.
    template <typename Handle> void children(Handle handle) {
        while (m_xml.readNextStartElement())
            handle(m_xml.name());
    }
    void skip() { m_xml.skipCurrentElement(); }

    std::optional<qint64> amount() {
        return BookingText::parseAmount(m_xml.readElementText(), u'.');
    }

    QDate day() {
        QDate found;
        children([&](QStringView name) {
            if (name == u"Dt")
                found = BookingText::parseDay(m_xml.readElementText());
            else if (name == u"DtTm")
                found = BookingText::parseDay(m_xml.readElementText().left(10));
            else
                skip();
        });
        return found;
    }

    Entry readEntry() {
        Entry entry;
        children([&](QStringView name) {
            if (name == u"Amt")
                entry.cents = amount();
            else if (name == u"CdtDbtInd")
                entry.credit = m_xml.readElementText().trimmed() == u"CRDT"_s;
            else if (name == u"RvslInd")
                entry.reversal = m_xml.readElementText().trimmed() == u"true"_s;
            else if (name == u"Sts")
                // 001.02/04 hold the code as text, 001.08 in <Cd>.
                entry.status = text();
            else if (name == u"BookgDt")
                entry.booked = day();
            else if (name == u"ValDt")
                entry.valued = day();
            else if (name == u"AcctSvcrRef")
                entry.bankReference = text();
            else if (name == u"NtryDtls")
                children([&](QStringView inner) {
                    if (inner == u"TxDtls")
                        entry.details.append(readDetail());
                    else
                        skip();
                });
            else
                skip();
        });
        return entry;
    }

    Detail readDetail() {
        Detail detail;
        children([&](QStringView name) {
            if (name == u"Refs")
                children([&](QStringView ref) {
                    if (ref == u"EndToEndId")
                        detail.endToEnd = BookingText::reference(m_xml.readElementText());
                    else if (ref == u"MndtId")
                        detail.mandate = BookingText::reference(m_xml.readElementText());
                    else
                        skip();
                });
            else if (name == u"Amt")
                detail.cents = amount();
            else if (name == u"AmtDtls")
                children([&](QStringView kind) {
                    if (kind == u"TxAmt" && !detail.cents)
                        children([&](QStringView inner) {
                            if (inner == u"Amt")
                                detail.cents = amount();
                            else
                                skip();
                        });
                    else
                        skip();
                });
            else if (name == u"CdtDbtInd")
                detail.credit = m_xml.readElementText().trimmed() == u"CRDT"_s;
            else if (name == u"RltdPties")
                readParties(detail);
            else if (name == u"RmtInf")
                children([&](QStringView inner) {
                    if (inner == u"Ustrd" && detail.text.size() < BookingText::kMaxField)
                        // Banks cut a long text into pieces: they are joined as they stand.
                        detail.text =
                            (detail.text + m_xml.readElementText()).left(BookingText::kMaxField);
                    else
                        skip();
                });
            else
                skip();
        });
        detail.text = detail.text.trimmed();
        return detail;
    }

    void readParties(Detail& detail) {
        children([&](QStringView name) {
            if (name == u"Cdtr")
                readParty(detail.creditorName, &detail.creditorId);
            else if (name == u"Dbtr")
                readParty(detail.debtorName, nullptr);
            else if (name == u"CdtrAcct")
                detail.creditorIban = iban();
            else if (name == u"DbtrAcct")
                detail.debtorIban = iban();
            else
                skip();
        });
    }

    // A party: its name and identification directly (001.02/04) or inside <Pty> (001.08).
    void readParty(QString& partyName, QString* creditorId) {
        children([&](QStringView name) {
            if (name == u"Nm")
                partyName = text();
            else if (name == u"Pty" && m_version == Version::V08)
                readParty(partyName, creditorId);
            else if (name == u"Id" && creditorId)
                readCreditorId(*creditorId);
            else
                skip();
        });
    }

    // Id/PrvtId/Othr with the scheme SEPA: the creditor id of a direct debit.
    void readCreditorId(QString& creditorId) {
        children([&](QStringView name) {
            if (name != u"PrvtId") {
                skip();
                return;
            }
            children([&](QStringView inner) {
                if (inner != u"Othr") {
                    skip();
                    return;
                }
                QString id, scheme;
                children([&](QStringView field) {
                    if (field == u"Id")
                        id = text();
                    else if (field == u"SchmeNm")
                        scheme = text(); // <Prtry>SEPA</Prtry>
                    else
                        skip();
                });
                if (scheme == u"SEPA"_s && !id.isEmpty())
                    creditorId = id;
            });
        });
    }

    QString iban() {
        QString found;
        children([&](QStringView name) {
            if (name == u"Id")
                children([&](QStringView inner) {
                    if (inner == u"IBAN")
                        found = text();
                    else
                        skip();
                });
            else
                skip();
        });
        return found;
    }

    static void takeEntry(const Entry& entry, CamtReader::Result& result) {
        if (entry.status != u"BOOK"_s) {
            ++result.notBooked;
            return;
        }
        const QList<Detail> details =
            entry.details.isEmpty() ? QList<Detail>{Detail{}} : entry.details;
        for (const Detail& detail : details) {
            Booking booking;
            booking.day = entry.booked.isValid() ? entry.booked : entry.valued;
            const bool credit = detail.credit.value_or(entry.credit);
            booking.direction = credit ? Booking::Direction::Credit : Booking::Direction::Debit;
            booking.cents = detail.cents          ? *detail.cents
                            : details.size() == 1 ? entry.cents.value_or(0)
                                                  : 0;
            booking.reversal = entry.reversal;
            booking.name = credit ? detail.debtorName : detail.creditorName;
            booking.iban = credit ? detail.debtorIban : detail.creditorIban;
            booking.creditorId = detail.creditorId;
            booking.mandate = detail.mandate;
            booking.endToEnd = detail.endToEnd;
            booking.bankReference = entry.bankReference;
            booking.text = detail.text;
            result.bookings.append(booking);
        }
    }

    QXmlStreamReader m_xml;
    Version m_version = Version::V02;
    bool m_rootSeen = false;
};

} // namespace

namespace CamtReader {

bool looksLikeXml(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    view = view.trimmed();
    return view.startsWith('<');
}

Result read(const QByteArray& bytes) {
    return Parser(bytes).run();
}

} // namespace CamtReader
