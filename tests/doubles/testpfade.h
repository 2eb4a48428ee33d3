// The program's places for a test: everything in one directory.
#pragma once
#include <filesystem>

#include "platform/pfade.h"

inline Tprogrammpfade testpfade(const std::filesystem::path& verzeichnis)
{
    Tprogrammpfade p;
    p.programmdatei = verzeichnis / "kostometer";
    p.programmverzeichnis = verzeichnis;
    p.windowsverzeichnis = verzeichnis;
    return p;
}
