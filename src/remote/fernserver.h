// The first instance's end of the remote control: it listens on the local socket,
// takes one request line per connection from processes of the same user and answers
// it with one line, without ever blocking the user-interface thread.
#pragma once
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>
#include <string>

#include "util/ergebnis.h"

class QSocketNotifier;
class Tanwendung;

class Tfernserver : public QObject {
    Q_OBJECT
public:
    // bearbeiten: from a request line (without its line end) the reply line (with its "\n").
    explicit Tfernserver(std::function<std::string(const std::string&)> bearbeiten, QObject* parent = nullptr);
    // The application answers each request itself; it outlives the server.
    explicit Tfernserver(Tanwendung& anwendung, QObject* parent = nullptr);
    ~Tfernserver() override;

    // Listens at pfad; false and the reason when that is not possible.
    Tergebnis lauschen(const std::filesystem::path& pfad);
    const std::filesystem::path& pfad() const { return pfad_; }

    // A connection that has not sent its line in this time is closed.
    static constexpr int anfragezeit = 2000;  // ms
    // More connections at once than this are refused until one ends.
    static constexpr int hoechstverbindungen = 8;

private:
    void annehmen();
    void verbindunglesen(int fd);
    void verbindungschliessen(int fd);
    void antworten(int fd, const std::string& antwort);

    struct Verbindung;
    std::function<std::string(const std::string&)> bearbeiten_;
    std::filesystem::path pfad_;
    int lauscher_ = -1;
    dev_t geraet_ = 0;
    ino_t knoten_ = 0;
    QSocketNotifier* annahme_ = nullptr;
    std::vector<std::unique_ptr<Verbindung>> verbindungen_;
};
