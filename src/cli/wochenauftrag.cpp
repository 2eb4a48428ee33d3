/*
 * Turns a parsed --woche or --billigste command into finished text and an exit code.
 * wochenoptionenpruefen must have accepted the command before wochenauftrag runs, which without a
 * zone reads the entry's name unchecked. Both jobs take the duration from gespraechsangabe,
 * collect their cells as strings while noting the greatest width, and only then join them into
 * padded lines. The week job prices one destination from a Monday on; the other ranks many at one
 * moment.
 */
#include "cli/wochenauftrag.h"

#include "cli/anbieterauftrag.h"

#include <cstdio>

#include "phonebook/telefonbuch.h"
#include "tariff/tarif.h"
#include "util/datei.h"
#include "woche/wochenkarte.h"

namespace fs = std::filesystem;

namespace {

const std::string anfuehrung = "\xE2\x80\x9E", abfuehrung = "\xE2\x80\x9C";

// The phone book of the data folder; fehltok: a missing book is an empty one.
Twert<Ttelefonbuch> buchlesen(const Tprogrammpfade& pfade, bool fehltok)
{
    const fs::path datei = pfade.telefonbuchdatei();
    Ttelefonbuch buch;
    const Tergebnis gelesen = buch.buchladen(datei);
    // A missing file is a failed load too, so it must be told apart before the general test;
    // otherwise --billigste would fail for a user without a phone book instead of ranking the
    // zones.
    if (fehlt(gelesen)) {
        if (fehltok)
            return buch;
        return Tergebnis::fehler(datei.string() + ": kein Telefonbuch");
    }
    if (!gelesen)
        return gelesen.davor(datei.string() + ": ");
    return buch;
}


}  // namespace

// Gives the first conflict found, or a default Tergebnis when the options fit. The --woche branch
// returns in each case, so the tests after it concern the other jobs alone.
Tergebnis wochenoptionenpruefen(const Tbefehl& b)
{
    if (b.auftrag == Tauftrag::woche) {
        if (!b.tarif.empty())
            return Tergebnis::fehler("--tarif gilt nicht mit --woche; der Tarif folgt der Uhrzeit");
        if (b.zeitpunkt)
            return Tergebnis::fehler("--zeitpunkt gilt nicht mit --woche; die Woche w\xC3\xA4hlt --ab");
        if (!b.zone.empty() && b.eintrag)
            return Tergebnis::fehler("--zone oder --eintrag, nicht beides");
        // With the test before it this leaves exactly one of zone and entry, which lets
        // wochenauftrag dereference eintrag whenever zone is empty.
        if (b.zone.empty() && !b.eintrag)
            return Tergebnis::fehler("--woche braucht --zone oder --eintrag");
        return {};
    }
    if (b.ab || b.halbstunden)
        return Tergebnis::fehler("--ab und --halbstunden gelten nur mit --woche");
    if (b.auftrag == Tauftrag::billigste && (!b.zone.empty() || !b.tarif.empty() || b.eintrag))
        return Tergebnis::fehler("--billigste vergleicht alle Zonen und Eintr\xC3\xA4ge; --zone, --tarif und --eintrag gelten nicht");
    return {};
}

Tauftragsergebnis wochenauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, const Tzeitpunkt& jetzt)
{
    const Twert<Tgespraechsangabe> angabe = gespraechsangabe(befehl, jetzt);
    if (!angabe)
        return auftragsfehler(angabe.ergebnis());
    const Tdauer dauer = angabe->dauer;
    Tagnummer tag = tagvon(jetzt);
    if (befehl.ab) {
        const auto z = zeitpunktlesen(*befehl.ab + " 00:00");
        if (!z)
            return gebrauchsfehler("ung\xC3\xBCltiger Tag " + *befehl.ab + " (JJJJ-MM-TT)");
        tag = tagvon(*z);
    }
    const Tagnummer montag = wochenmontag(tag);
    // The whole week must fit, not just the day asked for: with kartentage 7, a Monday at
    // letztertag - 6 still passes and the next one is refused. The message's literal is split
    // after \x9F because the following e would be read as a further hex digit.
    if (montag < 0 || montag + kartentage - 1 > letztertag)
        return gebrauchsfehler("die Woche von " + befehl.ab.value_or("heute") + " liegt au\xC3\x9F" "erhalb des Kalenders");

    Twahltarif ziel;
    if (!befehl.zone.empty()) {
        // The zone a name names first: "Fern" is the zone of 1996.
        const auto zonen = zonenlesen(befehl.zone);
        if (zonen.empty())
            return gebrauchsfehler("unbekannte Zone " + befehl.zone);
        ziel = {zonenname(zonen.front()), Tzonentarif{zonen.front()}};
    } else {
        const Twert<Ttelefonbuch> gelesen = buchlesen(pfade, false);
        if (!gelesen)
            return fehlerergebnis(gelesen.grund());
        const Ttelefonbuch& buch = *gelesen;
        const Twert<int> position = buch.eintragfinden(*befehl.eintrag);
        if (!position)
            return fehlerergebnis(position.grund() + " (" + pfade.telefonbuchdatei().string() + ")");
        ziel = eintragsziel(buch.eintrag(*position));
    }

    // The map is computed by half hours whatever is shown; schritt only picks columns. With 2, the
    // indexes 0, 2, 4 become the hours 00, 01, 02.
    const Tkostenkarte karte = kartenberechnen(ziel.tarif, dauer, montag);
    const int schritt = befehl.halbstunden ? 1 : 2;
    std::vector<std::string> kopf;
    std::array<std::vector<std::string>, kartentage> zeilen;
    size_t w = 4;
    for (int h = 0; h < halbstunden; h += schritt)
        kopf.push_back(befehl.halbstunden ? halbstundentext(h) : halbstundentext(h).substr(0, 2));
    for (int d = 0; d < kartentage; ++d)
        for (int h = 0; h < halbstunden; h += schritt) {
            const auto& k = karte.zellen[size_t(d)][size_t(h)].kosten;
            zeilen[size_t(d)].push_back(k ? betragtext(*k) : "-");
            w = std::max(w, zeilen[size_t(d)].back().size());
        }
    for (const auto& k : kopf)
        w = std::max(w, k.size());

    std::string text = "Wann ist es billig? " + ziel.name + ", " + befehl.dauer +
                       " Minuten, Woche ab " + tagdatumtext(montag) + "; DM bei Beginn zur " +
                       (befehl.halbstunden ? "halben" : "vollen") + " Stunde\n";
    // Monday's label sets the width of the heading's blank corner and of every row, which keeps
    // the hours above their amounts as long as no other label is wider.
    const size_t tagbreite = breite(tagestext(montag));
    std::string z = std::string(tagbreite, ' ');
    for (const auto& k : kopf)
        z += " " + rechts(k, w);
    text += z + "\n";
    for (int d = 0; d < kartentage; ++d) {
        z = links(tagestext(montag + d), tagbreite);
        for (const auto& zelle : zeilen[size_t(d)])
            z += " " + rechts(zelle, w);
        if (!karte.feiertag[size_t(d)].empty())
            z += "  " + karte.feiertag[size_t(d)];
        text += z + "\n";
    }
    // Counted from jetzt, not from the week in the table: --ab moves the map but not these two
    // suggestions.
    const Tstartvorschlag v = billigsterstart(ziel.tarif, dauer, jetzt);
    text += "\n";
    text += "Billigster Beginn in 24 Stunden: " + starttext(v.tag, jetzt) + "\n";
    text += "Billigster Beginn in 7 Tagen: " + starttext(v.woche, jetzt) + "\n";
    return {text, "", endeok};
}

