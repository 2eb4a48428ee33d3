/*
 * Carries out the command line's jobs on telephone providers: reading a price list into the data
 * folder, listing what is stored there, pricing one call by one provider, and ranking the
 * providers for a call. The helpers hand a failure up as a Twert with its kind and reason, and
 * each job turns it into a Tauftragsergebnis of output, error text and exit code. The two pricing
 * jobs share zielundanbieter for the destination and the stored providers.
 */
#include "cli/anbieterauftrag.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tariff/preisliste.h"
#include "tariff/tarif.h"
#include "util/datei.h"
#include "woche/wochenkarte.h"

namespace fs = std::filesystem;

namespace {

const std::string an = "\xE2\x80\x9E", ab = "\xE2\x80\x9C";

// The providers of the data folder, or why not (Tauftragsfehler::fehler).
Twert<std::vector<Tanbieter>> anbieterlesen(const Tprogrammpfade& pfade)
{
    const fs::path datei = pfade.anbieterdatei();
    auto gelesen = anbieterdateilesen(datei);
    // The path goes before the reason, since the callers pass this text on without naming the file
    // themselves.
    if (!gelesen)
        return Tergebnis::fehler(Tauftragsfehler::fehler, datei.string() + ": " + gelesen.grund());
    return std::move(*gelesen);
}

// ZIEL: a zone's name (as --zone takes it) or a number; else a usage error.
Twert<Tzielangabe> zielangabelesen(const std::string& text)
{
    // Zones are tried before numbers, and a text that stands for several zones counts as the first
    // of them.
    if (const auto zonen = zonenlesen(text); !zonen.empty())
        return Tzielangabe{{}, zonen.front()};
    // The first character must be a digit or '+', the rest may hold separators: "030/1234" is a
    // number, "(030) 1234" is not.
    const bool nummer = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '+') &&
                        std::all_of(text.begin(), text.end(), [](char c) {
                            return (c >= '0' && c <= '9') || std::string_view(" /-.()+").find(c) != std::string_view::npos;
                        });
    if (!nummer)
        return Tergebnis::fehler(Tauftragsfehler::gebrauch,
                                 "unbekanntes Ziel " + text + " (City, R50, R200, Fern oder eine Nummer)");
    // The number keeps its separators here, and the zone stays empty, which the callers take as
    // the sign that a number was given.
    return Tzielangabe{text, std::nullopt};
}


// The destination of --ziel and the providers of the data folder, or why not.
struct Tzielundanbieter {
    Tzielangabe ziel;
    std::vector<Tanbieter> anbieter;
};
Twert<Tzielundanbieter> zielundanbieter(const Tbefehl& befehl, const Tprogrammpfade& pfade)
{
    // befehl.ziel must be set before this is called. The destination is read before the file, so a
    // mistyped one is reported as a usage error even when the provider file cannot be read.
    Twert<Tzielangabe> ziel = zielangabelesen(*befehl.ziel);
    if (!ziel)
        return ziel.ergebnis();
    Twert<std::vector<Tanbieter>> gelesen = anbieterlesen(pfade);
    if (!gelesen)
        return gelesen.ergebnis();
    return Tzielundanbieter{std::move(*ziel), std::move(*gelesen)};
}

}  // namespace

