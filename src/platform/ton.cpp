#include "platform/ton.h"

#include <QLoggingCategory>
#include <filesystem>
#include <map>
#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <set>
#include <system_error>
#include <utility>

#include "util/datei.h"
#include "util/wav.h"

namespace fs = std::filesystem;

namespace {

// A sound is a short signal; a file far beyond that is none of the meter's.
constexpr std::size_t tongrenze = 16 * 1024 * 1024;

// "kostometer.ton.debug=true" in QT_LOGGING_RULES names every sound file read.
Q_LOGGING_CATEGORY(tonbericht, "kostometer.ton", QtWarningMsg)

// A sound's samples as the sound server takes them.
struct Tklang {
    pa_sample_spec format{};
    std::string abtastwerte;  // empty: a file that cannot be played
};

Tklang klanglesen(const std::string& pfad)
{
    Tklang k;
    const Twert<std::string> gelesen = dateilesen(pfad, tongrenze);
    std::optional<Twav> gefunden;
    if (gelesen)
        gefunden = wavlesen(*gelesen);
    qCDebug(tonbericht).noquote() << (gefunden ? "gelesen:" : "kein Ton:") << QString::fromStdString(pfad);
    if (!gefunden)
        return k;
    const Twav w = *gefunden;
    k.format.format = w.gleitkomma ? PA_SAMPLE_FLOAT32LE
                      : w.bits == 8 ? PA_SAMPLE_U8
                      : w.bits == 16 ? PA_SAMPLE_S16LE
                                     : PA_SAMPLE_S32LE;
    k.format.rate = std::uint32_t(w.abtastrate);
    k.format.channels = std::uint8_t(w.kanaele);
    if (pa_sample_spec_valid(&k.format))
        k.abtastwerte.assign(gelesen->data() + w.anfang, w.laenge);
    return k;
}

}  // namespace

// The sounds go to the desktop's sound server (PulseAudio, or PipeWire in its stead)
// through its own client library, on a connection made for the first sound; each plays
// on a stream of its own, so sounds may overlap. The library's thread runs every
// callback, with its lock held; the program's thread takes that lock to start a sound.
// Qt Multimedia is not used: for a few short sounds it would bring its network and
// media stack into the program.
struct Tpulseton::Daten {
    std::string programmverzeichnis;
    std::string tonverzeichnis;
    std::map<std::string, Tklang> klaenge;  // by file, read at its first play

    // A sound on its way: what of it the server has taken.
    struct Tstrom {
        Daten* daten;
        const Tklang* klang;
        pa_stream* strom = nullptr;
        std::size_t geschrieben = 0;
    };
    pa_threaded_mainloop* schleife = nullptr;
    pa_context* verbindung = nullptr;
    std::vector<const Tklang*> wartend;  // asked for while the connection is being made
    std::set<Tstrom*> stroeme;

    ~Daten()
    {
        if (schleife)
            pa_threaded_mainloop_stop(schleife);
        // The thread has ended: what still plays stops here.
        for (Tstrom* s : stroeme) {
            pa_stream_set_state_callback(s->strom, nullptr, nullptr);
            pa_stream_set_write_callback(s->strom, nullptr, nullptr);
            pa_stream_disconnect(s->strom);
            pa_stream_unref(s->strom);
            delete s;
        }
        if (verbindung) {
            pa_context_set_state_callback(verbindung, nullptr, nullptr);
            pa_context_disconnect(verbindung);
            pa_context_unref(verbindung);
        }
        if (schleife)
            pa_threaded_mainloop_free(schleife);
    }

    // With the lock held.
    void verbinden()
    {
        if (verbindung) {
            const pa_context_state_t z = pa_context_get_state(verbindung);
            if (z != PA_CONTEXT_FAILED && z != PA_CONTEXT_TERMINATED)
                return;
            pa_context_set_state_callback(verbindung, nullptr, nullptr);
            pa_context_unref(verbindung);  // a server gone or not there: asked again
        }
        verbindung = pa_context_new(pa_threaded_mainloop_get_api(schleife), "Kostometer");
        if (!verbindung)
            return;
        pa_context_set_state_callback(verbindung, &Daten::verbindungszustand, this);
        // The desktop's service manager starts the server; the meter never starts one itself.
        if (pa_context_connect(verbindung, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            pa_context_unref(verbindung);
            verbindung = nullptr;
        }
    }

    static void verbindungszustand(pa_context* c, void* selbst)
    {
        auto* d = static_cast<Daten*>(selbst);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            for (const Tklang* k : std::exchange(d->wartend, {}))
                d->abspielen(*k);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            d->wartend.clear();  // without a server nothing is heard
            break;
        default:
            break;
        }
    }

