// A month or a year of calls as CSV or HTML bytes, for a file or for stdout.
#pragma once
#include <string>
#include <vector>
#include "calllog/monatsdaten.h"

// UTF-8 with a byte order mark, CR LF, ';' between the fields, a decimal comma:
// Datum;Beginn;Ende;Dauer;Kosten;Gesamt;Modem;Eintrag. An unknown cost is an empty
// field; a field holding ';', '"' or a line break is quoted with its quotes doubled.
std::string csvexport(const std::vector<Tanruf>& anrufe);

// One self-contained UTF-8 page: a heading (titel, UTF-8), a table of the calls and
// their totals.
std::string htmlexport(const std::string& titel, const std::vector<Tanruf>& anrufe);

// "05.03.1996", "09:58:00", an amount with a decimal comma "12,57", a duration of any
// number of hours "27:05:09".
std::string datumtext(const Tanruf& a);
std::string sekundentext(int64_t sekunden);
std::string kommabetrag(double wert);
// One CSV field: a text a spreadsheet would run as a formula stands as text, a field
// holding ';', '"' or a line break is quoted with its quotes doubled.
std::string csvfeld(std::string text);
