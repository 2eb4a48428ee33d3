/*
 * Checks how sound files are looked up by name, how they play on a sound server and what the
 * generator writes. The generator feeds the other parts: allesschreiben fills a temporary folder,
 * the output plays from it, and small byte readers take the same files apart without the program's
 * own WAV reader. Playback is observed from outside, by counting the streams that a private
 * PulseAudio reports to pactl, so those tests skip where the tools are missing. SetUp starts that
 * server and points PULSE_SERVER at it before a test builds its output.
 */
#include "platform/ton.h"

#include "tonerzeugung.h"
#include "util/wav.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The parent folders come first because an ofstream does not create them. The four bytes are
// enough for a lookup, which needs a file to exist, but far too few for a WAV, so the same helper
// also makes the broken file.
void anlegen(const fs::path& pfad)
{
    fs::create_directories(pfad.parent_path());
    std::ofstream(pfad) << "RIFF";
}

// A file that cannot be opened gives an empty vector, so callers must check the size before they
// read fields at fixed offsets.
std::vector<std::uint8_t> lesen(const fs::path& pfad)
{
    std::ifstream datei(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(datei), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first, without a bounds check: i + 3 must lie inside b. The bytes 22 56
// 00 00 in hexadecimal give 0x5622, which is 22050. Each byte is widened before its shift, since a
// plain int would overflow at a top byte of 0x80 or more.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return std::uint32_t(b[i]) | std::uint32_t(b[i + 1]) << 8 | std::uint32_t(b[i + 2]) << 16 |
           std::uint32_t(b[i + 3]) << 24;
}

std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return std::uint16_t(b[i] | b[i + 1] << 8);
}

std::string kennung(const std::vector<std::uint8_t>& b, std::size_t i)
{
    return std::string(b.begin() + std::ptrdiff_t(i), b.begin() + std::ptrdiff_t(i + 4));
}

// Samples from the data chunk of a file with the canonical 44-byte header.
std::vector<std::int16_t> werte(const std::vector<std::uint8_t>& b)
{
    std::vector<std::int16_t> w;
    // The test on i + 1 drops an odd last byte instead of reading past the end, and a file shorter
    // than the header gives no samples at all.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        w.push_back(std::int16_t(u16(b, i)));
    return w;
}

// Frequency from the rising zero crossings of a stretch of samples.
double frequenz(const std::vector<std::int16_t>& w, std::size_t von, std::size_t bis)
{
    // A periodic tone rises through zero once per period, so crossings divided by the duration
    // give the frequency. For 4410 samples, a fifth of a second, 85 crossings give 85 * 22050 /
    // 4410 = 425 Hz. A sample of exactly zero counts as already risen, so it is not counted twice.
    // The stretch must not be empty, because its length is the divisor.
    int durchgaenge = 0;
    for (std::size_t i = von + 1; i < bis; ++i)
        if (w[i - 1] < 0 && w[i] >= 0)
            ++durchgaenge;
    return durchgaenge * 22050.0 / double(bis - von);
}

// Each round handles what is pending for at most about 10 ms and returns at once when nothing is,
// so this gives events a chance to run but is no fixed waiting time.
void ereignisseabarbeiten()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool fenstersichtbar()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

}  // namespace

TEST(Tpulseton, ProgramDirectoryComesBeforeSoundFolderAndOnlyBareNamesCount)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path basis = tmp.path().toStdString();
    const fs::path programm = basis / "programm";
    const fs::path toene = basis / "toene";
    anlegen(programm / "beide.wav");
    anlegen(toene / "beide.wav");
    anlegen(toene / "nurton.wav");
    anlegen(programm / "unter" / "tief.wav");
    anlegen(basis / "aussen.wav");
    // The same name is a folder in the program directory and a file in the sound folder, so the
    // lookup has to pass over the folder and go on to the second place.
    fs::create_directories(programm / "ordner.wav");
    anlegen(toene / "ordner.wav");

    Tpulseton ton(programm.string(), toene.string());
    EXPECT_EQ(ton.tonpfad("beide.wav"), (programm / "beide.wav").string());
    EXPECT_EQ(ton.tonpfad("nurton.wav"), (toene / "nurton.wav").string());
    // A folder of that name is no sound.
    EXPECT_EQ(ton.tonpfad("ordner.wav"), (toene / "ordner.wav").string());
    EXPECT_EQ(ton.tonpfad("fehlt.wav"), "");
    // The files unter/tief.wav and aussen.wav do exist, so the empty answers come from the form of
    // the name and not from a missing file.
    const std::string absolut = (basis / "aussen.wav").string();
    for (const std::string& verweigert :
         {std::string("unter/tief.wav"), std::string("../aussen.wav"), std::string(".."),
          std::string(), std::string("/etc/passwd"), absolut})
        EXPECT_EQ(ton.tonpfad(verweigert), "") << verweigert;

    // An empty sound folder leaves the program directory as the only place, so nurton.wav is not
    // found although it still lies in toene.
    Tpulseton nurprogramm(programm.string(), "");
    EXPECT_EQ(nurprogramm.tonpfad("nurton.wav"), "");
}

