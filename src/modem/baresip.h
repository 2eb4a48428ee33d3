// The softphone baresip as a source of calls: its control module ctrl_tcp sends JSON
// objects framed as netstrings ("83:{...},") over TCP. CALL_ESTABLISHED begins a call,
// CALL_CLOSED ends it; the calls that already run when the meter connects come from the
// answers to "callstat" and "listcalls", which say how long each has run.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modem/anrufe.h"

// Netstrings as they come, in pieces of any size: "5:hello," is the message "hello".
// A message longer than the bound is counted and skipped as it comes, never held. A
// length that is no number, or a message not closed by ',', loses the framing for good.
class Tnetstringleser {
public:
    explicit Tnetstringleser(std::size_t grenze) : grenze_(grenze) {}
    void einlesen(std::string_view bytes, std::vector<std::string>& aus);
    bool gestoert() const { return gestoert_; }
    uint64_t zulang() const { return zulang_; }
    // The bytes held for a message not yet complete; never more than the bound.
    std::size_t gepuffert() const { return puffer_.size(); }
    void zuruecksetzen();

private:
    enum class Teil : uint8_t { laenge, inhalt, komma };
    std::size_t grenze_;
    Teil teil_ = Teil::laenge;
    std::size_t laenge_ = 0;  // of the message being read
    int ziffern_ = 0;
    bool ueberspringen_ = false;  // the message is over the bound: its bytes are dropped
    std::size_t rest_ = 0;
    std::string puffer_;
    bool gestoert_ = false;
    uint64_t zulang_ = 0;
};

// A netstring around a message.
std::string netstring(std::string_view nachricht);

// The members of a JSON object, its texts decoded (UTF-8); a member that is an object,
// an array or null has the kind "anderes". nullopt when the text is not one JSON
// object (nesting deeper than 32 counts as not JSON).
struct Tjsonwert {
    enum class Art : uint8_t { text, zahl, wahr, falsch, anderes };
    Art art = Art::anderes;
    std::string text;  // a text's content, a number as written
};
using Tjsonobjekt = std::vector<std::pair<std::string, Tjsonwert>>;
std::optional<Tjsonobjekt> jsonobjekt(std::string_view text);

// What one ctrl_tcp connection says, turned into calls begun and ended.
class Tbaresipleser {
public:
    // Far more than any event or answer of ctrl_tcp (a listing of a hundred calls is 10 KB).
    static constexpr std::size_t nachrichtengrenze = 64 * 1024;
    // The requests to send after connecting: the current call, then every call running.
    static std::string anfragen();

    void einlesen(std::string_view bytes, std::vector<Tanrufmeldung>& aus);
    // One message, without its framing.
    void nachricht(std::string_view json, std::vector<Tanrufmeldung>& aus);
    // The connection ended: the softphone's calls end with it (a restarted baresip has
    // none), and the next connection is read from its first byte.
    void getrennt(std::vector<Tanrufmeldung>& aus);
    // The framing is lost: the connection is of no more use.
    bool gestoert() const { return netz_.gestoert(); }
    // A well-formed message has come on this connection: the other side speaks ctrl_tcp.
    bool antwortet() const { return antwortet_; }
    // Messages ignored as malformed: no netstring, no JSON object, over the bound.
    uint64_t verworfen() const { return verworfen_ + netz_.zulang() + (netz_.gestoert() ? 1 : 0); }
    uint64_t uebergangen() const { return liste_.uebergangen(); }
    std::size_t gepuffert() const { return netz_.gepuffert(); }

private:
    void ereignis(const Tjsonobjekt& o, std::vector<Tanrufmeldung>& aus);
    void antwort(const Tjsonobjekt& o, std::vector<Tanrufmeldung>& aus);
    Tnetstringleser netz_{nachrichtengrenze};
    Tanrufliste liste_;
    uint64_t verworfen_ = 0;  // also those of the connections before
    bool antwortet_ = false;
    // The current call as "callstat" describes it: the listing marks it with ">".
    std::string aktuellid_, aktuelladresse_;
};

// The length of a listing's "0:01:23" (hours, minutes, seconds) in seconds; nullopt
// when it is none.
std::optional<int64_t> baresipdauer(std::string_view text);

// The address of ctrl_tcp as the settings hold it: "127.0.0.1:4444", "[::1]:4444",
// "localhost:4444", or another machine's address as digits ("192.168.1.20:4444"); no
// other names, so nothing waits for a name server. nullopt for anything else.
struct Tsoftphoneadresse {
    std::string host;
    uint16_t port = 0;
    bool lokal = false;  // a loopback address or "localhost": this machine
    bool operator==(const Tsoftphoneadresse&) const = default;
};
constexpr const char* softphonestandard = "127.0.0.1:4444";
std::optional<Tsoftphoneadresse> softphoneadresse(std::string_view text);