Tauftragsergebnis anbietereinlesenauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade)
{
    // One byte more than the limit is asked for, so that the size check below can tell a file of
    // exactly preislistengrenze bytes from a longer one.
    const Twert<std::string> gelesen = dateilesen(befehl.preisliste, preislistengrenze + 1);
    if (fehlt(gelesen))
        return fehlerergebnis(befehl.preisliste.string() + ": keine solche Datei");
    if (!gelesen)
        return fehlerergebnis(befehl.preisliste.string() + ": " + gelesen.grund());
    if (gelesen->size() > preislistengrenze)
        return fehlerergebnis(befehl.preisliste.string() + ": " + systemgrund(EFBIG));
    const Tpreisliste liste = preislistelesen(*gelesen);
    // One faulty line refuses the whole list: the job returns from here before the stored
    // providers are read or written.
    if (!liste.ok() || liste.anbieter.empty()) {
        Tauftragsergebnis e{"", "", endefehler};
        for (const Tpreislistenfehler& f : liste.fehler)
            e.fehler += "kostometer: " + befehl.preisliste.string() + ": " + fehlertext(f) + "\n";
        if (liste.weiterefehler > 0)
            e.fehler += "kostometer: " + befehl.preisliste.string() + ": und " + std::to_string(liste.weiterefehler) +
                        " weitere Fehler\n";
        // Inside this branch ok() can only mean that the list had no errors but also no providers,
        // so this line never stands beside error lines.
        if (liste.ok())
            e.fehler += "kostometer: " + befehl.preisliste.string() + ": die Preisliste enth\xC3\xA4lt keine Preiszeile\n";
        e.fehler += "kostometer: nichts eingelesen\n";
        return e;
    }
    if (pfade.programmverzeichnis.empty())
        return fehlerergebnis("kein Datenordner (weder HOME noch ein Heimatordner)");
    // The stored providers must read before anything is written; if they do not, the job ends here
    // and their file is left as it is.
    const Twert<std::vector<Tanbieter>> alt = anbieterlesen(pfade);
    if (!alt)
        return auftragsfehler(alt.ergebnis());
    const std::vector<Tanbieter> neu = anbieterzusammenfuehren(*alt, liste.anbieter);
    if (const Tergebnis e = anbieterdateischreiben(pfade.anbieterdatei(), neu); !e)
        return fehlerergebnis(schreibfehlertext(pfade.anbieterdatei(), e.grund()));
    std::string namen;
    for (const Tanbieter& a : liste.anbieter)
        namen += (namen.empty() ? "" : ", ") + anbietertext(a);
    // The first count and the names are those of the list just read, the last count is that of the
    // whole merged file.
    return {"Eingelesen: " + std::to_string(liste.anbieter.size()) +
                " Anbieter, " + std::to_string(liste.zeilen) +
                (liste.zeilen == 1 ? " Preiszeile (" : " Preiszeilen (") + namen + ").\n" +
                "Anbieter im Datenordner: " + std::to_string(neu.size()) + ".\n",
            "", endeok};
}

Tauftragsergebnis anbieterlistenauftrag(const Tprogrammpfade& pfade)
{
    const Twert<std::vector<Tanbieter>> gelesen = anbieterlesen(pfade);
    if (!gelesen)
        return auftragsfehler(gelesen.ergebnis());
    const std::vector<Tanbieter>& liste = *gelesen;
    if (liste.empty())
        return {"Keine Anbieter eingelesen (kostometer --anbieter-einlesen DATEI).\n", "", endeok};
    std::string text;
    for (const Tanbieter& a : liste) {
        text += a.name + ": Vorwahl " + (a.vorwahl.empty() ? std::string("keine") : a.vorwahl) +
                ", Takt " + takttext(a.takt) + ", Einwahl " + pfennigtext(a.einwahl) + " Pf\n";
        // A provider without price lines still shows its heading line, as only these inner loops
        // depend on them.
        for (const Tanbieterziel& z : a.ziele)
            for (const Tpreiszeile& r : z.zeilen)
                text += "  " + links(zieltext(z), 6) + " " + preiszeilentext(r) + "\n";
    }
    return {text, "", endeok};
}

Tauftragsergebnis anbieterkostenauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, Tdauer dauer,
                                        const Tzeitpunkt& moment)
{
    const Twert<Tzielundanbieter> gelesen = zielundanbieter(befehl, pfade);
    if (!gelesen)
        return auftragsfehler(gelesen.ergebnis());
    const Tzielangabe& angabe = gelesen->ziel;
    const std::vector<Tanbieter>& liste = gelesen->anbieter;
    // Without a provider on the command line the Telekom is priced. The result is 0 for the
    // Telekom and otherwise a place in the list counted from 1, so 2 means liste[1].
    const Twert<int> nummer = anbieterfinden(liste, befehl.anbieter.value_or(telekomname));
    if (!nummer)
        return fehlerergebnis(nummer.grund());
    std::optional<Ttarif> tarif;
    std::string wer = telekomname;
    if (*nummer == 0) {
        // The Telekom's zone, through the bands in force while the call runs.
        if (!angabe.zone)
            return fehlerergebnis("kein Preis: die Telekom braucht eine Zone als Ziel (City, R50, R200, Fern)");
        tarif = Tzonentarif{*angabe.zone};
    } else {
        const Tanbieter& a = liste[static_cast<size_t>(*nummer - 1)];
        wer = anbietertext(a);
        // The reasons are told apart here: a provider that prices by zones cannot place a bare
        // number, and the user can help by naming the zone; otherwise the provider does not serve
        // the destination.
        if (auto t = anbietertarif(a, angabe))
            tarif = Ttarif(std::move(*t));
        else if (!angabe.zone && preistzonen(a))
            return fehlerergebnis("kein Preis: " + wer + " rechnet " + *befehl.ziel +
                                  " nach der Zone ab; --ziel nennt dann die Zone (City, R50, R200, Fern)");
        else
            return fehlerergebnis("kein Preis: " + wer + " f\xC3\xBChrt das Ziel " + *befehl.ziel + " nicht");
    }
    const Tkosten k = kosten(*tarif, beginnvon(moment), dauer);
    // A tariff can exist and still have no price for this day and time, so the message names the
    // moment.
    if (!k.betrag)
        return fehlerergebnis("kein Preis: " + wer + " hat f\xC3\xBCr " + *befehl.ziel + " um " + tagdatumtext(tagvon(moment)) +
                              " " + uhrzeittext(sekundevon(moment)) + " keinen Preis");
    return {betragtext(*k.betrag) + "\n", "", endeok};
}

