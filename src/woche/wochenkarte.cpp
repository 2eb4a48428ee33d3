/*
 * Prices calls of one length at many moments through kosten and derives three results: a week's
 * grid of half hours, the cheapest start after a moment, and a ranking of destinations. No state
 * is kept between calls. The clock changes enter through the umstellung function handed in, so a
 * caller can replace the system's time zone. zieltarife builds the list that billigsterstart and
 * rangliste take; their results refer back into it by index, so starttext must be given the same
 * list. The text functions at the end only read finished results.
 */
#include "woche/wochenkarte.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "calllog/export.h"
#include "util/zeittext.h"

namespace {

// The half hour of the clock after a second of the day, on the day it falls on; the
// last half second of a day (86400) is still before the next day's 00:00.
void naechstehalbstunde(Tagnummer& tag, int32_t& sekunde)
{
    // The result lies strictly after the input: 36000 (10:00) gives 37800 (10:30), so a loop that
    // calls this keeps advancing. Without the min, 86400 would divide to 48 and end at 00:30,
    // passing over midnight.
    sekunde = (std::min(sekunde, sekundenprotag - 1) / halbstundensekunden + 1) * halbstundensekunden;
    if (sekunde >= sekundenprotag) {
        sekunde -= sekundenprotag;
        ++tag;
    }
}

}  // namespace

// zielangabe finds an entry again by this same pair of text and tariff, so a change to either has
// to be made in both places.
Twahltarif eintragsziel(const Tbucheintrag& eintrag)
{
    return {eintrag.anzeigetext(), eintrag.tarif()};
}

std::vector<Twahltarif> alleziele(const Ttelefonbuch& buch)
{
    std::vector<Twahltarif> ziele;
    ziele.reserve(std::size_t(buch.anzahl()) + zonenzahl);
    // Book positions count from 1, the vector from 0: entry p stands at index p - 1 and the first
    // zone at index buch.anzahl().
    for (int p = 1; p <= buch.anzahl(); ++p)
        ziele.push_back(eintragsziel(buch.eintrag(p)));
    for (Twahltarif& z : zonentarife())
        ziele.push_back(std::move(z));
    return ziele;
}

std::array<Tortszeit, halbstunden> systemumstellung(Tagnummer tag)
{
    std::array<Tortszeit, halbstunden> o;
    o.fill(Tortszeit::einmal);
    int16_t t = 0, m = 0, j = 0;
    tagnummerzudatum(tag, t, m, j);
    if (j == 0)
        return o;
    // mktime carries a day past the end of the month into the next one, so t + 1 needs no calendar
    // here. With sommer at -1 the library decides itself whether summer time holds.
    auto lokal = [&](int tagesoffset, int32_t sekunde, int sommer) {
        std::tm z{};
        z.tm_year = j - 1900;
        z.tm_mon = m - 1;
        z.tm_mday = t + tagesoffset;
        z.tm_hour = sekunde / 3600;
        z.tm_min = sekunde / 60 % 60;
        z.tm_isdst = sommer;
        return z;
    };
    // A day of 24 hours has no change of the clock.
    std::tm mitternacht = lokal(0, 0, -1), naechste = lokal(1, 0, -1);
    // Midnight to midnight is 82800 seconds when the clock goes forward an hour and 90000 when it
    // goes back. A date the library cannot convert counts as an ordinary day.
    const std::time_t von = std::mktime(&mitternacht), bis = std::mktime(&naechste);
    if (von == -1 || bis == -1 || bis - von == sekundenprotag)
        return o;
    for (int h = 0; h < halbstunden; ++h) {
        int gezeigt = 0;
        // Each half hour is tried as standard and as summer time and counts when localtime_r gives
        // the same reading back. With a change at 02:00, a skipped 02:30 returns in neither form,
        // a repeated one in both. The flag and the hour must both match, because mktime turns
        // 10:00 summer time on a winter day into 09:00 standard time instead of failing.
        for (int sommer : {0, 1}) {
            std::tm z = lokal(0, h * halbstundensekunden, sommer);
            const std::time_t s = std::mktime(&z);
            std::tm r{};
            if (s != -1 && localtime_r(&s, &r) && r.tm_mday == t && r.tm_hour == h / 2 &&
                r.tm_min == h % 2 * 30 && r.tm_isdst == sommer)
                ++gezeigt;
        }
        o[std::size_t(h)] = gezeigt == 0 ? Tortszeit::fehlt : gezeigt == 2 ? Tortszeit::zweimal : Tortszeit::einmal;
    }
    return o;
}

