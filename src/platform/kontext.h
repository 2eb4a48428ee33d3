// The platform services that the forms use, made by main.cpp; tests make their own.
#pragma once
#include <functional>
#include "calllog/druck.h"
#include "modem/quellen.h"
#include "modem/traegerwaechter.h"
#include "platform/pfade.h"
#include "platform/ton.h"
#include "util/uhr.h"

class Tmitteilung;

struct Tkontext {
    Tuhr* uhr = nullptr;
    Ttonausgabe* ton = nullptr;
    Tseriellzugang* seriell = nullptr;
    Tquellenzugang* quellen = nullptr;    // serial devices by path, network interfaces
    Tdruckerfabrik drucker;               // the printout's surface
    Tprogrammpfade pfade;
    std::filesystem::path sperrordner = "/run/lock";  // the UUCP locks of serial ports
    bool ersteinstanz = true;
    int instanzstufe = 0;  // 0 the first meter, 1 the second that runs beside it, and so on
    std::function<bool()> trayverfuegbar;  // whether the desktop has a tray; empty for the platform's answer
    Tmitteilung* mitteilung = nullptr;     // the desktop's notifications where no tray is; nullptr for none

    void tonspielen(const std::string& name) const { if (ton) ton->spielen(name); }
};
