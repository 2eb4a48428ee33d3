// Any bytes as the kernel's serial line-state text, asked for each of the four ports.
#include "modem/traegerwaechter.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int port = 0; port < 4; ++port) {
        const std::optional<bool> dcd = zeilenstatusdcd(text, port);
        // A port needs a UART field to be readable, and a carrier needs a CD signal.
        if (dcd && text.find("uart:") == std::string::npos)
            __builtin_trap();
        if (dcd.value_or(false) && text.find("CD") == std::string::npos)
            __builtin_trap();
    }
    if (zeilenstatusdcd(text, -1) || zeilenstatusdcd(text, 4))
        __builtin_trap();
    return 0;
}