// Several cells can be cheapest at once, since each one equal to the minimum counts. The indices
// are not checked.
bool Tkostenkarte::billigst(int tag, int halbstunde) const
{
    const auto& k = zellen[std::size_t(tag)][std::size_t(halbstunde)].kosten;
    return k && billigste && *k == *billigste;
}

// Counts the days since Monday: Monday (1) gives 0 and Sunday (0) gives 6, so a Sunday belongs to
// the week that began six days before it.
Tagnummer wochenmontag(Tagnummer tag)
{
    return tag - (wochentag(tag) + 6) % 7;
}

Tkostenkarte kartenberechnen(const Ttarif& tarif, Tdauer dauer, Tagnummer montag, const Tuhrumstellung& umstellung)
{
    Tkostenkarte karte;
    karte.montag = montag;
    for (int d = 0; d < kartentage; ++d) {
        const Tagnummer tag = montag + d;
        karte.feiertag[std::size_t(d)] = feiertagsname(tag);
        // Asked once a day, as one answer covers all 48 half hours.
        const auto ortszeit = umstellung(tag);
        for (int h = 0; h < halbstunden; ++h) {
            Tkartenzelle& z = karte.zellen[std::size_t(d)][std::size_t(h)];
            z.ortszeit = ortszeit[std::size_t(h)];
            // The rules read the wall clock: a half hour shown twice costs the same both
            // times, and one the clock skips is no start at all.
            if (z.ortszeit == Tortszeit::fehlt)
                continue;
            z.kosten = kosten(tarif, {tag, h * halbstundensekunden}, dauer).betrag;
            if (!z.kosten)
                continue;
            // Skipped cells and cells without an amount never get here, so both extremes stay
            // empty when the whole week has no amount.
            if (!karte.billigste || *z.kosten < *karte.billigste)
                karte.billigste = z.kosten;
            if (!karte.teuerste || *z.kosten > *karte.teuerste)
                karte.teuerste = z.kosten;
        }
    }
    return karte;
}

std::vector<Twahltarif> zieltarife(const std::optional<Twahltarif>& eigener, const Tzielangabe& ziel,
                                   const std::vector<Tanbieter>& anbieter)
{
    std::vector<Twahltarif> t;
    t.reserve(anbieter.size() + 1);
    if (eigener)
        t.push_back(*eigener);
    // A provider without a price for the destination is left out, so positions here do not match
    // those in anbieter. The name is taken before *p is moved from; the braces evaluate left to
    // right.
    for (const Tanbieter& a : anbieter)
        if (auto p = anbietertarif(a, ziel))
            t.push_back({p->anbieter, Ttarif(std::move(*p))});
    return t;
}

std::optional<Tzielangabe> zielangabe(const Twahltarif& ziel, const Ttelefonbuch& buch, const Teintragszonen& zonen)
{
    if (const auto* z = std::get_if<Tzonentarif>(&ziel.tarif))
        return bis1995(z->zone) ? std::nullopt : std::optional(Tzielangabe{{}, z->zone});
    // An entry, found by the text it is listed under and its tariff.
    for (int p = buch.anzahl(); p >= 1; --p) {
        // The search runs from the end, so of two entries with equal text and tariff the later one
        // answers.
        const Tbucheintrag e = buch.eintrag(p);
        if (e.anzeigetext() == ziel.name && Ttarif(e.tarif()) == ziel.tarif)
            return eintragszielangabe(e, zonen);
    }
    return std::nullopt;
}

