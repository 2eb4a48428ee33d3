// Fixtures that the core tests share.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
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
