// The meter's three sounds as 16-bit mono PCM WAV files at 22,050 Hz.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <system_error>
#include <vector>

namespace tongenerator {

constexpr std::uint32_t abtastrate = 22050;

// One tone of a sound; the fades keep its edges from clicking.
struct Tonstueck {
    double frequenz;     // Hz
    int millisekunden;
    double lautstaerke;  // share of full scale
    int einblenden_ms;
    int ausblenden_ms;
};

struct Klang {
    const char* datei;
    std::vector<Tonstueck> stuecke;
};

// The sounds: a soft beep at each new unit, a rising chirp at the start of a call,
// and the German dial tone that repeats during a dial-out.
inline const std::vector<Klang>& klaenge()
{
    static const std::vector<Klang> tabelle = {
        //  file             frequency  ms    volume  fade in  fade out
        {"remind.wav",   {{1000.0,    70,   0.30,   8,       15}}},
        {"vfunk.wav",    {{ 880.0,   125,   0.40,   5,       10},
                          {1320.0,   125,   0.40,  10,       20}}},
        {"freizeic.wav", {{ 425.0,  1000,   0.35,  10,       10}}},
    };
    return tabelle;
}

// Raised-cosine fade: 0 at the outer edge, 1 after the given number of samples.
inline double blende(std::uint32_t abstand, std::uint32_t laenge)
{
    if (abstand >= laenge)
        return 1.0;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * double(abstand) / double(laenge));
}

inline std::vector<std::int16_t> abtastwerte(const Klang& klang)
{
    std::vector<std::int16_t> werte;
    double phase = 0.0;  // carried on so that a change of tone does not jump
    for (const Tonstueck& s : klang.stuecke) {
        const std::uint32_t anzahl = abtastrate * std::uint32_t(s.millisekunden) / 1000;
        const std::uint32_t ein = abtastrate * std::uint32_t(s.einblenden_ms) / 1000;
        const std::uint32_t aus = abtastrate * std::uint32_t(s.ausblenden_ms) / 1000;
        const double schritt = 2.0 * std::numbers::pi * s.frequenz / abtastrate;
        for (std::uint32_t i = 0; i < anzahl; ++i) {
            const double huelle = blende(i, ein) * blende(anzahl - 1 - i, aus);
            const double wert = s.lautstaerke * huelle * std::sin(phase) * 32767.0;
            werte.push_back(std::int16_t(std::lround(wert)));
            phase = std::fmod(phase + schritt, 2.0 * std::numbers::pi);
        }
    }
    return werte;
}

inline void u16(std::vector<std::uint8_t>& aus, std::uint16_t v)
{
    aus.push_back(std::uint8_t(v & 0xff));
    aus.push_back(std::uint8_t(v >> 8));
}

inline void u32(std::vector<std::uint8_t>& aus, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        aus.push_back(std::uint8_t((v >> (8 * i)) & 0xff));
}

inline void kennung(std::vector<std::uint8_t>& aus, const char (&text)[5])
{
    for (int i = 0; i < 4; ++i)
        aus.push_back(std::uint8_t(text[i]));
}

// A RIFF file with one fmt chunk (PCM, mono, 16 bits) and one data chunk, little-endian.
inline std::vector<std::uint8_t> wavdatei(const std::vector<std::int16_t>& werte)
{
    const std::uint32_t datengroesse = std::uint32_t(werte.size()) * 2;
    std::vector<std::uint8_t> aus;
    aus.reserve(44 + datengroesse);
    kennung(aus, "RIFF");
    u32(aus, 36 + datengroesse);
    kennung(aus, "WAVE");
    kennung(aus, "fmt ");
    u32(aus, 16);
    u16(aus, 1);               // PCM
    u16(aus, 1);               // mono
    u32(aus, abtastrate);
    u32(aus, abtastrate * 2);  // bytes per second
    u16(aus, 2);               // bytes per frame
    u16(aus, 16);              // bits per sample
    kennung(aus, "data");
    u32(aus, datengroesse);
    for (std::int16_t w : werte)
        u16(aus, std::uint16_t(w));
    return aus;
}

// Writes every sound into the folder; false with a message when one cannot be written.
inline bool allesschreiben(const std::filesystem::path& verzeichnis, std::string& fehler)
{
    std::error_code ec;
    std::filesystem::create_directories(verzeichnis, ec);
    for (const Klang& klang : klaenge()) {
        const std::filesystem::path pfad = verzeichnis / klang.datei;
        const std::vector<std::uint8_t> bytes = wavdatei(abtastwerte(klang));
        std::ofstream datei(pfad, std::ios::binary | std::ios::trunc);
        datei.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        datei.close();
        if (!datei) {
            fehler = "cannot write " + pfad.string();
            return false;
        }
    }
    return true;
}

}  // namespace tongenerator
