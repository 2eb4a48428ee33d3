// A temporary folder of its own for a fuzz target that reads and writes files.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzzverzeichnis_detail {
inline std::filesystem::path& pfad()
{
    static std::filesystem::path p;
    return p;
}
inline void aufraeumen()
{
    std::error_code fehler;
    std::filesystem::remove_all(pfad(), fehler);
}
}  // namespace fuzzverzeichnis_detail

// Made once under $TMPDIR (a RAM disk keeps the runs fast), removed when the process ends.
inline const std::filesystem::path& fuzzverzeichnis(const char* name)
{
    auto& p = fuzzverzeichnis_detail::pfad();
    if (p.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string muster = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + ".XXXXXX";
        if (::mkdtemp(muster.data()) == nullptr)
            std::abort();
        p = muster;
        std::atexit(fuzzverzeichnis_detail::aufraeumen);
    }
    return p;
}
