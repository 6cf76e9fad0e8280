#pragma once

#include <QList>
#include <QString>

#include <optional>

// What kind of contract the law sees: it decides which cancellation rules apply.
namespace ContractLaw {

enum class Form {
    Subscription,  // "Abo/Dienstleistung mit AGB"
    Telecom,       // "Telekommunikation"
    Insurance,     // "Versicherung"
    BasicSupply,   // "Strom/Gas Grundversorgung"
    EnergySpecial, // "Strom/Gas Sondervertrag"
    Individual,    // "Individuell vereinbart / Sonstiges"
};

// Every form, in the order the Vertragsakte offers them.
const QList<Form>& allForms();
QString formText(Form form);
// The form with exactly this text (blanks around it ignored); none for any other text.
std::optional<Form> formFromText(const QString& text);

// A word that, found in a contract's type, suggests its form. The table is searched in order:
// the first entry whose word the type contains (letter case ignored) wins.
struct FormKeyword {
    QString word;
    Form form;
};
const QList<FormKeyword>& formKeywords();
// The form the contract's type suggests; none when no word of the table matches.
std::optional<Form> suggestedForm(const QString& contractType);

} // namespace ContractLaw
