#include "platform/ton.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QObject>
#include <filesystem>
#include <map>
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

}  // namespace

// The sounds play through an audio sink each, straight from the samples read here.
// QSoundEffect is not used: in Qt 6.4 its sample cache can lose a load that it is asked
// for while its loading thread ends, and the next effect destroyed (or given another
// source) then waits for that thread for ever, which hung the meter at its end.
struct Tqtton::Daten {
    std::string programmverzeichnis;
    std::string tonverzeichnis;
    // By file, read at its first play; an empty sample is a file that cannot be played.
    struct Klang {
        QAudioFormat format;
        QByteArray abtastwerte;
    };
    std::map<std::string, Klang> klaenge;
    static Klang lesen(const std::string& pfad)
    {
        Klang k;
        const Twert<std::string> gelesen = dateilesen(pfad, tongrenze);
        std::optional<Twav> gefunden;
        if (gelesen)
            gefunden = wavlesen(*gelesen);
        qCDebug(tonbericht).noquote() << (gefunden ? "gelesen:" : "kein Ton:") << QString::fromStdString(pfad);
        if (!gefunden)
            return k;
        const Twav w = *gefunden;
        k.format.setChannelCount(w.kanaele);
        k.format.setSampleRate(w.abtastrate);
        k.format.setSampleFormat(w.gleitkomma ? QAudioFormat::Float
                                 : w.bits == 8 ? QAudioFormat::UInt8
                                 : w.bits == 16 ? QAudioFormat::Int16
                                                : QAudioFormat::Int32);
        k.abtastwerte = QByteArray(gelesen->data() + w.anfang, qsizetype(w.laenge));
        return k;
    }
    // The sinks that play; each deletes itself when its sound has ended.
    QObject spielende;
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

Tqtton::Tqtton(std::string programmverzeichnis, std::string tonverzeichnis)
    : d_(std::make_unique<Daten>())
{
    d_->programmverzeichnis = std::move(programmverzeichnis);
    d_->tonverzeichnis = std::move(tonverzeichnis);
}

// A sound still playing stops with its sink.
Tqtton::~Tqtton() = default;

std::string Tqtton::tonpfad(const std::string& name) const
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

void Tqtton::spielen(const std::string& name)
{
    // The file may since have turned up in the program directory: looked up each time.
    const std::string pfad = tonpfad(name);
    if (pfad.empty())
        return;
    auto klang = d_->klaenge.find(pfad);
    if (klang == d_->klaenge.end())
        klang = d_->klaenge.emplace(pfad, Daten::lesen(pfad)).first;
    const Daten::Klang& k = klang->second;
    if (k.abtastwerte.isEmpty())
        return;  // a broken file is silent
    // Without a device, or one that cannot take the format, nothing is heard.
    const QAudioDevice geraet = QMediaDevices::defaultAudioOutput();
    if (geraet.isNull() || !geraet.isFormatSupported(k.format))
        return;
    auto* senke = new QAudioSink(geraet, k.format, &d_->spielende);
    auto* quelle = new QBuffer(senke);
    quelle->setData(k.abtastwerte);
    quelle->open(QIODevice::ReadOnly);
    const auto ende = [senke] {
        senke->disconnect();
        senke->deleteLater();
    };
    QObject::connect(senke, &QAudioSink::stateChanged, senke, [senke, ende](QAudio::State zustand) {
        if (zustand == QAudio::IdleState || zustand == QAudio::StoppedState)
            ende();
    });
    senke->start(quelle);
    if (senke->state() == QAudio::StoppedState)
        ende();
}
