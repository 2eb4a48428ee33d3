// Writes the meter's three sounds as 16-bit mono PCM WAV files at 22,050 Hz:
//   tongenerator <outdir>   ->  remind.wav, vfunk.wav, freizeic.wav
#include <cstdio>
#include <string>

#include "tonerzeugung.h"


int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tongenerator <outdir>\n");
        return 2;
    }
    std::string fehler;
    if (!tongenerator::allesschreiben(argv[1], fehler)) {
        std::fprintf(stderr, "tongenerator: %s\n", fehler.c_str());
        return 1;
    }
    return 0;
}
