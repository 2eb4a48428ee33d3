// Tab stops given in per cent of a list's width.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "util/ergebnis.h"

using Tabprozente = std::array<int16_t, 10>;  // values in use at the front, 0 ends them

// Why a text gives no tab stops: a piece that is not an integer ("'%s' ist kein
// gültiger Integerwert", UTF-8), or values out of the range 0 to 200 or out of order.
enum class Ttabfehler { umwandlung = 1, ordnung };

// Parses "15, 26, 37"; a failure has the kind Ttabfehler.
Twert<Tabprozente> tabprozenteparsen(const std::string& text);
std::string tabprozentetext(const Tabprozente& tabs);
// Stops in dialog template units for a list of the width in pixels and the
// horizontal dialog base unit; empty when place 1 holds no positive value.
std::vector<int32_t> tabstopsberechnen(const Tabprozente& tabs, int32_t breite, int32_t basis);
