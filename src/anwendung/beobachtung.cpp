#include "anwendung/beobachtung.h"

#include <algorithm>
#include <utility>
#include <vector>

struct Tbeobachtung::Kern {
    struct Beobachter {
        uint64_t nummer;
        Taenderungen arten;
        // Shared, so a call runs to its end even when its observation ends meanwhile.
        std::shared_ptr<Tbeobachterliste::Trueckruf> rueckruf;
    };
    std::vector<Beobachter> beobachter;
    uint64_t naechste = 1;
    int liefernd = 0;  // observers that ended meanwhile are removed after the delivery

    void entfernen(uint64_t nummer)
    {
        for (Beobachter& b : beobachter)
            if (b.nummer == nummer)
                b.rueckruf.reset();
        if (liefernd == 0)
            aufraeumen();
    }
    void aufraeumen()
    {
        beobachter.erase(std::remove_if(beobachter.begin(), beobachter.end(),
                                        [](const Beobachter& b) { return !b.rueckruf; }),
                         beobachter.end());
    }
};

Tbeobachtung::Tbeobachtung(Tbeobachtung&& andere) noexcept
    : kern_(std::move(andere.kern_)), nummer_(std::exchange(andere.nummer_, 0))
{
}

Tbeobachtung& Tbeobachtung::operator=(Tbeobachtung&& andere) noexcept
{
    if (this != &andere) {
        ende();
        kern_ = std::move(andere.kern_);
        nummer_ = std::exchange(andere.nummer_, 0);
    }
    return *this;
}

Tbeobachtung::~Tbeobachtung() { ende(); }

void Tbeobachtung::ende()
{
    if (const auto kern = kern_.lock())
        kern->entfernen(nummer_);
    kern_.reset();
    nummer_ = 0;
}

bool Tbeobachtung::aktiv() const
{
    const auto kern = kern_.lock();
    if (!kern)
        return false;
    return std::any_of(kern->beobachter.begin(), kern->beobachter.end(),
                       [this](const Kern::Beobachter& b) { return b.nummer == nummer_ && b.rueckruf; });
}

Tbeobachterliste::Tbeobachterliste() : kern_(std::make_shared<Tbeobachtung::Kern>()) {}

Tbeobachterliste::~Tbeobachterliste() = default;

Tbeobachtung Tbeobachterliste::beobachten(Taenderungen arten, Trueckruf rueckruf)
{
    const uint64_t nummer = kern_->naechste++;
    kern_->beobachter.push_back({nummer, arten, std::make_shared<Trueckruf>(std::move(rueckruf))});
    return Tbeobachtung(kern_, nummer);
}

void Tbeobachterliste::melden(Taenderung art)
{
    ausstehend_.hinzu(art);
    if (offen_ == 0)
        ausliefern();
}

void Tbeobachterliste::schliessen()
{
    if (--offen_ == 0)
        ausliefern();
}

void Tbeobachterliste::ausliefern()
{
    // A delivery under way takes what its observers change in its next round.
    if (liefert_)
        return;
    liefert_ = true;
    // The list lives as long as the delivery, even when an observer lets go of its owner.
    const std::shared_ptr<Tbeobachtung::Kern> kern = kern_;
    ++kern->liefernd;
    while (!ausstehend_.leer()) {
        const Taenderungen runde = std::exchange(ausstehend_, Taenderungen{});
        for (int i = 0; i < aenderungsarten; ++i) {
            const auto art = static_cast<Taenderung>(i);
            if (!runde.enthaelt(art))
                continue;
            // Those that began meanwhile are told from the next change on.
            const std::size_t anzahl = kern->beobachter.size();
            for (std::size_t k = 0; k < anzahl; ++k) {
                if (!kern->beobachter[k].arten.enthaelt(art))
                    continue;
                if (const std::shared_ptr<Trueckruf> r = kern->beobachter[k].rueckruf)
                    (*r)(art);
            }
        }
    }
    --kern->liefernd;
    kern->aufraeumen();
    liefert_ = false;
}
