// The call log as the windows see it: the month files of the application's data folder,
// their records and table, the sums, the printout's table, the export, the analysis of a
// year and the comparison under another tariff.
#pragma once
#include <vector>

#include "anwendung/anwendung.h"
#include "calllog/auswertung.h"
#include "calllog/druck.h"
#include "calllog/export.h"
#include "calllog/monatsdaten.h"
#include "calllog/protokoll.h"
#include "calllog/protokollansicht.h"
#include "calllog/protokolltabelle.h"
#include "calllog/vergleich.h"

// The month files of the data folder, newest first; none without a data folder.
std::vector<Tmonat> protokollmonate(const Tanwendung& anwendung);
// The month of the list that took the call logged last; nullptr for none of them.
const Tmonat* letztermonat(const Tanwendung& anwendung, const std::vector<Tmonat>& monate);
