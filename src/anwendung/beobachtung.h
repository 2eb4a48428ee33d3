// Change notifications of the application: the windows and the servers that show what it
// holds observe the kinds of change they show, and a token ends the observation when it
// goes. Without Qt, so the rules of telling are tested without a window.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

// What changed. An observer names the kinds it shows.
enum class Taenderung : uint8_t {
    telefonbuch,    // the entries, the list made of them, or the zones kept for them
    einstellungen,  // a setting (the month's limit, the modem's values, the switches, ...)
    gespraech,      // the running call and what the main window shows of it (stand()), the
                    // line and the dial-out: after every action, tick and remote command
    protokoll,      // a call was written into a month file
    anbieter,       // the providers in force
};
constexpr int aenderungsarten = 5;

// A set of kinds.
class Taenderungen {
public:
    constexpr Taenderungen() = default;
    constexpr Taenderungen(std::initializer_list<Taenderung> arten)
    {
        for (const Taenderung a : arten)
            bits_ |= bit(a);
    }
    static constexpr Taenderungen alle()
    {
        Taenderungen a;
        a.bits_ = static_cast<uint8_t>((1u << aenderungsarten) - 1);
        return a;
    }
    constexpr bool enthaelt(Taenderung a) const { return (bits_ & bit(a)) != 0; }
    constexpr bool leer() const { return bits_ == 0; }
    constexpr void hinzu(Taenderung a) { bits_ |= bit(a); }
    constexpr bool operator==(const Taenderungen&) const = default;

private:
    static constexpr uint8_t bit(Taenderung a) { return static_cast<uint8_t>(1u << static_cast<unsigned>(a)); }
    uint8_t bits_ = 0;
};

class Tbeobachterliste;

// One observation: it ends when the token goes or at ende(), also while the changes are
// being told (the observer is not told again). A token that outlives its list does nothing.
class [[nodiscard]] Tbeobachtung {
public:
    Tbeobachtung() = default;
    Tbeobachtung(Tbeobachtung&& andere) noexcept;
    Tbeobachtung& operator=(Tbeobachtung&& andere) noexcept;
    Tbeobachtung(const Tbeobachtung&) = delete;
    Tbeobachtung& operator=(const Tbeobachtung&) = delete;
    ~Tbeobachtung();
    void ende();
    bool aktiv() const;

private:
    friend class Tbeobachterliste;
    struct Kern;
    Tbeobachtung(std::weak_ptr<Kern> kern, uint64_t nummer) : kern_(std::move(kern)), nummer_(nummer) {}
    std::weak_ptr<Kern> kern_;
    uint64_t nummer_ = 0;
};

// The observers and the changes still to tell them. A change is told at once, or, while a
// bundle is open, once for each kind when the last bundle closes: an observer then sees
// the application whole, after the action that changed it. The kinds are told in their
// order, each to its observers in the order they began. What an observer changes in turn
// is told after the round that told it.
class Tbeobachterliste {
public:
    using Trueckruf = std::function<void(Taenderung)>;
    Tbeobachterliste();
    ~Tbeobachterliste();
    Tbeobachterliste(const Tbeobachterliste&) = delete;
    Tbeobachterliste& operator=(const Tbeobachterliste&) = delete;

    Tbeobachtung beobachten(Taenderungen arten, Trueckruf rueckruf);
    void melden(Taenderung art);

    // Holds the changes back while it lives; bundles nest.
    class [[nodiscard]] Tbuendel {
    public:
        explicit Tbuendel(Tbeobachterliste& liste) : liste_(liste) { ++liste_.offen_; }
        // Opened with a change already to tell at its close.
        Tbuendel(Tbeobachterliste& liste, Taenderung art) : Tbuendel(liste) { liste_.ausstehend_.hinzu(art); }
        ~Tbuendel() { liste_.schliessen(); }
        Tbuendel(const Tbuendel&) = delete;
        Tbuendel& operator=(const Tbuendel&) = delete;

    private:
        Tbeobachterliste& liste_;
    };
    Tbuendel buendeln() { return Tbuendel(*this); }

private:
    void schliessen();
    void ausliefern();

    std::shared_ptr<Tbeobachtung::Kern> kern_;
    int offen_ = 0;
    bool liefert_ = false;
    Taenderungen ausstehend_;
};
