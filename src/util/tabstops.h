// Tab stops given in per cent of a list's width.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using Tabprozente = std::array<int16_t, 10>;  // values in use at the front, 0 ends them

class EOrderException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A piece that is not an integer: "'%s' ist kein gültiger Integerwert" (UTF-8 message).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses "15, 26, 37"; throws EOrderException or EConvertError.
Tabprozente tabprozenteparsen(const std::string& text);
std::string tabprozentetext(const Tabprozente& tabs);
// Stops in dialog template units for a list of the width in pixels and the
// horizontal dialog base unit; empty when place 1 holds no positive value.
std::vector<int32_t> tabstopsberechnen(const Tabprozente& tabs, int32_t breite, int32_t basis);
