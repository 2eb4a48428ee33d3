// Where the program finds its sounds and keeps its data.
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/pfade.h"
#include "testpfade.h"

namespace fs = std::filesystem;

// Checks that an installed program's sound folder is found from the place of its own file, through
// the share folder beside bin, and that the phone book and the profile lie directly in the
// directory handed to testpfade.
TEST(Tprogrammpfade, SoundsOfAnInstalledProgramLieBesideItWhereverItWasInstalled)
{
    QTemporaryDir wurzel;
    const fs::path prefix = wurzel.path().toStdString();
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "kostometer" / "sounds");
    Tprogrammpfade p;
    p.programmdatei = prefix / "bin" / "kostometer";
    // The expected path is made canonical too, because a temporary folder reached through a
    // symbolic link would otherwise differ in spelling.
    EXPECT_EQ(p.tonverzeichnis(), fs::weakly_canonical(prefix / "share" / "kostometer" / "sounds"));

    Tprogrammpfade build;
    build.programmdatei = prefix / "build" / "kostometer";
    EXPECT_NE(build.tonverzeichnis(), p.tonverzeichnis()) << "without ../share the folder named at build time";
    EXPECT_TRUE(build.tonverzeichnis().is_absolute());
}

TEST(Tprogrammpfade, FilesOfAProgramDirectory)
{
    const Tprogrammpfade p = testpfade("/tmp/kosto");
    EXPECT_EQ(p.telefonbuchdatei(), fs::path("/tmp/kosto/kostometer.CST"));
    EXPECT_EQ(p.profildatei(), fs::path("/tmp/kosto/WIN.INI"));
}