    // With the lock held and the connection ready.
    void abspielen(const Tklang& k)
    {
        pa_stream* strom = pa_stream_new(verbindung, "Ton", &k.format, nullptr);
        if (!strom)
            return;
        auto* s = new Tstrom{this, &k, strom};
        stroeme.insert(s);
        pa_stream_set_state_callback(strom, &Daten::stromzustand, s);
        pa_stream_set_write_callback(strom, &Daten::schreiben, s);
        if (pa_stream_connect_playback(strom, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
            fertig(s);
    }

    static void stromzustand(pa_stream* strom, void* selbst)
    {
        const pa_stream_state_t z = pa_stream_get_state(strom);
        if (z == PA_STREAM_FAILED || z == PA_STREAM_TERMINATED)
            fertig(static_cast<Tstrom*>(selbst));
    }

    // The server asks for more: the rest of the sound, then the end once it has played.
    static void schreiben(pa_stream* strom, std::size_t platz, void* selbst)
    {
        auto* s = static_cast<Tstrom*>(selbst);
        const std::string& werte = s->klang->abtastwerte;
        const std::size_t teil = std::min(platz, werte.size() - s->geschrieben);
        if (teil > 0 && pa_stream_write(strom, werte.data() + s->geschrieben, teil, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return fertig(s);
        s->geschrieben += teil;
        if (s->geschrieben == werte.size()) {
            pa_stream_set_write_callback(strom, nullptr, nullptr);
            if (pa_operation* o = pa_stream_drain(strom, &Daten::ausgespielt, s))
                pa_operation_unref(o);
            else
                fertig(s);
        }
    }

    static void ausgespielt(pa_stream*, int, void* selbst) { fertig(static_cast<Tstrom*>(selbst)); }

    static void fertig(Tstrom* s)
    {
        if (!s->daten->stroeme.erase(s))
            return;  // already ended
        pa_stream_set_state_callback(s->strom, nullptr, nullptr);
        pa_stream_set_write_callback(s->strom, nullptr, nullptr);
        pa_stream_disconnect(s->strom);
        pa_stream_unref(s->strom);
        delete s;
    }
};

namespace {

// Only a bare name may be played: a path must not lead out of the two folders.
bool barername(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

bool datei(const fs::path& pfad)
{
    std::error_code fehler;
    return fs::is_regular_file(pfad, fehler);
}

}  // namespace

Tpulseton::Tpulseton(std::string programmverzeichnis, std::string tonverzeichnis)
    : d_(std::make_unique<Daten>())
{
    d_->programmverzeichnis = std::move(programmverzeichnis);
    d_->tonverzeichnis = std::move(tonverzeichnis);
}

// A sound still playing stops with its sink.
Tpulseton::~Tpulseton() = default;

std::string Tpulseton::tonpfad(const std::string& name) const
{
    if (!barername(name))
        return {};
    for (const std::string* verzeichnis : {&d_->programmverzeichnis, &d_->tonverzeichnis}) {
        if (verzeichnis->empty())
            continue;
        const fs::path pfad = fs::path(*verzeichnis) / name;
        if (datei(pfad))
            return pfad.string();
    }
    return {};
}

void Tpulseton::spielen(const std::string& name)
{
    // The file may since have turned up in the program directory: looked up each time.
    const std::string pfad = tonpfad(name);
    if (pfad.empty())
        return;
    auto klang = d_->klaenge.find(pfad);
    if (klang == d_->klaenge.end())
        klang = d_->klaenge.emplace(pfad, klanglesen(pfad)).first;
    const Tklang& k = klang->second;
    if (k.abtastwerte.empty())
        return;  // a broken file is silent
    if (!d_->schleife) {
        d_->schleife = pa_threaded_mainloop_new();
        if (!d_->schleife || pa_threaded_mainloop_start(d_->schleife) < 0) {
            if (d_->schleife)
                pa_threaded_mainloop_free(d_->schleife);
            d_->schleife = nullptr;
            return;
        }
    }
    pa_threaded_mainloop_lock(d_->schleife);
    d_->verbinden();
    // Without a server, or until it answers, nothing is heard; a sound asked for while
    // the connection is being made plays once it is there.
    if (d_->verbindung) {
        if (pa_context_get_state(d_->verbindung) == PA_CONTEXT_READY)
            d_->abspielen(k);
        else
            d_->wartend.push_back(&k);
    }
    pa_threaded_mainloop_unlock(d_->schleife);
}
