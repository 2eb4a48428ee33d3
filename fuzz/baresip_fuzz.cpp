// Any bytes as what baresip's control socket sends, read whole and in pieces of one byte:
// the same calls either way, each ended call begun before, and never more held than the
// bound of one message.
#include "modem/baresip.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Tbaresipleser ganz, stueckweise;
    std::vector<Tanrufmeldung> a, b;
    ganz.einlesen(bytes, a);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        stueckweise.einlesen(bytes.substr(i, 1), b);
        if (stueckweise.gepuffert() > Tbaresipleser::nachrichtengrenze)
            __builtin_trap();
    }
    if (a != b || ganz.verworfen() != stueckweise.verworfen())
        __builtin_trap();
    ganz.getrennt(a);
    std::vector<std::string> begonnen;
    for (const Tanrufmeldung& m : a) {
        if (m.art == Tanrufmeldung::Art::begonnen) {
            begonnen.push_back(m.id);
        } else {
            const auto it = std::find(begonnen.begin(), begonnen.end(), m.id);
            if (it == begonnen.end())
                __builtin_trap();  // an end without its begin
            begonnen.erase(it);
        }
    }
    if (!begonnen.empty())
        __builtin_trap();  // the connection's end ends every call
    (void)softphoneadresse(bytes);
    return 0;
}
