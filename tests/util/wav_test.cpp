// The sound output's WAV reader: what it plays, and what it leaves silent.
#include "util/wav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Writes the lowest byte first, as WAV files store numbers: le(4, 4) is 04 00 00 00. More than 4
// bytes must not be asked for, since shifting a 32-bit value by 32 is undefined.
std::string le(uint32_t wert, int bytes)
{
    std::string t;
    for (int i = 0; i < bytes; ++i)
        t += char((wert >> (8 * i)) & 0xFF);
    return t;
}

// Takes the size field separately, so that a case can claim more bytes than follow. It adds no pad
// byte.
std::string stueck(const std::string& art, const std::string& inhalt, uint32_t groesse)
{
    return art + le(groesse, 4) + inhalt;
}
std::string stueck(const std::string& art, const std::string& inhalt)
{
    // The pad byte after odd content is not counted in the size: "abc" states 3 but takes up 4
    // bytes.
    return stueck(art, inhalt, uint32_t(inhalt.size())) + (inhalt.size() % 2 ? std::string(1, '\0') : "");
}

std::string fmt(int art, int kanaele, int rate, int bits, const std::string& mehr = {})
{
    // Bytes per frame, one sample for every channel: 2 channels of 32 bits make 8.
    const int block = kanaele * bits / 8;
    return stueck("fmt ", le(uint32_t(art), 2) + le(uint32_t(kanaele), 2) + le(uint32_t(rate), 4) +
                              le(uint32_t(rate * block), 4) + le(uint32_t(block), 2) + le(uint32_t(bits), 2) + mehr);
}

std::string riff(const std::string& stuecke)
{
    // The RIFF size leaves out its own 8 header bytes but counts the 4 of "WAVE".
    return "RIFF" + le(uint32_t(4 + stuecke.size()), 4) + "WAVE" + stuecke;
}

}  // namespace

// Offsets count from the start of the file: 12 bytes of RIFF header, 8 + 16 for fmt and 8 for the
// data header make 44. The extensible fmt has 40 bytes of content, hence 68; the list adds 8 + 4,
// hence 56.
TEST(Wav, WhatIsPlayedAndWhereItsSamplesLie)
{
    const std::string mono16 = fmt(1, 1, 22050, 16);
    const std::string daten(100, 'x');
    // The extensible form names its format in the first two bytes of its sub-format.
    const std::string erweitert = fmt(0xFFFE, 2, 48000, 32, le(22, 2) + le(32, 2) + le(3, 4) + le(3, 2) + std::string(14, '\0'));
    const struct {
        const char* name;
        std::string datei;
        int kanaele, rate, bits;
        bool gleitkomma;
        // Start and length in bytes. The length is cut to whole frames: 100 bytes in frames of 8
        // leave 96, and 7 bytes in frames of 2 leave 6.
        std::size_t anfang, laenge;
    } faelle[] = {
        {"canonical", riff(mono16 + stueck("data", daten)), 1, 22050, 16, false, 44, 100},
        {"8 bits, stereo", riff(fmt(1, 2, 8000, 8) + stueck("data", daten)), 2, 8000, 8, false, 44, 100},
        {"float", riff(fmt(3, 1, 44100, 32) + stueck("data", daten)), 1, 44100, 32, true, 44, 100},
        {"extensible float", riff(erweitert + stueck("data", daten)), 2, 48000, 32, true, 68, 96},
        // A chunk of odd length before the samples is passed over with its pad byte.
        {"a list before", riff(mono16 + stueck("LIST", "abc") + stueck("data", daten)), 1, 22050, 16, false, 56, 100},
        // A file cut short keeps its whole frames.
        {"cut short", riff(mono16 + stueck("data", std::string(7, 'x'), 100)), 1, 22050, 16, false, 44, 6},
    };
    for (const auto& f : faelle) {
        const auto w = wavlesen(f.datei);
        ASSERT_TRUE(w) << f.name;
        EXPECT_EQ(w->kanaele, f.kanaele) << f.name;
        EXPECT_EQ(w->abtastrate, f.rate) << f.name;
        EXPECT_EQ(w->bits, f.bits) << f.name;
        EXPECT_EQ(w->gleitkomma, f.gleitkomma) << f.name;
        EXPECT_EQ(w->anfang, f.anfang) << f.name;
        EXPECT_EQ(w->laenge, f.laenge) << f.name;
    }
}

// Each file has one reason to be refused, from a missing header to an unsupported sample format.
// The size 0xFFFFFFF0 lies so near the 32-bit limit that adding a position to it in 32 bits would
// wrap round.
TEST(Wav, WhatIsNoSoundToPlay)
{
    const std::string daten(100, 'x');
    const struct { const char* name; std::string datei; } faelle[] = {
        {"empty", ""},
        {"RIFF alone", "RIFF"},
        {"no WAVE", "RIFF" + le(4, 4) + "AVI "},
        {"no data", riff(fmt(1, 1, 22050, 16))},
        {"data before fmt", riff(stueck("data", daten) + fmt(1, 1, 22050, 16))},
        {"no sample", riff(fmt(1, 1, 22050, 16) + stueck("data", ""))},
        {"less than a frame", riff(fmt(1, 2, 22050, 16) + stueck("data", "xyz", 3))},
        {"24 bits", riff(fmt(1, 1, 22050, 24) + stueck("data", daten))},
        {"ADPCM", riff(fmt(2, 1, 22050, 4) + stueck("data", daten))},
        {"no channel", riff(fmt(1, 0, 22050, 16) + stueck("data", daten))},
        {"nine channels", riff(fmt(1, 9, 22050, 16) + stueck("data", daten))},
        {"no rate", riff(fmt(1, 1, 0, 16) + stueck("data", daten))},
        {"fmt too short", riff(stueck("fmt ", std::string(14, '\1')) + stueck("data", daten))},
        {"a chunk beyond the end", riff(fmt(1, 1, 22050, 16) + stueck("LIST", "ab", 0xFFFFFFF0u) + stueck("data", daten))},
    };
    for (const auto& f : faelle)
        EXPECT_FALSE(wavlesen(f.datei)) << f.name;
}
