#include "law/ContractForm.h"

#include "common/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace ContractLaw {

const QList<Form>& allForms() {
    static const QList<Form> forms{Form::Subscription, Form::Telecom,       Form::Insurance,
                                   Form::BasicSupply,  Form::EnergySpecial, Form::Individual};
    return forms;
}

QString formText(Form form) {
    switch (form) {
    case Form::Subscription:
        return u"Abo/Dienstleistung mit AGB"_s;
    case Form::Telecom:
        return u"Telekommunikation"_s;
    case Form::Insurance:
        return u"Versicherung"_s;
    case Form::BasicSupply:
        return u"Strom/Gas Grundversorgung"_s;
    case Form::EnergySpecial:
        return u"Strom/Gas Sondervertrag"_s;
    case Form::Individual:
        return u"Individuell vereinbart / Sonstiges"_s;
    }
    return {};
}

std::optional<Form> formFromText(const QString& text) {
    const QString trimmed = TrimText(text);
    for (Form form : allForms()) {
        if (formText(form) == trimmed)
            return form;
    }
    return std::nullopt;
}

const QList<FormKeyword>& formKeywords() {
    // Specific words before general ones: "Handyversicherung" is an insurance, "Grundversorgung
    // Strom" basic supply, "Kabel-TV" telecom.
    static const QList<FormKeyword> table{
        {u"grundversorgung"_s, Form::BasicSupply},
        {u"versicherung"_s, Form::Insurance},
        {u"haftpflicht"_s, Form::Insurance},
        {u"hausrat"_s, Form::Insurance},
        {u"kasko"_s, Form::Insurance},
        {u"rechtsschutz"_s, Form::Insurance},
        {u"police"_s, Form::Insurance},
        {u"dsl"_s, Form::Telecom},
        {u"internet"_s, Form::Telecom},
        {u"glasfaser"_s, Form::Telecom},
        {u"festnetz"_s, Form::Telecom},
        {u"telefon"_s, Form::Telecom},
        {u"mobilfunk"_s, Form::Telecom},
        {u"handy"_s, Form::Telecom},
        {u"kabel"_s, Form::Telecom},
        {u"strom"_s, Form::EnergySpecial},
        {u"gas"_s, Form::EnergySpecial},
        {u"energie"_s, Form::EnergySpecial},
        {u"fitness"_s, Form::Subscription},
        {u"studio"_s, Form::Subscription},
        {u"zeitschrift"_s, Form::Subscription},
        {u"zeitung"_s, Form::Subscription},
        {u"magazin"_s, Form::Subscription},
        {u"abo"_s, Form::Subscription},
        {u"streaming"_s, Form::Subscription},
        {u"mitglied"_s, Form::Subscription},
        {u"club"_s, Form::Subscription},
        {u"software"_s, Form::Subscription},
        {u"cloud"_s, Form::Subscription},
    };
    return table;
}

std::optional<Form> suggestedForm(const QString& contractType) {
    const QString type = TrimText(contractType).toLower();
    if (type.isEmpty())
        return std::nullopt;
    for (const FormKeyword& keyword : formKeywords()) {
        if (type.contains(keyword.word))
            return keyword.form;
    }
    return std::nullopt;
}

} // namespace ContractLaw
