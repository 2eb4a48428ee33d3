#include "platform/ton.h"

#include <QSoundEffect>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

struct Tqtton::Daten {
    std::string programmverzeichnis;
    std::string tonverzeichnis;
    // One effect per name, kept so that a repeated sound is not loaded again.
    std::map<std::string, std::unique_ptr<QSoundEffect>> effekte;
};

namespace {

// Only a bare name may be played: a path must not lead out of the two folders.
bool barername(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

bool datei(const fs::path& pfad)
{
    std::error_code fehler;
    return fs::is_regular_file(pfad, fehler);
}

}  // namespace


Tqtton::Tqtton(std::string programmverzeichnis, std::string tonverzeichnis)
    : d_(std::make_unique<Daten>())
{
    d_->programmverzeichnis = std::move(programmverzeichnis);
    d_->tonverzeichnis = std::move(tonverzeichnis);
}

Tqtton::~Tqtton() = default;

std::string Tqtton::tonpfad(const std::string& name) const
{
    if (!barername(name))
        return {};
    for (const std::string* verzeichnis : {&d_->programmverzeichnis, &d_->tonverzeichnis}) {
        if (verzeichnis->empty())
            continue;
        const fs::path pfad = fs::path(*verzeichnis) / name;
        if (datei(pfad))
            return pfad.string();
    }
    return {};
}

void Tqtton::spielen(const std::string& name)
{
    const std::string pfad = tonpfad(name);
    if (pfad.empty())
        return;
    const QUrl quelle = QUrl::fromLocalFile(QString::fromStdString(pfad));
    std::unique_ptr<QSoundEffect>& effekt = d_->effekte[name];
    if (!effekt)
        effekt = std::make_unique<QSoundEffect>();
    // The file may since have turned up in the program directory.
    if (effekt->source() != quelle)
        effekt->setSource(quelle);
    // Without a device or with a broken file the effect reports an error and stays silent.
    effekt->play();
}
