/*
 * Plays sounds through an output made by the sound module, which the first spielen causes to be
 * loaded. Given an aufschub_, spielen queues names and hands over one piece of work that loads the
 * module and plays the queue; otherwise it loads at once.
 */
#include "platform/modulton.h"

#include <algorithm>
#include <cstdio>
#include <utility>

Tmodulton::Tmodulton(std::string programmverzeichnis, std::string tonverzeichnis,
                     std::vector<std::filesystem::path> ordner, Taufschub aufschub)
    : programmverzeichnis_(std::move(programmverzeichnis)),
      tonverzeichnis_(std::move(tonverzeichnis)),
      ordner_(std::move(ordner)),
      aufschub_(std::move(aufschub))
{
}

Tmodulton::~Tmodulton() = default;

void Tmodulton::laden()
{
    // Set before the outcome is known: after a failed load no sound tries again, and spielen drops
    // it quietly.
    versucht_ = true;
    const Twert<Ttonmodul*> modul = modulladen(tonmodul, ordner_.empty() ? modulordner() : ordner_);
    if (modul)
        ausgabe_ = (*modul)->ausgabe(programmverzeichnis_, tonverzeichnis_);
    else
        std::fprintf(stderr, "kostometer: ohne Ton: %s\n", modul.grund().c_str());  // no C++ stream at the start
}

void Tmodulton::spielen(const std::string& name)
{
    if (!versucht_ && aufschub_) {
        // A sound asked for again while waiting plays once.
        if (std::find(wartend_.begin(), wartend_.end(), name) == wartend_.end())
            wartend_.push_back(name);
        if (!aufgeschoben_) {
            aufgeschoben_ = true;
            // The work holds this, so the object must still exist when it runs.
            aufschub_([this] {
                laden();
                for (const std::string& n : std::exchange(wartend_, {}))
                    if (ausgabe_)
                        ausgabe_->spielen(n);
            });
        }
        return;
    }
    if (!versucht_)
        laden();
    if (ausgabe_)
        ausgabe_->spielen(name);
}