Tstartvorschlag billigsterstart(const Ttarif& tarif, Tdauer dauer, const Tzeitpunkt& jetzt,
                                const Tuhrumstellung& umstellung)
{
    return billigsterstart(std::vector<Twahltarif>{{{}, tarif}}, dauer, jetzt, umstellung);
}

Tstartvorschlag billigsterstart(const std::vector<Twahltarif>& tarife, Tdauer dauer, const Tzeitpunkt& jetzt,
                                const Tuhrumstellung& umstellung)
{
    constexpr int64_t tagspanne = sekundenprotag, wochenspanne = int64_t{7} * sekundenprotag;
    Tstartvorschlag v;
    const Tagnummer jetzttag = tagvon(jetzt);
    const int32_t jetztsekunde = sekundevon(jetzt);
    if (jetzttag < 0 || tarife.empty())
        return v;
    // Now is priced by the first tariff alone, while pruefen tries them all; starting now by
    // another tariff can therefore show a saving.
    v.jetztkosten = kosten(tarife.front().tarif, {jetzttag, jetztsekunde}, dauer).betrag;
    std::optional<Tstart> bester;
    // The cheapest of the tariffs at one moment; the first of equal ones.
    auto pruefen = [&](Tagnummer tag, int32_t sekunde) {
        for (std::size_t i = 0; i < tarife.size(); ++i) {
            const auto k = kosten(tarife[i].tarif, {tag, sekunde}, dauer).betrag;
            if (k && (!bester || *k < bester->kosten))
                bester = Tstart{tag, sekunde, *k, {}, i};
        }
    };
    pruefen(jetzttag, jetztsekunde);

    // Days here are 0 or later, so -1 matches none and the first step asks umstellung.
    Tagnummer tag = jetzttag, umstellungstag = -1;
    int32_t sekunde = jetztsekunde;
    std::array<Tortszeit, halbstunden> ortszeit{};
    for (;;) {
        naechstehalbstunde(tag, sekunde);
        // Measured on the wall clock: each day counts 86400 seconds, even one on which the clock
        // is set.
        const int64_t abstand = int64_t{tag - jetzttag} * sekundenprotag + sekunde - jetztsekunde;
        if (abstand >= tagspanne && !v.tag)
            v.tag = bester;
        // A start exactly seven days on is no longer priced. Leaving before umstellung is asked
        // keeps days after letztertag away from it.
        if (abstand >= wochenspanne || tag > letztertag)
            break;
        if (tag != umstellungstag) {
            ortszeit = umstellung(tag);
            umstellungstag = tag;
        }
        if (ortszeit[std::size_t(sekunde / halbstundensekunden)] == Tortszeit::fehlt)
            continue;
        pruefen(tag, sekunde);
    }
    if (!v.tag)
        v.tag = bester;
    v.woche = bester;
    for (auto* s : {&v.tag, &v.woche})
        if (*s && v.jetztkosten)
            (*s)->ersparnis = *v.jetztkosten - (*s)->kosten;
    return v;
}

