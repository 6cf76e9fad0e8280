#include "model/FieldCaptions.h"

using namespace Qt::StringLiterals;

QString fieldCaption(ContractField field) {
    switch (field) {
    case ContractField::Company:
        return u"Unternehmen*"_s;
    case ContractField::Street:
        return u"Strasse/Hausnr."_s;
    case ContractField::Email:
        return u"Email"_s;
    case ContractField::StartDate:
        return u"Vertragsbeginn*"_s;
    case ContractField::CancelDate:
        return u"Kündigungstermin"_s;
    case ContractField::ContractType:
        return u"Vertragsart*"_s;
    case ContractField::Country:
        return u"Land"_s;
    case ContractField::Web:
        return u"Web"_s;
    case ContractField::PostCode:
        return u"PLZ"_s;
    case ContractField::City:
        return u"Ort"_s;
    case ContractField::Phone:
        return u"Telefon"_s;
    case ContractField::Fax:
        return u"Fax"_s;
    case ContractField::NoticeDays:
        return u"Kündigungsfrist (Tage)*"_s;
    case ContractField::YearlyCost:
        return u"Kosten/Jahr €"_s;
    case ContractField::ContractNo:
        return u"Vertrags-/Kundennummer*"_s;
    case ContractField::EndDate:
        return u"Vertragsende"_s;
    case ContractField::ExtraInfo:
        return u"Zusatzinfo"_s;
    case ContractField::ExtraLabel:
        return u"Beschriftung Zusatzinfo"_s;
    }
    return {};
}