Tauftragsergebnis billigsteauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, const Tzeitpunkt& jetzt)
{
    const Twert<Tgespraechsangabe> angabe = gespraechsangabe(befehl, jetzt);
    if (!angabe)
        return auftragsfehler(angabe.ergebnis());
    const Tdauer dauer = angabe->dauer;
    const Tzeitpunkt moment = angabe->beginn;
    // The clock's moment is ranked only where the calendar holds it.
    if (tagvon(moment) < 0) {
        char datum[48];
        std::snprintf(datum, sizeof datum, "%02d.%02d.%04d", moment.tag, moment.monat, moment.jahr);
        return fehlerergebnis("die Uhr zeigt den " + std::string(datum) + ", au\xC3\x9F" "erhalb des Kalenders (" +
                              std::to_string(kalendererstesjahr) + " bis " + std::to_string(kalenderletztesjahr) +
                              "); --zeitpunkt nennt einen Zeitpunkt darin");
    }
    if (befehl.ziel)
        return zielrangauftrag(befehl, pfade, dauer, moment);
    const Twert<Ttelefonbuch> gelesen = buchlesen(pfade, true);
    if (!gelesen)
        return fehlerergebnis(gelesen.grund());
    // The ranking refers to destinations by their index here, so ziele must stay unchanged until
    // the lines are made.
    const std::vector<Twahltarif> ziele = alleziele(*gelesen);
    const Trangliste liste = rangliste(ziele, dauer, moment);

    const Tbeginn beginn = beginnvon(moment);
    // The ranked lines, then those of the tariff not in force, without a rank.
    std::vector<std::array<std::string, 5>> zeilen;
    std::array<size_t, 5> w{};
    // Both groups pass through here before anything is printed, since a long name further down
    // widens the column for the first line as well. Only a positive difference is shown, so the
    // cheapest and its equals have an empty last cell.
    auto zeile = [&](const Trang& r, std::string rang) {
        const Twahltarif& ziel = ziele[r.ziel];
        const auto band = tarifband(ziel.tarif, beginn);
        const std::array<std::string, 5> z{std::move(rang), ziel.name,
                                           band ? zeittext(*band) : "eigener Tarif",
                                           betragtext(r.kosten), r.abstand > Tbetrag{} ? "+" + betragtext(r.abstand) : ""};
        for (size_t i = 0; i < z.size(); ++i)
            w[i] = std::max(w[i], breite(z[i]));
        zeilen.push_back(z);
    };
    // The rank is worked out before the line is added: with no lines yet it is 0 + 1, "1.". Equal
    // costs still get successive numbers.
    for (const Trang& r : liste.rang)
        zeile(r, std::to_string(zeilen.size() + 1) + ".");
    for (const Trang& r : liste.abseits)
        zeile(r, "");
    std::string text = "Kosten eines Gespr\xC3\xA4" "chs von " + befehl.dauer + " Minuten ab " + tagdatumtext(beginn.tag) +
                       " " + uhrzeittext(beginn.sekunde) + ", billigste zuerst (DM):\n";
    for (size_t i = 0; i < zeilen.size(); ++i) {
        const auto& z = zeilen[i];
        // With 5 ranked lines, index 5 is the first one without a rank, so the heading appears
        // once there, and not at all when liste.abseits is empty.
        if (i == liste.rang.size())
            text += std::string(abseitstext(moment)) + ":\n";
        std::string zeile = rechts(z[0], w[0]) + " " + links(z[1], w[1]) + "  " + links(z[2], w[2]) + "  " +
                            rechts(z[3], w[3]) + "  " + rechts(z[4], w[4]);
        while (!zeile.empty() && zeile.back() == ' ')
            zeile.pop_back();
        text += zeile + "\n";
    }
    return {text, "", endeok};
}