Tauftragsergebnis zielrangauftrag(const Tbefehl& befehl, const Tprogrammpfade& pfade, Tdauer dauer,
                                  const Tzeitpunkt& moment)
{
    const Twert<Tzielundanbieter> gelesen = zielundanbieter(befehl, pfade);
    if (!gelesen)
        return auftragsfehler(gelesen.ergebnis());
    const Tzielangabe& angabe = gelesen->ziel;
    std::optional<Twahltarif> eigener;
    // The Telekom takes part only when a zone is given, because its tariff is built from the zone
    // alone.
    if (angabe.zone)
        eigener = Twahltarif{telekomname, Tzonentarif{*angabe.zone}};
    // A zone stands for itself; a number is priced by the providers' prefixes alone.
    const std::vector<Twahltarif> tarife =
        zieltarife(eigener, angabe.zone ? Tzielangabe{{}, angabe.zone} : angabe, gelesen->anbieter);
    // Index 0 marks the Telekom's tariff as the one savings are measured against, which relies on
    // zieltarife putting eigener first. For a number there is no such tariff and none is passed.
    const Trangliste liste = rangliste(tarife, dauer, moment, eigener ? std::optional<size_t>(0) : std::nullopt);
    const Tbeginn beginn = beginnvon(moment);

    std::vector<std::array<std::string, 6>> zeilen;
    std::array<size_t, 6> w{};
    auto zeile = [&](const Trang& r, std::string rang) {
        const Twahltarif& t = tarife[r.ziel];
        // A provider's tariff shows its charging interval in the third column; any other shows the
        // time band in force when the call begins, or nothing when there is none.
        const auto* a = std::get_if<Tanbietertarif>(&t.tarif);
        const auto band = tarifband(t.tarif, beginn);
        const std::array<std::string, 6> z{
            std::move(rang), t.name,
            a ? "Takt " + takttext(a->takt) : band ? zeittext(*band) : std::string(),
            betragtext(r.kosten), r.abstand > Tbetrag{} ? "+" + betragtext(r.abstand) : "",
            r.ersparnis && *r.ersparnis > Tbetrag{} ? "spart " + betragtext(*r.ersparnis) : ""};
        // The widths are known only after the last row, so the rows are collected first and padded
        // in the loop below.
        for (size_t i = 0; i < z.size(); ++i)
            w[i] = std::max(w[i], breite(z[i]));
        zeilen.push_back(z);
    };
    for (const Trang& r : liste.rang)
        zeile(r, std::to_string(zeilen.size() + 1) + ".");
    std::string text = "Kosten eines Gespr\xC3\xA4" "chs von " + befehl.dauer + " Minuten nach " + *befehl.ziel + " ab " +
                       tagdatumtext(beginn.tag) + " " + uhrzeittext(beginn.sekunde) + ", billigste zuerst (DM):\n";
    for (const auto& z : zeilen) {
        std::string t = rechts(z[0], w[0]) + " " + links(z[1], w[1]) + "  " + links(z[2], w[2]) + "  " + rechts(z[3], w[3]) +
                        "  " + rechts(z[4], w[4]) + "  " + z[5];
        // The last two columns may be empty, and their padding and separators would otherwise
        // leave blanks at the line's end.
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        text += t + "\n";
    }
    // Finding no price is an answer here and ends with endeok, whereas anbieterkostenauftrag
    // reports it as an error.
    if (zeilen.empty())
        text += "Niemand hat f\xC3\xBCr dieses Ziel zu diesem Zeitpunkt einen Preis.\n";
    return {text, "", endeok};
}
