// Writing a whole file so that it is replaced only when the new one is complete.
#pragma once
#include <filesystem>
#include <string_view>

// Writes a temporary file beside the target, syncs it and renames it over the target;
// on any failure the old file stays as it was and the temporary file is removed.
bool dateiersetzen(const std::filesystem::path& datei, std::string_view inhalt);
