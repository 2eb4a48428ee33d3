// Fixtures that the core tests share.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>

#include "util/kalender.h"
#include "util/uhr.h"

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

// The clock stands at Monday, 4 March 1996, so the holiday list is built for 1996.
class Uhr1996test : public ::testing::Test {
protected:
    void SetUp() override
    {
        uhrsetzen(&stelluhr);
        feiertagezuruecksetzen();
    }
    void TearDown() override
    {
        uhrsetzen(nullptr);
        feiertagezuruecksetzen();
    }
    Stelluhr stelluhr{Zeitpunkt{1996, 3, 4, 12, 0, 0, 0}};
};
