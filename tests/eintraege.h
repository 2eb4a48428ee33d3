// Phone book entries as the tests write them: a number, a remark and a tariff, the
// tariff given or copied from a Telekom preset.
#pragma once
#include <string>

#include "phonebook/telefonbuch.h"
#include "tariff/telekomtarif.h"

inline Tbucheintrag testeintrag(const std::string& nummer, const std::string& bemerkung,
                                const Tnummertarif& tarif = {})
{
    Tbucheintrag e;
    e.setznummer(nummer);
    e.setzbemerkung(bemerkung);
    e.setztarif(tarif);
    return e;
}

// A preset's tariff: 1 City, 2 R50, 4 Fern, 11 a 0190 number ...
inline Tnummertarif vorgabetarif(int vorgabe)
{
    Tnummertarif t;
    telekomtarif(t, vorgabe);
    return t;
}
