// The calls of a phone's modem as ModemManager and oFono describe them on the system bus.
// The bus is the platform's; here are the rules: which state begins and ends a call,
// which way it goes and, for oFono, since when it has been active.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modem/anrufe.h"

// ModemManager's org.freedesktop.ModemManager1.Call: its State (MMCallState) and
// Direction (MMCallDirection) as ModemManager documents them.
namespace mmanruf {
constexpr int32_t unbekannt = 0, waehlt = 1, klingeltaus = 2, klingeltein = 3, aktiv = 4, gehalten = 5,
                  wartet = 6, beendet = 7;
constexpr int32_t richtungunbekannt = 0, richtungein = 1, richtungaus = 2;
}  // namespace mmanruf

// What the bus said of one Call object: its properties, each only where it was given.
struct Tmmanrufwerte {
    std::optional<int32_t> zustand;
    std::optional<int32_t> richtung;
    std::optional<std::string> nummer;
};

// The calls of a service on the bus, by their object paths.
class Tdbusverfolger {
public:
    virtual ~Tdbusverfolger() = default;
    // The call object is gone (CallDeleted, CallRemoved).
    virtual void entfernt(const std::string& pfad, std::vector<Tanrufmeldung>& aus);
    // The calls of a full listing: the others have gone.
    virtual void abgleichen(const std::vector<std::string>& pfade, std::vector<Tanrufmeldung>& aus);
    // The service left the bus.
    virtual void weg(std::vector<Tanrufmeldung>& aus);
    // Whether the call's properties have come.
    bool kennt(const std::string& pfad) const { return liste_.kennt(pfad); }
    uint64_t uebergangen() const { return liste_.uebergangen(); }

protected:
    Tanrufliste liste_;
};

class Tmodemmanagerverfolger final : public Tdbusverfolger {
public:
    // A call's properties (from CallAdded with GetAll, PropertiesChanged or StateChanged).
    // A state that comes before the call's properties waits for them (kennt), so that a
    // call coming in is known as one before it counts.
    void anruf(const std::string& pfad, const Tmmanrufwerte& werte, std::vector<Tanrufmeldung>& aus);
};

// oFono's org.ofono.VoiceCall: its State ("dialing", "alerting", "incoming", "waiting",
// "active", "held", "disconnected"), LineIdentification and StartTime.
struct Tofonoanrufwerte {
    std::optional<std::string> zustand;
    std::optional<std::string> nummer;
    std::optional<std::string> startzeit;
};

class Tofonoverfolger final : public Tdbusverfolger {
public:
    // CallAdded, GetCalls or PropertyChanged; jetzt: seconds since 1970 (UTC), to learn
    // from StartTime how long an active call has run.
    void anruf(const std::string& pfad, const Tofonoanrufwerte& werte, int64_t jetzt,
               std::vector<Tanrufmeldung>& aus);
    void entfernt(const std::string& pfad, std::vector<Tanrufmeldung>& aus) override;
    void abgleichen(const std::vector<std::string>& pfade, std::vector<Tanrufmeldung>& aus) override;
    void weg(std::vector<Tanrufmeldung>& aus) override;

private:
    // The start time a call has told, for when it becomes active later.
    std::vector<std::pair<std::string, int64_t>> startzeiten_;
};

// oFono's StartTime, "2024-03-04T10:00:00+0100" (also "Z" or "+01:00", or none for UTC),
// in seconds since 1970 (UTC); nullopt for anything else.
std::optional<int64_t> ofonostartzeit(std::string_view text);
