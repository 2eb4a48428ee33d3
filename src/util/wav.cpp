/*
 * Finds the samples in a WAV file held in memory and copies none of them. After the RIFF header it
 * walks the chunks: a format chunk fills in the description and is checked at once, and the first
 * data chunk ends the walk with a result or a failure. The format must therefore come before the
 * samples.
 */
#include "util/wav.h"

namespace {

constexpr int pcm = 1;
constexpr int ieeegleitkomma = 3;
constexpr int erweitert = 0xFFFE;  // the format is the first two bytes of its sub-format
constexpr std::size_t fmtmindestens = 16;
constexpr int hoechstekanaele = 8;
constexpr int hoechsteabtastrate = 384000;

uint32_t le32(std::string_view b, std::size_t i)
{
    // Widened through uint8_t so that a high byte is not sign-extended over the others; the caller
    // makes sure that four bytes are there.
    return uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8 | uint32_t(uint8_t(b[i + 2])) << 16 |
           uint32_t(uint8_t(b[i + 3])) << 24;
}

uint16_t le16(std::string_view b, std::size_t i)
{
    return uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8);
}

}  // namespace

std::optional<Twav> wavlesen(std::string_view datei)
{
    if (datei.size() < 12 || datei.substr(0, 4) != "RIFF" || datei.substr(8, 4) != "WAVE")
        return std::nullopt;
    Twav w;
    bool format = false;
    // Chunk after chunk, each padded to an even length; what follows the samples is not read.
    for (std::size_t i = 12; i + 8 <= datei.size();) {
        const std::string_view art = datei.substr(i, 4);
        const std::size_t groesse = le32(datei, i + 4);
        const std::size_t inhalt = i + 8;
        // Cannot wrap, as the loop condition guarantees the eight header bytes.
        const std::size_t vorhanden = datei.size() - inhalt;
        if (art == "fmt ") {
            if (groesse < fmtmindestens || groesse > vorhanden)
                return std::nullopt;
            int formatart = le16(datei, inhalt);
            // The sub-format's first two bytes lie at 24 and 25, hence at least 26 bytes.
            if (formatart == erweitert && groesse >= 26)
                formatart = le16(datei, inhalt + 24);
            w.kanaele = le16(datei, inhalt + 2);
            w.abtastrate = int(le32(datei, inhalt + 4) & 0x7FFFFFFF);
            w.bits = le16(datei, inhalt + 14);
            w.gleitkomma = formatart == ieeegleitkomma;
            const bool ganzzahl = formatart == pcm && (w.bits == 8 || w.bits == 16 || w.bits == 32);
            if ((!ganzzahl && !(w.gleitkomma && w.bits == 32)) || w.kanaele < 1 || w.kanaele > hoechstekanaele ||
                w.abtastrate < 1 || w.abtastrate > hoechsteabtastrate)
                return std::nullopt;
            format = true;
        } else if (art == "data") {
            if (!format)
                return std::nullopt;
            // Never zero, because the format check has passed; the remainder below relies on that.
            const std::size_t rahmen = std::size_t(w.kanaele) * std::size_t(w.bits / 8);
            w.anfang = inhalt;
            // Only the data chunk may claim more than the file holds. With 10 bytes left of 16-bit
            // stereo, frames of 4 bytes leave 8.
            w.laenge = groesse < vorhanden ? groesse : vorhanden;
            w.laenge -= w.laenge % rahmen;
            if (w.laenge == 0)
                return std::nullopt;
            return w;
        }
        if (groesse > vorhanden)
            return std::nullopt;
        // The pad byte is not counted in the size: a chunk of 5 bytes takes up 6.
        i = inhalt + groesse + (groesse % 2);
    }
    return std::nullopt;
}
