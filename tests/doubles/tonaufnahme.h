// A sound output that records the names played.
#pragma once
#include <string>
#include <vector>

#include "platform/ton.h"

class Ttonaufnahme final : public Ttonausgabe {
public:
    void spielen(const std::string& name) override { gespielt.push_back(name); }
    std::vector<std::string> gespielt;
};
