#include "model/ContractEvent.h"

using namespace Qt::StringLiterals;

namespace ContractLife {

QString sentKind() {
    return u"Kündigung versendet"_s;
}
QString confirmedKind() {
    return u"Kündigungsbestätigung erhalten"_s;
}
QString refusedKind() {
    return u"Kündigung abgelehnt / zurückgenommen"_s;
}
QString endedKind() {
    return u"Vertrag beendet"_s;
}
QString costChangedKind() {
    return u"Jahreskosten geändert"_s;
}
QString extendedKind() {
    return u"Vertrag verlängert"_s;
}
QString letterKind() {
    return u"Kündigungsschreiben erstellt"_s;
}

QStringList stateKinds() {
    return {sentKind(), confirmedKind(), refusedKind(), endedKind()};
}

QStringList courseKinds() {
    return stateKinds() << costChangedKind();
}

QStringList recordableKinds() {
    return {sentKind(), confirmedKind(), refusedKind(), endedKind()};
}

QStringList sendingWays() {
    return {u"Brief"_s,     u"Einschreiben"_s, u"Fax"_s, u"E-Mail"_s, u"Online-Kündigungsbutton"_s,
            u"Persönlich"_s};
}

} // namespace ContractLife
