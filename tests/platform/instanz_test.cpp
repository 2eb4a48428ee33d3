// The instance lock: its place is always a folder of the user's own, and the first run
// that holds it is the first instance.
#include "platform/instanzsperre.h"

#include <filesystem>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "testhilfen.h"

namespace fs = std::filesystem;

namespace {

using Instanzsperre = Verzeichnistest;

fs::path ort(const Twert<fs::path>& o)
{
    if (!o) {
        ADD_FAILURE() << o.grund();
        return {};
    }
    return *o;
}

TEST_F(Instanzsperre, ThePlaceIsAFolderOfTheUsersOwn)
{
    const fs::path lauf = verzeichnis / "run", tmp = verzeichnis / "tmp", einstellungen = verzeichnis / "config";
    for (const fs::path& d : {lauf, tmp, einstellungen})
        fs::create_directory(d);
    fs::permissions(lauf, fs::perms::owner_all);
    fs::permissions(einstellungen, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                       fs::perms::group_exec | fs::perms::others_exec);
    {
        Tumgebung xdg("XDG_RUNTIME_DIR", lauf.c_str());
        EXPECT_EQ(ort(Tinstanzsperre::standarddatei(einstellungen)), lauf / "kostometer.lock");
    }
    Tumgebung xdg("XDG_RUNTIME_DIR", nullptr);
    Tumgebung tmpdir("TMPDIR", tmp.c_str());
    const fs::path eigen = tmp / ("kostometer-" + std::to_string(getuid()));
    EXPECT_EQ(ort(Tinstanzsperre::standarddatei(einstellungen)), eigen / "kostometer.lock");

    // Another user made that folder first, open for all: the lock goes to the settings'
    // folder, never to a file in the shared temporary directory.
    ASSERT_EQ(chmod(eigen.c_str(), 0777), 0);
    EXPECT_EQ(ort(Tinstanzsperre::standarddatei(einstellungen)), einstellungen / ".kostometer.lock");
    // A settings' folder others may write in is no place either: no lock at all.
    ASSERT_EQ(chmod(einstellungen.c_str(), 0777), 0);
    const auto keiner = Tinstanzsperre::standarddatei(einstellungen);
    ASSERT_FALSE(keiner);
    EXPECT_NE(keiner.grund().find(einstellungen.string()), std::string::npos);
    EXPECT_FALSE(Tinstanzsperre::standarddatei({}));
}

TEST_F(Instanzsperre, TheFirstThatHoldsTheLockIsTheFirstInstance)
{
    const fs::path datei = verzeichnis / "kostometer.lock";
    {
        const Tinstanzsperre erste(datei);
        EXPECT_TRUE(erste.ersteinstanz());
        EXPECT_EQ(erste.stufe(), 0);
        const Tinstanzsperre zweite(datei);
        EXPECT_FALSE(zweite.ersteinstanz());
        EXPECT_EQ(zweite.stufe(), 1);
        std::vector<std::unique_ptr<Tinstanzsperre>> weitere;
        for (int i = 2; i <= Tinstanzsperre::hoechstestufe + 2; ++i) {
            weitere.push_back(std::make_unique<Tinstanzsperre>(datei));
            EXPECT_FALSE(weitere.back()->ersteinstanz());
            EXPECT_EQ(weitere.back()->stufe(), std::min(i, Tinstanzsperre::hoechstestufe)) << i;
        }
        weitere.clear();
        EXPECT_EQ(Tinstanzsperre(datei).stufe(), 2) << "a step set free is taken again";
    }
    const Tinstanzsperre wieder(datei);
    EXPECT_TRUE(wieder.ersteinstanz()) << "the lock ends with its run";
    EXPECT_EQ(wieder.stufe(), 0);
    // Without a place for a lock no one can make this run a second instance.
    EXPECT_TRUE(Tinstanzsperre(fs::path()).ersteinstanz());
}

}  // namespace
