// The control protocol of baresip: netstrings, JSON objects, its call events and answers.
#include "modem/baresip.h"

#include <algorithm>

namespace {

// Nine digits give at most 999999999, which fits a size_t of 32 bits, so the length needs no
// overflow check while it is read.
constexpr int laengenziffern = 9;  // a length of more digits is no netstring of ours
// Bounds the recursion of wert(), and with it the stack a deeply nested message can use. A member
// of the top object is at depth 1; a value at depth 33 fails the whole message.
constexpr int jsontiefe = 32;
// Sent as "token" by anfragen() and compared in antwort() to tell the two answers apart. Both
// marks are put into the JSON unescaped, so they must hold no quote, backslash or control
// character.
const char* const callstatmarke = "kostometer-callstat";
const char* const listcallsmarke = "kostometer-listcalls";

// Takes ASCII digits only, whatever the locale, and unlike isdigit() is defined for negative char
// values too.
bool ziffer(char c)
{
    return c >= '0' && c <= '9';
}

// ---------------------------------------------------------------- JSON

class Jsonleser {
public:
    // Keeps a view and no copy: the text must outlive the reader.
    explicit Jsonleser(std::string_view text) : t_(text) {}

    // Members stay in the order received, and a name that comes twice is kept twice. A single
    // error anywhere gives nullopt, never a partly filled object.
    std::optional<Tjsonobjekt> objekt()
    {
        Tjsonobjekt o;
        if (!zeichen('{'))
            return std::nullopt;
        if (!zeichen('}')) {
            // After a comma the loop demands another member, so a trailing comma as in {"a":1,}
            // fails.
            do {
                leer();
                // Has to be new for each member, because text() appends to what it is given.
                std::string name;
                Tjsonwert w;
                if (!text(name) || !zeichen(':') || !wert(1, &w))
                    return std::nullopt;
                o.emplace_back(std::move(name), std::move(w));
            } while (zeichen(','));
            if (!zeichen('}'))
                return std::nullopt;
        }
        leer();
        // Anything but blanks after the closing brace makes the message malformed.
        if (i_ != t_.size())
            return std::nullopt;
        return o;
    }

private:
    void leer()
    {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            ++i_;
    }
    // Skips blanks before the character and moves past it only on a match, so a caller can try one
    // character and then another.
    bool zeichen(char c)
    {
        leer();
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    // Does not look at what follows the word: in "truex" the "true" is taken, and the x then fails
    // where a comma or a closing bracket is due.
    bool wort(std::string_view w)
    {
        if (t_.substr(i_, w.size()) != w)
            return false;
        i_ += w.size();
        return true;
    }
    // Expects a code point up to 0x10FFFF that is no surrogate; text() sees to both. 0xE4 becomes
    // the bytes C3 A4: 0xC0 | 3 and 0x80 | 0x24.
    static void utf8(std::string& aus, uint32_t c)
    {
        if (c < 0x80) {
            aus += static_cast<char>(c);
        } else if (c < 0x800) {
            aus += static_cast<char>(0xC0 | (c >> 6));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            aus += static_cast<char>(0xE0 | (c >> 12));
            aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            aus += static_cast<char>(0xF0 | (c >> 18));
            aus += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            aus += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            aus += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    std::optional<uint32_t> vierhex()
    {
        // i_ is at most the size, so the subtraction cannot wrap around.
        if (t_.size() - i_ < 4)
            return std::nullopt;
        uint32_t w = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = t_[i_++];
            w <<= 4;
            if (ziffer(c))
                w |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                w |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                w |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return w;
    }
    // A text at i_, decoded; the caller has skipped blanks.
    bool text(std::string& aus)
    {
        if (i_ >= t_.size() || t_[i_] != '"')
            return false;
        ++i_;
        while (i_ < t_.size()) {
            const char c = t_[i_++];
            if (c == '"')
                return true;
            // Control characters must come escaped. Without the cast, bytes of UTF-8 above 0x7F
            // would be negative where char is signed and be refused here.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                aus += c;
                continue;
            }
            if (i_ >= t_.size())
                return false;
            switch (t_[i_++]) {
            case '"': aus += '"'; break;
            case '\\': aus += '\\'; break;
            case '/': aus += '/'; break;
            case 'b': aus += '\b'; break;
            case 'f': aus += '\f'; break;
            case 'n': aus += '\n'; break;
            case 'r': aus += '\r'; break;
            case 't': aus += '\t'; break;
            case 'u': {
                auto c1 = vierhex();
                if (!c1)
                    return false;
                uint32_t z = *c1;
                if (z >= 0xD800 && z < 0xDC00 && t_.substr(i_, 2) == "\\u") {
                    i_ += 2;
                    const auto c2 = vierhex();
                    if (!c2)
                        return false;
                    z = (*c2 >= 0xDC00 && *c2 < 0xE000) ? 0x10000 + ((z - 0xD800) << 10) + (*c2 - 0xDC00) : 0xFFFD;
                } else if (z >= 0xD800 && z < 0xE000) {
                    z = 0xFFFD;  // half of a pair
                }
                utf8(aus, z);
                break;
            }
            default:
                return false;
            }
        }
        // The input ended before the closing quote.
        return false;
    }
    // Checks the form and keeps the digits as written, without converting them, so a large or
    // precise number loses nothing.
    bool zahl(std::string& aus)
    {
        const std::size_t anfang = i_;
        if (i_ < t_.size() && t_[i_] == '-')
            ++i_;
        const auto ziffern = [&] {
            const std::size_t a = i_;
            while (i_ < t_.size() && ziffer(t_[i_]))
                ++i_;
            return i_ > a;
        };
        // wert() sends everything it does not recognise here, so this check is also what refuses a
        // stray character such as "x".
        if (!ziffern())
            return false;
        if (i_ < t_.size() && t_[i_] == '.') {
            ++i_;
            if (!ziffern())
                return false;
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            ++i_;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-'))
                ++i_;
            if (!ziffern())
                return false;
        }
        aus.assign(t_.substr(anfang, i_ - anfang));
        return true;
    }
    // A value; aus null: read and dropped (the members of nested objects and arrays).
    bool wert(int tiefe, Tjsonwert* aus)
    {
        if (tiefe > jsontiefe)
            return false;
        leer();
        if (i_ >= t_.size())
            return false;
        // Keeps its default kind for null, and for an object or array, whose contents are only
        // checked and not kept.
        Tjsonwert w;
        // Takes the texts nobody wants: names inside nested objects, and values when aus is null.
        std::string weg;
        const char c = t_[i_];
        if (c == '"') {
            w.art = Tjsonwert::Art::text;
            if (!text(aus ? w.text : weg))
                return false;
        } else if (c == '{' || c == '[') {
            const char zu = c == '{' ? '}' : ']';
            ++i_;
            if (!zeichen(zu)) {
                do {
                    if (c == '{') {
                        leer();
                        if (!text(weg) || !zeichen(':'))
                            return false;
                    }
                    // Nested values are read with a null target: they must be well formed, but
                    // cost no stored tree.
                    if (!wert(tiefe + 1, nullptr))
                        return false;
                } while (zeichen(','));
                if (!zeichen(zu))
                    return false;
            }
        } else if (wort("true")) {
            w.art = Tjsonwert::Art::wahr;
        } else if (wort("false")) {
            w.art = Tjsonwert::Art::falsch;
        } else if (wort("null")) {
        } else {
            w.art = Tjsonwert::Art::zahl;
            if (!zahl(aus ? w.text : weg))
                return false;
        }
        if (aus)
            *aus = std::move(w);
        return true;
    }

    std::string_view t_;
    // Never goes beyond t_.size(). The calls of substr(), which throws for a start past the end,
    // and the subtraction in vierhex() rely on that.
    std::size_t i_ = 0;
};

// The first member of that name wins when there are several. The pointer is into o and holds only
// as long as o is unchanged.
const Tjsonwert* feld(const Tjsonobjekt& o, std::string_view name)
{
    for (const auto& [n, w] : o)
        if (n == name)
            return &w;
    return nullptr;
}

// A missing member and one that is no text both give an empty string, so callers cannot tell them
// from an empty text.
std::string textvon(const Tjsonobjekt& o, std::string_view name)
{
    const Tjsonwert* w = feld(o, name);
    return w && w->art == Tjsonwert::Art::text ? w->text : std::string();
}

// Only the JSON literal true counts; the text "true" does not.
bool wahrvon(const Tjsonobjekt& o, std::string_view name)
{
    const Tjsonwert* w = feld(o, name);
    return w && w->art == Tjsonwert::Art::wahr;
}

// ---------------------------------------------------------------- the texts of the answers

std::string_view ohnerand(std::string_view t)
{
    // Newlines are not trimmed, as zeilen() has split at them already; the carriage return of a
    // CRLF line end is.
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}

// A URI as the events name it: without the angle brackets the listings put around it.
std::string adressevon(std::string_view uri)
{
    uri = ohnerand(uri);
    // Strips the brackets only when they enclose the whole text; a URI with a display name before
    // the bracket stays as it is. The size check keeps front() off an empty view.
    if (uri.size() >= 2 && uri.front() == '<' && uri.back() == '>')
        uri = uri.substr(1, uri.size() - 2);
    return std::string(uri);
}

// The views point into text, which must outlive them. Empty lines in between are kept, but a final
// newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> zeilen(std::string_view text)
{
    std::vector<std::string_view> z;
    while (!text.empty()) {
        const auto ende = text.find('\n');
        z.push_back(text.substr(0, ende));
        if (ende == std::string_view::npos)
            break;
        text.remove_prefix(ende + 1);
    }
    return z;
}

std::vector<std::string_view> woerter(std::string_view zeile)
{
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < zeile.size()) {
        while (i < zeile.size() && (zeile[i] == ' ' || zeile[i] == '\t'))
            ++i;
        const std::size_t a = i;
        while (i < zeile.size() && zeile[i] != ' ' && zeile[i] != '\t')
            ++i;
        // Blanks at the end of the line leave an empty stretch here, which is no word.
        if (i > a)
            w.push_back(zeile.substr(a, i - a));
    }
    return w;
}

Trichtung richtungvon(std::string_view text)
{
    if (text == "outgoing" || text == "Outgoing")
        return Trichtung::ausgehend;
    if (text == "incoming" || text == "Incoming")
        return Trichtung::eingehend;
    return Trichtung::unbekannt;
}

}  // namespace

// ---------------------------------------------------------------- netstrings

void Tnetstringleser::einlesen(std::string_view bytes, std::vector<std::string>& aus)
{
    std::size_t i = 0;
    // The state lives in the members, so a message may be cut anywhere: "5:he" and then "llo,"
    // give "hello". Once gestoert_ is set the rest is dropped, also in later calls, until
    // zuruecksetzen(): after a broken length there is no telling where the next message starts.
    while (i < bytes.size() && !gestoert_) {
        switch (teil_) {
        case Teil::laenge: {
            const char c = bytes[i++];
            // A tenth digit falls through to the last branch and breaks the stream, as does a
            // colon without digits before it.
            if (ziffer(c) && ziffern_ < laengenziffern) {
                laenge_ = laenge_ * 10 + static_cast<std::size_t>(c - '0');
                ++ziffern_;
            } else if (c == ':' && ziffern_ > 0) {
                // A message beyond the limit is counted and passed over without being stored. Its
                // length is still followed, so the message after it is read normally.
                ueberspringen_ = laenge_ > grenze_;
                if (ueberspringen_)
                    ++zulang_;
                rest_ = laenge_;
                // An empty message, "0:,", has no content to wait for and goes straight to the
                // comma.
                teil_ = rest_ > 0 ? Teil::inhalt : Teil::komma;
            } else {
                gestoert_ = true;
            }
            break;
        }
        case Teil::inhalt: {
            const std::size_t n = std::min(rest_, bytes.size() - i);
            if (!ueberspringen_)
                puffer_.append(bytes.substr(i, n));
            i += n;
            rest_ -= n;
            if (rest_ == 0)
                teil_ = Teil::komma;
            break;
        }
        case Teil::komma:
            if (bytes[i++] != ',') {
                gestoert_ = true;
                break;
            }
            if (!ueberspringen_)
                aus.push_back(std::move(puffer_));
            // A moved-from string has unspecified contents, so a new one is put in before the next
            // message is appended.
            puffer_ = std::string();
            teil_ = Teil::laenge;
            laenge_ = 0;
            ziffern_ = 0;
            ueberspringen_ = false;
            break;
        }
    }
}

void Tnetstringleser::zuruecksetzen()
{
    *this = Tnetstringleser(grenze_);
}

// The length counts bytes, not characters: "hello" becomes "5:hello,".
std::string netstring(std::string_view nachricht)
{
    return std::to_string(nachricht.size()) + ":" + std::string(nachricht) + ",";
}

std::optional<Tjsonobjekt> jsonobjekt(std::string_view text)
{
    return Jsonleser(text).objekt();
}

// ---------------------------------------------------------------- baresip

std::string Tbaresipleser::anfragen()
{
    // "callstat" goes first because the handling of the listing uses the id and address its answer
    // leaves behind.
    return netstring(std::string(R"({"command":"callstat","token":")") + callstatmarke + "\"}") +
           netstring(std::string(R"({"command":"listcalls","token":")") + listcallsmarke + "\"}");
}

// One read may complete several messages or none; what they say about calls is added to aus in the
// order they came.
void Tbaresipleser::einlesen(std::string_view bytes, std::vector<Tanrufmeldung>& aus)
{
    std::vector<std::string> nachrichten;
    netz_.einlesen(bytes, nachrichten);
    for (const std::string& n : nachrichten)
        nachricht(n, aus);
}

void Tbaresipleser::nachricht(std::string_view json, std::vector<Tanrufmeldung>& aus)
{
    const auto o = jsonobjekt(json);
    if (!o) {
        ++verworfen_;
        return;
    }
    // Any well-formed object counts as a sign of life, even one that is neither event nor
    // response.
    antwortet_ = true;
    if (wahrvon(*o, "event"))
        ereignis(*o, aus);
    else if (wahrvon(*o, "response"))
        antwort(*o, aus);
}

void Tbaresipleser::ereignis(const Tjsonobjekt& o, std::vector<Tanrufmeldung>& aus)
{
    // Registrations, SDP, media and the like say nothing about a call's state; RTCP
    // reports of a call do tell its number and direction.
    if (textvon(o, "class") != "call")
        return;
    const std::string id = textvon(o, "id");
    // Without an id the event cannot be tied to a call.
    if (id.empty())
        return;
    const std::string peer = adressevon(textvon(o, "peeruri"));
    // A call that the listing named by its line and address alone gets its id.
    if (!liste_.kennt(id) && !peer.empty()) {
        const std::string bisher = liste_.idmitadresse(peer, "#");
        if (!bisher.empty())
            liste_.umbenennen(bisher, id);
    }
    const std::string typ = textvon(o, "type");
    if (typ == "CALL_CLOSED") {
        liste_.entfernen(id, aus);
        return;
    }
    // aktiv is set by CALL_ESTABLISHED alone. Other events, such as those while it rings, add
    // number and direction but do not say that the call runs.
    Tanrufstand s;
    if (!peer.empty()) {
        s.adresse = peer;
        s.nummer = sipnummer(peer);
    }
    s.richtung = richtungvon(textvon(o, "direction"));
    if (typ == "CALL_ESTABLISHED")
        s.aktiv = true;
    liste_.melden(id, s, aus);
}

void Tbaresipleser::antwort(const Tjsonobjekt& o, std::vector<Tanrufmeldung>& aus)
{
    if (!wahrvon(o, "ok"))
        return;  // no call to describe
    const std::string marke = textvon(o, "token");
    const std::string daten = textvon(o, "data");
    if (marke == callstatmarke) {
        // " peer_uri:   <sip:...>", " af=AF_INET id=...", " direction: Outgoing"
        std::string id, peer;
        Trichtung richtung = Trichtung::unbekannt;
        for (std::string_view z : zeilen(daten)) {
            // The lines of the answer are indented, and the comparisons below look at their
            // beginning.
            z = ohnerand(z);
            if (z.substr(0, 9) == "peer_uri:")
                peer = adressevon(z.substr(9));
            else if (z.substr(0, 10) == "direction:")
                richtung = richtungvon(ohnerand(z.substr(10)));
            else if (z.substr(0, 3) == "af=")
                for (std::string_view w : woerter(z))
                    if (w.substr(0, 3) == "id=")
                        id = std::string(w.substr(3));
        }
        // Stored even when empty, so that an id from an earlier answer is not given to a call in
        // the listing that follows.
        aktuellid_ = id;
        aktuelladresse_ = peer;
        // aktiv stays unset, as this answer is not read for the call's state. The call becomes
        // known under its real id, and the listing then says whether it is established.
        if (!id.empty() && !peer.empty()) {
            Tanrufstand s;
            s.adresse = peer;
            s.nummer = sipnummer(peer);
            s.richtung = richtung;
            liste_.melden(id, s, aus);
        }
    } else if (marke == listcallsmarke) {
        // "> [line 1]  0:00:04  ESTABLISHED             sip:0301234567@127.0.0.1:5062"; ">"
        // marks the current call, which "callstat" has described.
        for (std::string_view z : zeilen(daten)) {
            // Headings and other lines without a line number are passed over.
            const auto klammer = z.find("[line ");
            if (klammer == std::string_view::npos)
                continue;
            const auto zu = z.find(']', klammer);
            if (zu == std::string_view::npos)
                continue;
            const auto w = woerter(z.substr(zu + 1));
            // The words after the bracket are duration, state and address. A call not yet
            // established is left to the events.
            if (w.size() < 3 || w[1] != "ESTABLISHED")
                continue;
            const auto dauer = baresipdauer(w[0]);
            const std::string peer = adressevon(w[2]);
            // The mark alone is not enough below: the address must match too, since another call
            // may have become the current one between the two answers.
            const bool aktuell = ohnerand(z.substr(0, klammer)) == ">";
            // Another call is named by its line until an event gives its id.
            const std::string id = aktuell && !aktuellid_.empty() && aktuelladresse_ == peer
                                       ? aktuellid_
                                       : "#" + std::string(z.substr(klammer + 6, zu - klammer - 6)) + " " + peer;
            Tanrufstand s;
            s.aktiv = true;
            s.adresse = peer;
            s.nummer = sipnummer(peer);
            // "0:00:04" is 4 seconds and gives 400 hundredths. A duration that cannot be read
            // leaves vorher unset, and the call is reported all the same.
            if (dauer)
                s.vorher = *dauer * 100;
            liste_.melden(id, s, aus);
        }
    }
}

// Ends the calls still known, since nothing more will be heard of them, and makes the reader ready
// for a new connection.
void Tbaresipleser::getrennt(std::vector<Tanrufmeldung>& aus)
{
    liste_.alleentfernen(aus);
    // Must come before the reset, which replaces the netstring reader together with its own count
    // of overlong messages.
    verworfen_ = verworfen();
    netz_.zuruecksetzen();
    antwortet_ = false;
    aktuellid_.clear();
    aktuelladresse_.clear();
}

// Reads hours, minutes and seconds into seconds: "1:02:03" is 3600 + 120 + 3 = 3723. Anything but
// exactly two colons gives nullopt.
std::optional<int64_t> baresipdauer(std::string_view text)
{
    const auto erster = text.find(':');
    // When there is no first colon, npos is handed on, so the one check below covers both.
    const auto zweiter = erster == std::string_view::npos ? erster : text.find(':', erster + 1);
    if (zweiter == std::string_view::npos || text.find(':', zweiter + 1) != std::string_view::npos)
        return std::nullopt;
    const std::string_view h = text.substr(0, erster), m = text.substr(erster + 1, zweiter - erster - 1),
                           s = text.substr(zweiter + 1);
    const auto zahl = [](std::string_view t) -> std::optional<int64_t> {
        // Six digits bound the hours at 999999, about 3.6 billion seconds, which needs the 64 bits
        // but cannot overflow them.
        if (t.empty() || t.size() > 6 || !std::all_of(t.begin(), t.end(), ziffer))
            return std::nullopt;
        int64_t v = 0;
        for (const char c : t)
            v = v * 10 + (c - '0');
        return v;
    };
    const auto hh = zahl(h), mm = zahl(m), ss = zahl(s);
    if (!hh || !mm || !ss || m.size() != 2 || s.size() != 2 || *mm > 59 || *ss > 59)
        return std::nullopt;
    return *hh * 3600 + *mm * 60 + *ss;
}

// ---------------------------------------------------------------- the address

namespace {

// Takes four decimal parts of 0 to 255. loopback is set from the first part alone, so the whole of
// 127.x.x.x counts, and it means something only when the result is true.
bool ipv4(std::string_view h, bool& loopback)
{
    int teile = 0;
    int erster = -1;
    while (true) {
        const auto punkt = h.find('.');
        const std::string_view t = h.substr(0, punkt);
        // Also refuses an empty part, as in "1..2.3" or after a trailing dot.
        if (t.empty() || t.size() > 3 || !std::all_of(t.begin(), t.end(), ziffer))
            return false;
        int v = 0;
        for (const char c : t)
            v = v * 10 + (c - '0');
        if (v > 255)
            return false;
        if (erster < 0)
            erster = v;
        ++teile;
        if (punkt == std::string_view::npos)
            break;
        h.remove_prefix(punkt + 1);
    }
    loopback = erster == 127;
    return teile == 4;
}

}  // namespace

// Splits "host:port" or "[IPv6]:port" without asking a name server; the port is required. lokal
// tells whether the host is this machine's loopback.
std::optional<Tsoftphoneadresse> softphoneadresse(std::string_view text)
{
    text = ohnerand(text);
    if (text.empty() || text.size() > 255)
        return std::nullopt;
    Tsoftphoneadresse a;
    std::string_view host, port;
    bool v6 = false;
    if (text.front() == '[') {
        const auto zu = text.find(']');
        if (zu == std::string_view::npos || zu + 1 >= text.size() || text[zu + 1] != ':')
            return std::nullopt;
        host = text.substr(1, zu - 1);
        port = text.substr(zu + 2);
        v6 = true;
    } else {
        const auto doppelpunkt = text.rfind(':');
        // More than one colon without brackets is refused: in an IPv6 address typed bare, the last
        // group would pass for the port.
        if (doppelpunkt == std::string_view::npos || text.find(':') != doppelpunkt)
            return std::nullopt;
        host = text.substr(0, doppelpunkt);
        port = text.substr(doppelpunkt + 1);
    }
    // Five digits at most keep the sum below within an int; "99999" gets through here and fails at
    // the range check.
    if (host.empty() || port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ziffer))
        return std::nullopt;
    int p = 0;
    for (const char c : port)
        p = p * 10 + (c - '0');
    if (p < 1 || p > 65535)
        return std::nullopt;
    a.port = static_cast<uint16_t>(p);
    if (v6) {
        // Only the characters are checked, not the form of the address, and only the spelling
        // "::1" counts as local.
        if (!std::all_of(host.begin(), host.end(), [](char c) {
                return ziffer(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
            }))
            return std::nullopt;
        a.lokal = host == "::1";
    } else {
        bool loopback = false;
        // A host of digits and dots alone has to be a complete IPv4 address; it is not tried as a
        // name.
        const bool zahlen = std::all_of(host.begin(), host.end(), [](char c) { return ziffer(c) || c == '.'; });
        if (zahlen) {
            if (!ipv4(host, loopback))
                return std::nullopt;
            a.lokal = loopback;
        } else {
            // No names but this machine's: a name would wait for a name server, and the
            // address of another machine is meant to be typed plainly.
            std::string klein(host);
            // Lowers ASCII letters only, independent of the locale, and only for the comparison.
            std::transform(klein.begin(), klein.end(), klein.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            if (klein != "localhost")
                return std::nullopt;
            a.lokal = true;
        }
    }
    // The host is kept as typed, without the brackets of an IPv6 address.
    a.host = std::string(host);
    return a;
}
