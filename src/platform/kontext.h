// The platform services that the forms use, made by main.cpp; tests make their own.
#pragma once
#include "calllog/druck.h"
#include "modem/traeger.h"
#include "platform/pfade.h"
#include "platform/ton.h"
#include "util/uhr.h"

struct Kontext {
    Uhr* uhr = nullptr;                  // also installed with uhrsetzen()
    Tonausgabe* ton = nullptr;
    Seriellzugang* seriell = nullptr;
    Druckerfabrik drucker;               // the printout's surface
    Programmpfade pfade;
    bool ersteinstanz = true;

    void tonspielen(const std::string& name) const { if (ton) ton->spielen(name); }
};
