// The command-line jobs of the week map: a call's cost at every hour of a week with the
// cheapest starts (--woche), and every destination ranked at one moment (--billigste).
#pragma once
#include <optional>
#include <string>

#include "cli/befehlszeile.h"

// The reason the options do not fit the job, or nullopt. --woche takes --zone or
// --eintrag, --ab and --halbstunden; --billigste only --zeitpunkt.
Tergebnis wochenoptionenpruefen(const Tbefehl& befehl);

// --woche: rows the days of the week, columns the hours (the half hours with
// --halbstunden), amounts in DM; a holiday's name after its row; then the cheapest start
// in the next 24 hours and 7 days from jetzt. UTF-8.
Tauftragsergebnis wochenauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, const Tzeitpunkt& jetzt);

// --billigste: every phone book entry and every built-in zone of the tariff in force, by
// cost at the moment (jetzt when none is given), cheapest first, with the difference to
// the cheapest; then the zones of the other tariff without a rank.
Tauftragsergebnis billigsteauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, const Tzeitpunkt& jetzt);
