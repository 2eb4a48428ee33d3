// The carrier-detect watch and the reading of the kernel's line-state text.
#include "modem/traegerwaechter.h"
#include "modem/anschluss.h"
#include "util/zeittext.h"

#include <cerrno>

#include <string_view>

namespace {

constexpr int anzahlports = 4;

bool leer(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The line's leading "<number>:" names its port; -1 when the line does not start so.
int zeilenport(std::string_view& zeile)
{
    size_t i = 0;
    while (i < zeile.size() && leer(zeile[i]))
        ++i;
    const size_t ziffern = i;
    while (i < zeile.size() && zeile[i] >= '0' && zeile[i] <= '9')
        ++i;
    // A number too large for the integer reader is no port of ours either.
    int32_t wert = 0;
    if (i == ziffern || i >= zeile.size() || zeile[i] != ':' ||
        !ganzzahllesen(zeile.substr(ziffern, i - ziffern), wert))
        return -1;
    zeile.remove_prefix(i + 1);
    return wert;
}

// The kernel lists the raised signals as one field of names joined by '|', e.g. "RTS|DTR|CD".
bool cdgesetzt(std::string_view signale)
{
    while (!signale.empty()) {
        size_t strich = signale.find('|');
        std::string_view name = signale.substr(0, strich);
        if (name == "CD")
            return true;
        if (strich == std::string_view::npos)
            break;
        signale.remove_prefix(strich + 1);
    }
    return false;
}

// The rest of one port's line: "uart:<type> port:<base> irq:<n> tx:<n> rx:<n> [RTS|...]".
std::optional<bool> portzeile(std::string_view rest)
{
    std::string_view uart;
    bool carrier = false;
    while (!rest.empty()) {
        size_t anfang = 0;
        while (anfang < rest.size() && leer(rest[anfang]))
            ++anfang;
        rest.remove_prefix(anfang);
        size_t ende = 0;
        while (ende < rest.size() && !leer(rest[ende]))
            ++ende;
        std::string_view feld = rest.substr(0, ende);
        rest.remove_prefix(ende);
        if (feld.empty())
            break;
        if (feld.substr(0, 5) == "uart:")
            uart = feld.substr(5);
        else if (feld.find(':') == std::string_view::npos)
            carrier = carrier || cdgesetzt(feld);
    }
    if (uart.empty() || uart == "unknown")
        return std::nullopt;
    return carrier;
}

}  // namespace

std::optional<bool> zeilenstatusdcd(const std::string& text, int port)
{
    if (port < 0 || port >= anzahlports)
        return std::nullopt;
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t umbruch = rest.find('\n');
        std::string_view zeile = rest.substr(0, umbruch);
        rest.remove_prefix(umbruch == std::string_view::npos ? rest.size() : umbruch + 1);
        if (zeilenport(zeile) == port)
            return portzeile(zeile);
    }
    return std::nullopt;
}

void Twaechterhinweise::fehler(const std::string& pfad, int fehlernummer)
{
    // Only what the user can mend is said: a missing device is no news every 600 ms.
    if (fehlernummer != EACCES && fehlernummer != EPERM && fehlernummer != EBUSY)
        return;
    if (!gesagt_.insert({pfad, fehlernummer}).second)
        return;
    offen_.push_back("Modem\xC3\xBC" "berwachung: " + portfehlertext(fehlernummer, pfad));
}

std::vector<std::string> Twaechterhinweise::abholen()
{
    std::vector<std::string> h;
    h.swap(offen_);
    return h;
}

Ttraegerwaechter::Ttraegerwaechter(Tseriellzugang& zugang) : zugang_(zugang) {}

bool Ttraegerwaechter::portpruefen(int n) const
{
    return n >= 0 && n < anzahlports;
}

std::optional<int> Ttraegerwaechter::portkennung(int n) const
{
    if (!portpruefen(n))
        return std::nullopt;
    return n;
}

bool Ttraegerwaechter::traegerpruefen(bool nurwindowsports, int modeman, const Teigenerport& eigen)
{
    // The kernel's list is root's: a user is given the driver's answer instead.
    std::optional<std::string> text;
    bool treiber = nurwindowsports;
    if (!nurwindowsports) {
        const Twert<std::string> liste = zugang_.zeilenstatus();
        if (liste)
            text = *liste;
        kernellisteverweigert_ = liste.fehlernummer() == EACCES || liste.fehlernummer() == EPERM;
        treiber = kernellisteverweigert_;
    }

    // With a port chosen in the modem dialog a carrier elsewhere is someone else's line.
    const bool einport = modeman >= 1 && modeman <= anzahlports;
    bool traeger = false;
    for (int n = 0; n < anzahlports; ++n) {
        if (einport && n != modeman - 1)
            continue;
        std::optional<bool> dcd;
        if (treiber) {
            // A port the dial-out holds exclusively is asked on its own descriptor.
            if (eigen)
                dcd = eigen(zugang_.pfad(n));
            if (!dcd) {
                const Tleitungsstand stand = zugang_.dcd(*portkennung(n));
                if (stand)
                    dcd = *stand;
                else
                    hinweise_.fehler(zugang_.pfad(n), stand.fehlernummer());
            }
        } else if (text) {
            dcd = zeilenstatusdcd(*text, n);
        }
        traeger = traeger || dcd.value_or(false);
    }
    return traeger;
}
