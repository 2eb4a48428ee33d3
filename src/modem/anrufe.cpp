// The calls of the sources besides the carrier line, and the bounds of a flood.
#include "modem/anrufe.h"
#include "modem/waehlen.h"

#include <algorithm>
#include <cmath>

namespace {

// Longer than any number a telephone network dials: not a number.
constexpr std::size_t nummerngrenze = 40;

bool ziffer(char c)
{
    return c >= '0' && c <= '9';
}

char klein(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool beginntmit(std::string_view text, std::string_view vor)
{
    if (text.size() < vor.size())
        return false;
    for (std::size_t i = 0; i < vor.size(); ++i)
        if (klein(text[i]) != vor[i])
            return false;
    return true;
}

int hexwert(char c)
{
    if (ziffer(c))
        return c - '0';
    c = klein(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes once from left to right: "%2B49" gives "+49" (2 * 16 + 11 = 43), while "%2541" gives
// "%41" and is left so. A percent sign without two hex digits after it is kept as text.
std::string prozentlesen(std::string_view text)
{
    std::string aus;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int h = hexwert(text[i + 1]), l = hexwert(text[i + 2]);
            if (h >= 0 && l >= 0) {
                aus += static_cast<char>(h * 16 + l);
                i += 2;
                continue;
            }
        }
        aus += text[i];
    }
    return aus;
}

}  // namespace

const char* anrufquellenname(Tanrufquelle quelle)
{
    switch (quelle) {
    case Tanrufquelle::baresip:
        return "Softphone (baresip)";
    case Tanrufquelle::modemmanager:
        return "ModemManager";
    case Tanrufquelle::ofono:
        return "oFono";
    }
    return "";
}

std::string anrufnummer(std::string_view text)
{
    // The dialling rule of the modem; a call's number has no pauses or service codes.
    const auto nummer = waehlnummer(text);
    // Anything left besides digits makes the whole number unknown rather than shortening it; the
    // caller then gets an empty string.
    if (!nummer || nummer->size() > nummerngrenze || nummer->find_first_not_of("0123456789") != std::string::npos)
        return {};
    return *nummer;
}

// Takes the number from a tel, sip or sips address and gives an empty string for any other scheme.
// Separators are cut before the percent decoding, so that an encoded "%3B" cannot pass for a
// semicolon. For "<sip:030123:x@host>" the steps leave "sip:030123:x@host", then "030123:x", then
// "030123".
std::string sipnummer(std::string_view uri)
{
    // A display name and angle brackets around the address.
    if (const auto auf = uri.find('<'); auf != std::string_view::npos) {
        uri.remove_prefix(auf + 1);
        uri = uri.substr(0, uri.find('>'));
    }
    while (!uri.empty() && (uri.front() == ' ' || uri.front() == '\t'))
        uri.remove_prefix(1);
    if (beginntmit(uri, "tel:")) {
        uri.remove_prefix(4);
        return anrufnummer(prozentlesen(uri.substr(0, uri.find(';'))));
    }
    if (beginntmit(uri, "sip:"))
        uri.remove_prefix(4);
    else if (beginntmit(uri, "sips:"))
        uri.remove_prefix(5);
    else
        return {};
    const auto at = uri.find('@');
    if (at == std::string_view::npos)
        return {};  // an address without a user part names no number
    std::string_view benutzer = uri.substr(0, at);
    benutzer = benutzer.substr(0, benutzer.find(':'));  // a password after the user
    benutzer = benutzer.substr(0, benutzer.find(';'));  // the user's parameters
    return anrufnummer(prozentlesen(benutzer));
}

// ---------------------------------------------------------------- the calls of a source

void Tanrufliste::melden(const std::string& id, const Tanrufstand& stand, std::vector<Tanrufmeldung>& aus)
{
    auto it = std::find_if(anrufe_.begin(), anrufe_.end(), [&](const Anruf& a) { return a.id == id; });
    if (it == anrufe_.end()) {
        // aktiv has three states: a report that leaves it unset is neither true nor false here,
        // and still lists the call.
        if (stand.aktiv == false)
            return;  // ended before it was known: nothing to end
        if (anrufe_.size() >= grenze_) {
            // At the limit the oldest call not yet begun makes room, as no end is owed for it. If
            // all have begun, the new one is counted and dropped, since erasing a begun call would
            // lose its end.
            const auto still = std::find_if(anrufe_.begin(), anrufe_.end(), [](const Anruf& a) { return !a.begonnen; });
            if (still == anrufe_.end()) {
                ++uebergangen_;
                return;
            }
            anrufe_.erase(still);
        }
        anrufe_.push_back({id, {}, {}, {}, Trichtung::unbekannt, false});
        it = anrufe_.end() - 1;
    }
    // What a call was when it began stays: a later number cannot move its charge.
    if (stand.adresse)
        it->adresse = *stand.adresse;
    if (!it->begonnen) {
        if (stand.nummer)
            it->nummer = *stand.nummer;
        if (stand.richtung && *stand.richtung != Trichtung::unbekannt)
            it->richtung = *stand.richtung;
    }
    // Comes after the number is stored, so one report can bring both. begonnen lets the beginning
    // go out once; a negative vorher counts as 0.
    if (stand.aktiv == true && !it->begonnen) {
        it->begonnen = true;
        it->meldeid = it->id;
        aus.push_back({Tanrufmeldung::Art::begonnen, it->meldeid, it->nummer, it->richtung,
                       std::max<int64_t>(stand.vorher.value_or(0), 0)});
    } else if (stand.aktiv == false) {
        entfernen(id, aus);
    }
}

// An end is reported only for a call whose beginning was, under meldeid and with the number kept
// from then. Unknown ids are ignored.
void Tanrufliste::entfernen(const std::string& id, std::vector<Tanrufmeldung>& aus)
{
    const auto it = std::find_if(anrufe_.begin(), anrufe_.end(), [&](const Anruf& a) { return a.id == id; });
    if (it == anrufe_.end())
        return;
    if (it->begonnen)
        aus.push_back({Tanrufmeldung::Art::beendet, it->meldeid, it->nummer, it->richtung, 0});
    anrufe_.erase(it);
}

void Tanrufliste::alleentfernen(std::vector<Tanrufmeldung>& aus)
{
    for (const Anruf& a : anrufe_)
        if (a.begonnen)
            aus.push_back({Tanrufmeldung::Art::beendet, a.meldeid, a.nummer, a.richtung, 0});
    anrufe_.clear();
}

void Tanrufliste::abgleichen(const std::vector<std::string>& ids, std::vector<Tanrufmeldung>& aus)
{
    // The ids are copied first because entfernen erases from the list being walked. An empty ids
    // ends all calls.
    std::vector<std::string> weg;
    for (const Anruf& a : anrufe_)
        if (std::find(ids.begin(), ids.end(), a.id) == ids.end())
            weg.push_back(a.id);
    for (const std::string& id : weg)
        entfernen(id, aus);
}

void Tanrufliste::umbenennen(const std::string& alt, const std::string& neu)
{
    // A name already in the list is refused, so that no two calls come to share an id and melden
    // cannot mix them up.
    if (kennt(neu))
        return;
    // The id reported at the call's begin stays, so its end matches what was begun.
    for (Anruf& a : anrufe_)
        if (a.id == alt)
            a.id = neu;
}

bool Tanrufliste::kennt(const std::string& id) const
{
    return std::any_of(anrufe_.begin(), anrufe_.end(), [&](const Anruf& a) { return a.id == id; });
}

std::string Tanrufliste::idmitadresse(std::string_view adresse, std::string_view idanfang) const
{
    // A call without an address never matches, even when an empty one is sought; of several
    // matches the one listed first wins.
    for (const Anruf& a : anrufe_)
        if (!a.adresse.empty() && a.adresse == adresse && std::string_view(a.id).substr(0, idanfang.size()) == idanfang)
            return a.id;
    return {};
}

// ---------------------------------------------------------------- the bound of a flood

Tflutbremse::Tflutbremse(double jesekunde, double vorrat) : jesekunde_(jesekunde), vorrat_(vorrat), stand_(vorrat) {}

// Credit grows with time up to vorrat_: at 2 per second, 500 ms add 1. The first call only sets
// the time. If the clock goes back, zuletzt_ stays, so the same span is not credited twice.
void Tflutbremse::auffuellen(int64_t jetzt)
{
    if (zuletzt_ && jetzt > *zuletzt_)
        stand_ = std::min(vorrat_, stand_ + static_cast<double>(jetzt - *zuletzt_) * jesekunde_ / 1000.0);
    if (!zuletzt_ || jetzt > *zuletzt_)
        zuletzt_ = jetzt;
}

bool Tflutbremse::frei(int64_t jetzt)
{
    auffuellen(jetzt);
    return stand_ > 0;
}

double Tflutbremse::verfuegbar(int64_t jetzt)
{
    auffuellen(jetzt);
    return std::max(stand_, 0.0);
}

// Neither refills nor checks, so the balance can fall below zero. Such a debt must be made up by
// time before frei is true again.
void Tflutbremse::nehmen(double menge)
{
    stand_ -= menge;
}

int64_t Tflutbremse::wartezeit(int64_t jetzt)
{
    auffuellen(jetzt);
    if (stand_ > 0)
        return 0;
    // A balance of -3 at 2 per second is back at 0 after 1500 ms, but frei needs more than 0,
    // hence 1501. jesekunde_ must be above zero.
    return static_cast<int64_t>(std::floor(-stand_ * 1000.0 / jesekunde_)) + 1;
}
