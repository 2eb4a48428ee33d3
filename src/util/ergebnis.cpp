#include "util/ergebnis.h"

#include <cerrno>
#include <system_error>

namespace {

struct Grund {
    int fehlernummer;
    const char* text;
};

// The reasons a user meets when a file cannot be read or written; the rest in the system's words.
constexpr Grund gruende[] = {
    {EACCES, "Keine Berechtigung"},
    {EPERM, "Keine Berechtigung"},
    {ENOSPC, "Kein Speicherplatz auf dem Ger\u00e4t"},
    {ENOENT, "Datei oder Verzeichnis nicht gefunden"},
    {EROFS, "Das Dateisystem ist nur lesbar"},
    {EISDIR, "Ist ein Verzeichnis"},
    {ENOTDIR, "Ist kein Verzeichnis"},
    {EDQUOT, "Speicherkontingent \u00fcberschritten"},
    {EIO, "Eingabe-/Ausgabefehler"},
    {ELOOP, "Zu viele Ebenen aus symbolischen Links"},
    {ENAMETOOLONG, "Dateiname zu lang"},
    {EFBIG, "Datei zu gro\u00df"},
    {EEXIST, "Die Datei existiert bereits"},
    {EMFILE, "Zu viele offene Dateien"},
    {ENFILE, "Zu viele offene Dateien"},
    {EBUSY, "Ger\u00e4t oder Ressource belegt"},
    {EAGAIN, "Die Ressource ist zur Zeit nicht verf\u00fcgbar"},
    // What a local socket meets when the other side goes away.
    {EPIPE, "Die Gegenseite hat die Verbindung geschlossen"},
    {ECONNRESET, "Die Gegenseite hat die Verbindung abgebrochen"},
    // What a connection to a softphone meets.
    {ECONNREFUSED, "Verbindung abgelehnt"},
    {ETIMEDOUT, "Zeit\u00fcberschreitung der Verbindung"},
    {EHOSTUNREACH, "Rechner nicht erreichbar"},
    {ENETUNREACH, "Netz nicht erreichbar"},
    {EADDRNOTAVAIL, "Adresse nicht verf\u00fcgbar"},
};

}  // namespace

std::string systemgrund(int fehlernummer)
{
    for (const Grund& g : gruende)
        if (g.fehlernummer == fehlernummer)
            return g.text;
    // The category's message is strerror's text without its shared buffer.
    return std::generic_category().message(fehlernummer);
}

Tergebnis Tergebnis::systemfehler(int fehlernummer, const std::string& vorne)
{
    Tergebnis e = fehler(vorne + systemgrund(fehlernummer));
    e.fehlernummer_ = fehlernummer;
    return e;
}
