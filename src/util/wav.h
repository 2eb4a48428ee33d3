// The sound of a WAV file: where its samples lie and how they are to be played. Only
// what a sound output plays without a decoder: integer PCM of 8, 16 or 32 bits, or
// 32-bit floating point, one to eight channels.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct Twav {
    int kanaele = 0;
    int abtastrate = 0;     // samples a second
    int bits = 0;           // of one sample
    bool gleitkomma = false;
    std::size_t anfang = 0;  // the samples' bytes within the file
    std::size_t laenge = 0;  // whole frames only; a file cut short keeps what it holds
};

// nullopt for anything that is not such a file, and for one without a sample.
std::optional<Twav> wavlesen(std::string_view datei);
