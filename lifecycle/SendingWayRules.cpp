#include "lifecycle/SendingWayRules.h"

#include "common/TextHelpers.h"
#include "law/CancellationRules.h"
#include "lifecycle/CancellationCourse.h"

using namespace Qt::StringLiterals;

namespace ContractLife {

bool receivedWhenSent(SendingWay way) {
    return way == SendingWay::Button;
}

QDate presumedReceipt(SendingWay way, QDate day) {
    return receivedWhenSent(way) ? day : day.addDays(ContractLaw::kBufferDays);
}

QDate assessmentDay(SendingWay way, QDate day) {
    return receivedWhenSent(way) ? day.addDays(-ContractLaw::kBufferDays) : day;
}

QDate earliestEndWhenSent(const ContractRecord& record, const ContractLaw::Facts& facts, QDate day,
                          SendingWay way) {
    const ContractLaw::Assessment law = ContractLaw::assess(record, facts, assessmentDay(way, day));
    return law.earliest ? law.earliest->earliestEnd : QDate();
}

int confirmationWait(SendingWay way, bool energySpecial) {
    if (receivedWhenSent(way))
        return 1;
    return kConfirmationDays + (energySpecial ? kEnergyConfirmationExtraDays : 0);
}

QString sendingAdvice(SendingWay way) {
    switch (way) {
    case SendingWay::Button:
        return u"Kündigungsbutton: Der Anbieter muss die Kündigung sofort in Textform bestätigen – "
               "mit Inhalt, Datum und Uhrzeit des Eingangs und dem Vertragsende; sie gilt als "
               "gleich nach dem Absenden zugegangen (§312k Abs. 4 BGB)."_s;
    case SendingWay::Email:
        return u"E-Mail: zählt wie ein Brief. Die Antwort des Anbieters aufbewahren – sie belegt "
               "den Zugang."_s;
    case SendingWay::Registered:
        return u"Einwurf-Einschreiben: Sendungsnummer notieren und den Auslieferungsbeleg "
               "anfordern – der Sendungsstatus allein beweist den Zugang nicht "
               "(BAG, 30.01.2025, 2 AZR 68/24)."_s;
    case SendingWay::Fax:
        return u"Fax: Der Sendebericht mit „OK“ beweist den Zugang nicht (BGH, 21.07.2011, "
               "IX ZR 148/10) – eine Bestätigung des Anbieters erbitten."_s;
    case SendingWay::Letter:
    case SendingWay::InPerson:
    case SendingWay::None:
        break;
    }
    return {};
}

QString keepingAdvice(SendingWay way) {
    switch (way) {
    case SendingWay::Button:
        return u"Per Kündigungsbutton gekündigt: die Bestätigung muss sofort kommen "
               "(§312k Abs. 4 BGB)."_s;
    case SendingWay::Email:
        return u"Per E-Mail gekündigt: die Antwort des Anbieters aufbewahren."_s;
    case SendingWay::Registered:
        return u"Per Einschreiben gekündigt: den Auslieferungsbeleg aufbewahren – der "
               "Sendungsstatus allein beweist den Zugang nicht."_s;
    case SendingWay::Fax:
        return u"Per Fax gekündigt: der Sendebericht allein beweist den Zugang nicht."_s;
    case SendingWay::Letter:
    case SendingWay::InPerson:
    case SendingWay::None:
        break;
    }
    return {};
}

const QList<QString>& signedLetterKeywords() {
    static const QList<QString> words{u"mietvertrag"_s,       u"miete"_s,
                                      u"wohnung"_s,           u"arbeitsvertrag"_s,
                                      u"arbeitsverhältnis"_s, u"anstellung"_s};
    return words;
}

bool needsSignedLetter(const QString& contractType) {
    const QString type = TrimText(contractType).toLower();
    for (const QString& word : signedLetterKeywords()) {
        if (type.contains(word))
            return true;
    }
    return false;
}

QString signedLetterNote() {
    return u"Miet- und Arbeitsverträge kündigt nur ein eigenhändig unterschriebener Brief "
           "(§568 Abs. 1, §623 BGB) – E-Mail, Fax oder Kündigungsbutton genügen nicht."_s;
}

} // namespace ContractLife
