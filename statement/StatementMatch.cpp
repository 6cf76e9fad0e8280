#include "statement/StatementMatch.h"

#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Legal forms, as words after punctuation is left out ("e. V." becomes "e v").
const QSet<QString>& legalForms() {
    static const QSet<QString> forms{
        u"gmbh"_s, u"ag"_s, u"se"_s,   u"kg"_s, u"kgaa"_s, u"ohg"_s, u"ug"_s,
        u"mbh"_s,  u"co"_s, u"ev"_s,   u"eg"_s, u"gbr"_s,  u"ltd"_s, u"inc"_s,
        u"ab"_s,   u"sa"_s, u"sarl"_s, u"bv"_s, u"plc"_s,  u"llc"_s, u"haftungsbeschränkt"_s};
    return forms;
}

QString mandateKey(const QString& creditorId, const QString& mandate) {
    return creditorId.toUpper() + u'\x1f' + mandate;
}

} // namespace

namespace StatementMatch {

QString normalisedName(QStringView name) {
    QString plain;
    plain.reserve(name.size());
    for (QChar c : name)
        plain += c.isLetterOrNumber() ? c.toLower() : (c == u'.' || c == u'\'' ? QChar() : u' ');
    plain.remove(QChar());
    QStringList words = plain.split(u' ', Qt::SkipEmptyParts);
    // "e. V." and "e.V." both end as "ev"; as two words "e v".
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == u"e"_s && words[i + 1] == u"v"_s) {
            words[i] = u"ev"_s;
            words.removeAt(i + 1);
        }
    }
    words.removeIf([](const QString& word) { return legalForms().contains(word); });
    return words.join(u' ');
}

bool namesCompany(QStringView payee, QStringView company) {
    if (company.isEmpty() || payee.size() < company.size())
        return false;
    for (qsizetype at = payee.indexOf(company); at >= 0; at = payee.indexOf(company, at + 1)) {
        const qsizetype end = at + company.size();
        if ((at == 0 || payee[at - 1] == u' ') && (end == payee.size() || payee[end] == u' '))
            return true;
    }
    return false;
}

bool containsToken(QStringView text, QStringView token) {
    if (token.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(token, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(token, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + token.size();
        if ((at == 0 || !text[at - 1].isLetterOrNumber()) &&
            (end == text.size() || !text[end].isLetterOrNumber()))
            return true;
    }
    return false;
}

QList<int> fittingRhythms(qint64 cents, qint64 yearly) {
    QList<std::pair<double, int>> fits;
    if (yearly <= 0 || cents <= 0)
        return {};
    for (int perYear : {12, 4, 2, 1}) {
        const double instalment = double(yearly) / perYear;
        const double off = std::abs(double(cents) - instalment) / instalment;
        if (off <= kAmountTolerance)
            fits.append({off, perYear});
    }
    std::sort(fits.begin(), fits.end());
    QList<int> rhythms;
    for (const auto& fit : fits)
        rhythms.append(fit.second);
    return rhythms;
}

Matcher::Matcher(QList<Contract> contracts) : m_contracts(std::move(contracts)) {
    m_normalised.reserve(m_contracts.size());
    for (qsizetype i = 0; i < m_contracts.size(); ++i) {
        const Contract& contract = m_contracts[i];
        m_normalised.append(normalisedName(contract.company));
        if (!contract.creditorId.isEmpty() && !contract.mandate.isEmpty())
            m_byMandate[mandateKey(contract.creditorId, contract.mandate)].append(i);
        const QString& name = m_normalised.last();
        if (!name.isEmpty())
            m_byFirstWord[name.section(u' ', 0, 0)].append(i);
    }
}

QList<qsizetype> Matcher::byCompany(const QString& payee) const {
    QList<qsizetype> found;
    for (QStringView word : QStringView(payee).split(u' ', Qt::SkipEmptyParts)) {
        const auto it = m_byFirstWord.constFind(word.toString());
        if (it == m_byFirstWord.cend())
            continue;
        for (qsizetype index : *it) {
            if (!found.contains(index) && namesCompany(payee, m_normalised[index]))
                found.append(index);
        }
    }
    return found;
}

Match Matcher::match(const Booking& booking) const {
    Match match;
    const auto decide = [&match](Rule rule, const QList<qsizetype>& fits, Level level) {
        match.rule = rule;
        if (fits.size() == 1) {
            match.level = level;
            match.contract = fits.first();
        } else {
            match.level = Level::Ambiguous;
            match.candidates = fits;
        }
        return match;
    };
    if (!booking.creditorId.isEmpty() && !booking.mandate.isEmpty()) {
        const auto it = m_byMandate.constFind(mandateKey(booking.creditorId, booking.mandate));
        if (it != m_byMandate.cend())
            return decide(Rule::Mandate, *it, Level::Certain);
    }
    const QList<qsizetype> companies = byCompany(normalisedName(booking.name));
    if (companies.isEmpty())
        return match;
    QList<qsizetype> byNumber;
    for (qsizetype index : companies) {
        const QString number = m_contracts[index].contractNo.trimmed();
        if (number.size() >= 4 && containsToken(booking.text, number))
            byNumber.append(index);
    }
    if (!byNumber.isEmpty())
        return decide(Rule::Number, byNumber, Level::Certain);
    QList<qsizetype> byAmount;
    int rhythm = 0;
    for (qsizetype index : companies) {
        const QList<int> rhythms =
            fittingRhythms(booking.cents, m_contracts[index].yearlyCents.value_or(0));
        if (!rhythms.isEmpty()) {
            byAmount.append(index);
            rhythm = rhythms.first();
        }
    }
    if (!byAmount.isEmpty()) {
        decide(Rule::CompanyAndAmount, byAmount, Level::Uncertain);
        match.instalmentsPerYear = byAmount.size() == 1 ? rhythm : 0;
        return match;
    }
    return decide(Rule::CompanyOnly, companies, Level::Uncertain);
}

} // namespace StatementMatch