Trangliste rangliste(const std::vector<Twahltarif>& ziele, Tdauer dauer, const Tzeitpunkt& moment,
                     std::optional<std::size_t> bezug)
{
    const Tbeginn beginn = beginnvon(moment);
    Trangliste l;
    l.rang.reserve(ziele.size());
    // A destination without an amount enters neither list, so results must be traced through ziel
    // and not by position.
    for (std::size_t i = 0; i < ziele.size(); ++i)
        if (const auto k = kosten(ziele[i].tarif, beginn, dauer).betrag)
            (inkraft(ziele[i].tarif, beginn.tag) ? l.rang : l.abseits).push_back({i, *k, {}});
    std::stable_sort(l.rang.begin(), l.rang.end(), [](const Trang& a, const Trang& b) { return a.kosten < b.kosten; });
    std::optional<Tbetrag> eigen;
    // The own tariff may stand in abseits, so its amount is sought in both lists.
    for (const auto* liste : {&l.rang, &l.abseits})
        for (const Trang& e : *liste)
            if (bezug && e.ziel == *bezug)
                eigen = e.kosten;
    // Savings may be negative: with 48 for the own tariff, 24 saves 24 and 60 gives -12.
    for (Trang& e : l.rang) {
        e.abstand = e.kosten - l.rang.front().kosten;
        if (eigen && e.ziel != *bezug)
            e.ersparnis = *eigen - e.kosten;
    }
    return l;
}

const char* abseitstext(const Tzeitpunkt& moment)
{
    return tagvon(moment) < tarif1996beginn() ? "ab 1996" : "bis 1995";
}

std::string tagestext(Tagnummer tag)
{
    static constexpr const char* namen[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    int16_t t = 0, m = 0, j = 0;
    tagnummerzudatum(tag, t, m, j);
    char p[32];
    std::snprintf(p, sizeof p, "%s %02d.%02d.", namen[wochentag(tag) % 7], t, m);
    return p;
}

std::string tagdatumtext(Tagnummer tag)
{
    int16_t t = 0, m = 0, j = 0;
    tagnummerzudatum(tag, t, m, j);
    return tagestext(tag) + std::to_string(j);
}

std::string starttext(const std::optional<Tstart>& s, const Tzeitpunkt& jetzt, const std::vector<Twahltarif>* tarife)
{
    if (!s)
        return "keiner";
    char uhr[16];
    std::snprintf(uhr, sizeof uhr, "%02d:%02d", s->sekunde / 3600 % 24, s->sekunde / 60 % 60);
    // Only an exact match reads "jetzt", so the moment must be the one the suggestion was computed
    // for.
    const bool sofort = s->tag == tagvon(jetzt) && s->sekunde == sekundevon(jetzt);
    std::string z = (sofort ? std::string("jetzt") : tagdatumtext(s->tag) + " " + uhr) + ", " + betragtext(s->kosten) + " DM";
    if (tarife && s->tarif > 0 && s->tarif < tarife->size())
        z += " \xC3\xBC" "ber " + (*tarife)[s->tarif].name;
    if (s->ersparnis && *s->ersparnis > Tbetrag{})
        z += " (" + betragtext(*s->ersparnis) + " DM weniger als jetzt)";
    else if (s->ersparnis)
        z += " (nicht billiger als jetzt)";
    return z;
}

std::string halbstundentext(int halbstunde)
{
    char p[16];
    std::snprintf(p, sizeof p, "%02d:%02d", halbstunde / 2, halbstunde % 2 * 30);
    return p;
}

std::string kartencsv(const Tkostenkarte& karte)
{
    // The literal is split because the B of "Beginn" is a hex digit and would be read into the
    // escape before it.
    std::string t = "\xEF\xBB\xBF" "Beginn";
    for (int d = 0; d < kartentage; ++d) {
        std::string kopf = tagestext(karte.montag + d);
        if (!karte.feiertag[std::size_t(d)].empty())
            kopf += " " + karte.feiertag[std::size_t(d)];
        t += ';' + csvfeld(kopf);
    }
    t += "\r\n";
    for (int h = 0; h < halbstunden; ++h) {
        t += halbstundentext(h);
        for (int d = 0; d < kartentage; ++d) {
            // The separator is written before the amount is looked at, so a cell without one still
            // keeps its column.
            t += ';';
            if (const auto& k = karte.zellen[std::size_t(d)][std::size_t(h)].kosten)
                t += betragtext(*k, Tbetragsart::komma);
        }
        t += "\r\n";
    }
    return t;
}