// The list mixes a missing name, a file with no more than the first four bytes, a repeated sound
// and a name with a path in it. None of them may bring up a window.
TEST(Tpulseton, PlayingIsSilentForMissingBrokenAndRealFiles)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path verzeichnis = tmp.path().toStdString();
    std::string fehler;
    ASSERT_TRUE(tongenerator::allesschreiben(verzeichnis, fehler)) << fehler;
    anlegen(verzeichnis / "kaputt.wav");

    {
        Tpulseton ton(verzeichnis.string(), "");
        for (const char* name : {"fehlt.wav", "kaputt.wav", "remind.wav", "remind.wav",
                                 "../remind.wav", "vfunk.wav"})
            ton.spielen(name);
        ereignisseabarbeiten();
        EXPECT_FALSE(fenstersichtbar());
    }
    // The events run once more after the output is gone, so that a window queued during its
    // destruction would show as well.
    ereignisseabarbeiten();
    EXPECT_FALSE(fenstersichtbar());
}

// A PulseAudio of the test's own on a null sink, on a socket in a temporary folder; the
// output finds it through PULSE_SERVER as a desktop's client would find the session's.
class Tonserver : public ::testing::Test {
protected:
    // A skip or a failed assertion leaves this method at once and the test body does not run, but
    // TearDown still does, so TearDown has to cope with a server that was never started.
    void SetUp() override
    {
        for (const char* programm : {"pulseaudio", "pactl"})
            if (QStandardPaths::findExecutable(programm).isEmpty())
                GTEST_SKIP() << "no " << programm << " (packages pulseaudio, pulseaudio-utils)";
        ASSERT_TRUE(ordner.isValid());
        const QString basis = ordner.path();
        for (const char* d : {"home", "pulse", "toene"})
            fs::create_directories(fs::path(basis.toStdString()) / d);
        // The mode is replaced, not added to, so the folder of the socket is open to the owner
        // alone whatever the umask gave it.
        fs::permissions(fs::path(basis.toStdString()) / "pulse", fs::perms::owner_all, fs::perm_options::replace);
        std::string fehler;
        ASSERT_TRUE(tongenerator::allesschreiben(toene(), fehler)) << fehler;
        const QString sockel = basis + "/pulse/native";
        umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert("HOME", basis + "/home");
        umgebung.insert("PULSE_RUNTIME_PATH", basis + "/pulse");
        umgebung.insert("PULSE_SERVER", "unix:" + sockel);
        vorher = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", ("unix:" + sockel).toUtf8());
        server.setProcessEnvironment(umgebung);
        // Both channels are merged so that the skip message below can show the server's error
        // output too.
        server.setProcessChannelMode(QProcess::MergedChannels);
        // With -n the default start script is not loaded, so the server has just the two modules
        // named here. The null sink discards the audio and needs no sound hardware. Without
        // --exit-idle-time=-1 the server could leave while no client is connected, and
        // --daemonize=no keeps it a direct child that TearDown can kill.
        server.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                    "--load=module-native-protocol-unix socket=" + sockel + " auth-anonymous=1",
                                    "--load=module-null-sink sink_name=stumm"});
        ASSERT_TRUE(server.waitForStarted(5000));
        // A started process is not yet a listening server, so pactl is asked until it answers: up
        // to 100 tries with 50 ms between them.
        for (int i = 0; i < 100 && pactl({"info"}).isEmpty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (pactl({"info"}).isEmpty())
            GTEST_SKIP() << "PulseAudio did not start: " << server.readAll().toStdString();
    }

    void TearDown() override
    {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(5000);
        }
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing. Only isNull tells the two apart.
        if (vorher.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", vorher);
    }

    std::string toene() const { return (fs::path(ordner.path().toStdString()) / "toene").string(); }

    // Runs one command against the test's server and returns its output. A timeout or an error
    // code gives an empty string, the same as a command that prints nothing.
    QString pactl(const QStringList& argumente)
    {
        QProcess p;
        p.setProcessEnvironment(umgebung);
        p.start("pactl", argumente);
        if (!p.waitForFinished(5000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The streams that play on the server now.
    int stroeme()
    {
        // pactl prints one line per stream. Without SkipEmptyParts the piece after the last line
        // end would count too, and two streams would come out as three.
        const QString liste = pactl({"list", "short", "sink-inputs"});
        return int(liste.split('\n', Qt::SkipEmptyParts).size());
    }

    // Waits up to 5 s until the server has that many streams.
    bool warten(int anzahl)
    {
        // The application's event loop does not run during this wait, so streams have to start,
        // play and end without it.
        for (int i = 0; i < 100; ++i) {
            if (stroeme() == anzahl)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Declared first and so destroyed last: the server's home, its socket and the sounds lie in
    // this folder, and the process object goes before it.
    QTemporaryDir ordner;
    QProcessEnvironment umgebung;
    QByteArray vorher;
    QProcess server;
};

// A sound far longer than any wait of the test: 20 s of a quiet 440 Hz tone.
void langertonschreiben(const fs::path& pfad)
{
    // At 22050 samples a second this makes 441000 samples, or 882000 bytes of data.
    constexpr std::uint32_t rate = 22050, werte = 20 * rate;
    std::string b = "RIFF";
    auto u32 = [&b](std::uint32_t v) { for (int i = 0; i < 4; ++i) b += char(v >> (8 * i) & 0xff); };
    auto u16 = [&b](std::uint16_t v) { b += char(v & 0xff); b += char(v >> 8); };
    // The RIFF size leaves out the first 8 bytes of the file: of the 44 header bytes 36 remain,
    // plus the data, here 882036.
    u32(36 + 2 * werte);
    b += "WAVEfmt ";
    // The commas are operators, so the fields are written from left to right: block length, PCM,
    // one channel, sample rate, bytes per second, bytes per sample frame, bits per sample.
    u32(16), u16(1), u16(1), u32(rate), u32(2 * rate), u16(2), u16(16);
    b += "data";
    u32(2 * werte);
    // The value goes through int16_t first, because converting a negative floating-point number
    // straight to an unsigned type is undefined. The peak of 2000 is about a sixteenth of full
    // scale.
    for (std::uint32_t i = 0; i < werte; ++i)
        u16(std::uint16_t(std::int16_t(2000 * std::sin(2 * 3.14159265358979 * 440 * i / rate))));
    std::ofstream(pfad, std::ios::binary) << b;
}

TEST_F(Tonserver, SoundsOverlapOnStreamsOfTheirOwnThatEndWhenPlayedOrWithTheOutput)
{
    langertonschreiben(fs::path(toene()) / "lang.wav");
    {
        Tpulseton ton(toene(), "");
        // Two sounds at once, each on a stream of its own.
        ton.spielen("lang.wav");
        // The first sound still has most of its 20 s to go, so a count of two can only mean that
        // both play at the same time.
        ton.spielen("lang.wav");
        ASSERT_TRUE(warten(2)) << stroeme();
    }
    // The output ends what still plays.
    EXPECT_TRUE(warten(0)) << stroeme();

    // A sound that has played gives its stream back while the output lives on.
    Tpulseton ton(toene(), "");
    // This sound lasts one second, long enough for polls about 50 ms apart to see its stream. The
    // 0.07 s of remind.wav could pass between two polls.
    ton.spielen("freizeic.wav");
    ASSERT_TRUE(warten(1)) << stroeme();
    EXPECT_TRUE(warten(0)) << stroeme();
    ton.spielen("lang.wav");
    EXPECT_TRUE(warten(1)) << stroeme();
}

// The generator runs twice into separate folders. The first set is checked field by field and by
// its samples, then compared byte for byte with the second, so a generator using the time or
// random numbers would fail.
TEST(Tongenerator, WritesThreeValidDeterministicWavFiles)
{
    QTemporaryDir erst, zweit;
    ASSERT_TRUE(erst.isValid() && zweit.isValid());
    std::string fehler;
    ASSERT_TRUE(tongenerator::allesschreiben(erst.path().toStdString(), fehler)) << fehler;
    ASSERT_TRUE(tongenerator::allesschreiben(zweit.path().toStdString(), fehler)) << fehler;

    struct Erwartet {
        const char* datei;
        double sekunden;
        double hz_anfang, hz_ende;  // in the first and the last fifth
    };
    const Erwartet faelle[] = {
        {"remind.wav", 0.07, 1000, 1000},
        {"vfunk.wav", 0.25, 880, 1320},
        {"freizeic.wav", 1.0, 425, 425},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.datei);
        const auto b = lesen(fs::path(erst.path().toStdString()) / fall.datei);
        ASSERT_GT(b.size(), 44u);
        EXPECT_EQ(kennung(b, 0), "RIFF");
        EXPECT_EQ(u32(b, 4), b.size() - 8);
        EXPECT_EQ(kennung(b, 8), "WAVE");
        EXPECT_EQ(kennung(b, 12), "fmt ");
        EXPECT_EQ(u32(b, 16), 16u);
        EXPECT_EQ(u16(b, 20), 1);  // PCM
        EXPECT_EQ(u16(b, 22), 1);  // mono
        EXPECT_EQ(u32(b, 24), 22050u);
        EXPECT_EQ(u32(b, 28), 44100u);
        EXPECT_EQ(u16(b, 32), 2);
        EXPECT_EQ(u16(b, 34), 16);
        EXPECT_EQ(kennung(b, 36), "data");
        EXPECT_EQ(u32(b, 40), b.size() - 44);
        EXPECT_EQ(b.size() % 2, 0u);

        const auto w = werte(b);
        // One millisecond is about 22 samples, room enough for rounding: 0.07 s is 1543.5 samples
        // and cannot be met exactly.
        EXPECT_NEAR(double(w.size()) / 22050.0, fall.sekunden, 0.001);
        int spitze = 0;
        for (std::int16_t x : w)
            spitze = std::max(spitze, std::abs(int(x)));
        EXPECT_GT(spitze, 3000);    // audible
        EXPECT_LT(spitze, 32000);   // not clipped
        // Faded in and out, so it does not click.
        EXPECT_LT(std::abs(int(w.front())), 100);
        EXPECT_LT(std::abs(int(w.back())), 100);
        const std::size_t fuenftel = w.size() / 5;
        // A tenth is needed for the shortest sound. A fifth of about 1543 samples is 308, and
        // there one crossing more or less shifts the result by 22050 / 308, about 72 Hz, which
        // still lies within the 100 Hz allowed at 1000 Hz.
        EXPECT_NEAR(frequenz(w, 0, fuenftel), fall.hz_anfang, fall.hz_anfang * 0.1);
        EXPECT_NEAR(frequenz(w, w.size() - fuenftel, w.size()), fall.hz_ende, fall.hz_ende * 0.1);

        EXPECT_EQ(b, lesen(fs::path(zweit.path().toStdString()) / fall.datei));
    }
}

// The player's own reader takes what the generator writes, every sample of it.
TEST(Tongenerator, ThePlayerReadsTheGeneratedSounds)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    std::string fehler;
    ASSERT_TRUE(tongenerator::allesschreiben(tmp.path().toStdString(), fehler)) << fehler;
    for (const auto& klang : tongenerator::klaenge()) {
        const auto b = lesen(fs::path(tmp.path().toStdString()) / klang.datei);
        // The view only points into b, so b has to live as long as the reader may look at the
        // bytes.
        const auto wav = wavlesen(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        ASSERT_TRUE(wav) << klang.datei;
        EXPECT_EQ(wav->kanaele, 1) << klang.datei;
        EXPECT_EQ(wav->abtastrate, 22050) << klang.datei;
        EXPECT_EQ(wav->bits, 16) << klang.datei;
        EXPECT_FALSE(wav->gleitkomma) << klang.datei;
        // Start and length together cover the file from the end of the header to its last byte, so
        // no sample is left out.
        EXPECT_EQ(wav->anfang, 44u) << klang.datei;
        EXPECT_EQ(wav->laenge, b.size() - 44) << klang.datei;
    }
}

// A plain file stands where the folder should be. That makes writing fail even for root, whom
// missing write permission would not stop.
TEST(Tongenerator, ReportsAFolderThatCannotBeWritten)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path datei = fs::path(tmp.path().toStdString()) / "keinordner";
    anlegen(datei);
    std::string fehler;
    EXPECT_FALSE(tongenerator::allesschreiben(datei, fehler));
    EXPECT_NE(fehler.find("remind.wav"), std::string::npos);
}
