// Fixtures that the core tests share.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <system_error>


// A fresh temporary directory for each test, removed with everything in it afterwards.
class Verzeichnistest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string muster = ::testing::TempDir() + "kostometerXXXXXX";
        ASSERT_NE(::mkdtemp(muster.data()), nullptr);
        verzeichnis = muster;
    }
    void TearDown() override
    {
        std::error_code fehler;
        std::filesystem::permissions(verzeichnis, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, fehler);
        std::filesystem::remove_all(verzeichnis, fehler);
    }
    std::filesystem::path verzeichnis;
};

// Sets environment variables for one test and restores each as it was afterwards (unset
// stays unset, empty stays empty).
class Tumgebung {
public:
    Tumgebung() = default;
    Tumgebung(const char* name, const char* wert) { setzen(name, wert); }
    Tumgebung(const Tumgebung&) = delete;
    Tumgebung& operator=(const Tumgebung&) = delete;
    void setzen(const char* name, const char* wert)
    {
        const char* alt = std::getenv(name);
        alte_.emplace_back(name, alt ? std::optional<std::string>(alt) : std::nullopt);
        wert ? ::setenv(name, wert, 1) : ::unsetenv(name);
    }
    ~Tumgebung()
    {
        for (auto it = alte_.rbegin(); it != alte_.rend(); ++it)
            it->second ? ::setenv(it->first.c_str(), it->second->c_str(), 1) : ::unsetenv(it->first.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> alte_;
};
