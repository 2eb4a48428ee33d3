// The application's dial-out.
#include "anwendung/anwendung.h"




std::string waehlgeraet(const Tmodemwerte& werte)
{
    return waehlgeraet(werte.modeman, werte.geraet);
}

// The number comes apart from the settings because anwaehlen() may already have put a provider's
// prefix before it; vordernummer and nachdernummer travel as fields of their own.
Twahlauftrag wahlauftrag(const Tmodemwerte& werte, const std::string& nummer)
{
    Twahlauftrag a;
    a.nummer = nummer;
    a.wahlverfahren = werte.wahlverfahren;
    a.vordernummer = werte.vordernummer;
    a.nachdernummer = werte.nachdernummer;
    a.modeminit = werte.modeminit;
    a.modemhangup = werte.modemhangup;
    a.wahlwiederholung = werte.wahlwiederholung;
    a.wahlintervall = werte.wahlintervall;
    return a;
}

// ---------------------------------------------------------------- the dial-out

bool Tanwendung::waehlbar() const
{
    // True during a dial-out as well, because anwaehlenumschalten() then hangs up instead of
    // dialling.
    return waehltgerade() || (waehler_ && stand_.eintrag > 0 && modemgesetzt() && !gespraech_.laeuft());
}

Tergebnis Tanwendung::anwaehlen()
{
    const auto h = handlung();
    // Each refusal returns before the dialler is touched; fernbefehl() passes its text on as the
    // remote reply.
    if (!waehler_)
        return Tergebnis::fehler("Dieses Kostometer kann nicht w\xC3\xA4hlen");
    if (stand_.eintrag <= 0)
        return Tergebnis::fehler("Kein Telefonbucheintrag gew\xC3\xA4hlt");
    if (gespraech_.laeuft())
        return Tergebnis::fehler("W\xC3\xA4hrend eines Gespr\xC3\xA4" "chs wird nicht gew\xC3\xA4hlt");
    const Tmodemwerte& m = einstellungen_.modem;
    // Through the provider chosen: its prefix before the number as the modem dials it.
    std::string nummer = telefonbuch_.eintrag(stand_.eintrag).nummer();
    // With prefix 010 and waehlnummer() yielding 0301234, 0100301234 is dialled; if it yields
    // nothing, the entry's number goes out unchanged, without the prefix.
    if (const Tanbieter* a = gewaehlteranbieter(); a && !a->vorwahl.empty())
        if (const auto gewaehlt = waehlnummer(nummer))
            nummer = a->vorwahl + *gewaehlt;
    const Tergebnis e = waehler_->waehlen(waehlgeraet(m), wahlauftrag(m, nummer));
    // Needed after a failure too: stoppbar and the status line follow waehltgerade().
    titelsetzen();
    return e;
}

Tergebnis Tanwendung::anwaehlenumschalten()
{
    const auto h = handlung();
    Tergebnis e;
    if (waehltgerade())
        waehler_->auflegen();
    else
        e = anwaehlen();
    // anwaehlen() sets the title itself only once it has reached the dialler; the hang-up branch
    // relies on this call.
    titelsetzen();
    return e;
}
