// Where the program finds its sounds and keeps its data.
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/pfade.h"
#include "testpfade.h"
#include "testhilfen.h"

namespace fs = std::filesystem;

// The expected folder goes through weakly_canonical because a temporary path can itself contain
// symbolic links, and two spellings of the same folder would compare as different.
TEST(Tprogrammpfade, SoundsOfAnInstalledProgramLieBesideItWhereverItWasInstalled)
{
    QTemporaryDir wurzel;
    const fs::path prefix = wurzel.path().toStdString();
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "kostometer" / "sounds");
    Tprogrammpfade p;
    p.programmdatei = prefix / "bin" / "kostometer";
    EXPECT_EQ(p.tonverzeichnis(), fs::weakly_canonical(prefix / "share" / "kostometer" / "sounds"));

    Tprogrammpfade build;
    // The folder prefix/build is never created, so on POSIX a path such as prefix/build/../share
    // does not resolve, although prefix/share exists.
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

namespace {


// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the caller's next line looks at it.
void schreiben(const fs::path& datei, const std::string& text)
{
    std::ofstream(datei, std::ios::binary) << text;
}

// A missing file reads as an empty string, so a match with a non-empty text also proves that the
// file exists.
std::string lesen(const fs::path& datei)
{
    std::ifstream ein(datei, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(ein), {});
}

}  // namespace

TEST(Tprogrammpfade, TheDataLivesInTheDataFolderWhereverTheProgramRunsFrom)
{
    QTemporaryDir wurzel;
    const fs::path w = wurzel.path().toStdString();
    Tumgebung u;
    u.setzen("XDG_DATA_HOME", (w / "daten").c_str());
    u.setzen("XDG_CONFIG_HOME", (w / "konfig").c_str());
    const Tprogrammpfade p = programmpfadeermitteln();
    EXPECT_EQ(p.programmverzeichnis, w / "daten" / "kostometer") << "not beside the program in build/";
    EXPECT_EQ(p.windowsverzeichnis, w / "konfig");
    // XDG_DATA_HOME is still set here, so this shows that a folder given by the caller wins over
    // it.
    EXPECT_EQ(programmpfadeermitteln(w / "portabel").programmverzeichnis, w / "portabel") << "--datenordner";

    // Without HOME and XDG variables: the passwd entry's home, never /tmp.
    u.setzen("XDG_DATA_HOME", nullptr);
    u.setzen("XDG_CONFIG_HOME", nullptr);
    u.setzen("HOME", nullptr);
    const Tprogrammpfade ohne = programmpfadeermitteln();
    // With a start position of 0, rfind tests only the beginning of the string: 0 means it starts
    // with /tmp, npos that it does not. An empty path passes too, which the next check allows for.
    EXPECT_NE(ohne.windowsverzeichnis.string().rfind("/tmp", 0), 0u);
    if (!ohne.windowsverzeichnis.empty()) {
        EXPECT_EQ(ohne.windowsverzeichnis.filename(), ".config");
    }
}

TEST(Tprogrammpfade, OldFilesBesideTheProgramMoveIntoTheDataFolderOnce)
{
    QTemporaryDir wurzel;
    const fs::path w = wurzel.path().toStdString();
    const fs::path alt = w / "build", neu = w / "daten";
    fs::create_directories(alt);
    fs::create_directories(neu);
    schreiben(alt / "kostometer.CST", "altes buch");
    // The name is the UTF-8 form of März.96. The escape \xA4 ends by itself because the r after it
    // is no hexadecimal digit.
    schreiben(alt / "M\xC3\xA4rz.96", "maerz");
    schreiben(alt / "Juni.96", "juni alt");
    schreiben(alt / "notizen.txt", "fremd");
    schreiben(neu / "Juni.96", "juni neu");

    const Tumzug umzug = datenumziehen(alt, neu, "kostometer.CST");
    // The phone book and the March file make two. Juni.96 exists on both sides and notizen.txt is
    // foreign, so neither counts as moved or as an error.
    EXPECT_EQ(umzug.verschoben.size(), 2u);
    EXPECT_TRUE(umzug.fehler.empty());
    EXPECT_EQ(lesen(neu / "kostometer.CST"), "altes buch");
    EXPECT_EQ(lesen(neu / "M\xC3\xA4rz.96"), "maerz");
    EXPECT_FALSE(fs::exists(alt / "kostometer.CST")) << "removed once copied and checked";
    EXPECT_EQ(lesen(neu / "Juni.96"), "juni neu") << "a file already in the data folder is left untouched";
    EXPECT_EQ(lesen(alt / "Juni.96"), "juni alt") << "and the old one stays";
    EXPECT_TRUE(fs::exists(alt / "notizen.txt")) << "only the meter's files move";

    // The old folder still holds Juni.96 and notizen.txt, so a second call has files to look at
    // and must leave both alone again.
    EXPECT_TRUE(datenumziehen(alt, neu, "kostometer.CST").verschoben.empty()) << "said once: nothing left";
}
