// Where a save dialog starts: in the folder the user chose last for that kind of file
// (CSV, HTML, PDF, PNG, told by the name's extension), else in the user's documents
// folder (XDG_DOCUMENTS_DIR). The folders chosen are kept in the settings.
#pragma once
#include <QString>
#include <functional>
#include <map>

class QWidget;
class Tanwendung;

class Tspeicherorte {
public:
    // anwendung: whose settings keep the folders between runs; nullptr keeps them for the run.
    explicit Tspeicherorte(Tanwendung* anwendung = nullptr) : anwendung_(anwendung) {}

    // The path a dialog proposes for a file name.
    QString vorschlag(const QString& name) const;
    // A file was chosen: its folder is the next proposal for its kind.
    void gewaehlt(const QString& datei);
    // Asks for the file with the desktop's save dialog, starting at the proposal; the
    // chosen path or empty. A test answers through frage (title, proposal, filter).
    using Tfrage = std::function<QString(const QString& titel, const QString& vorschlag, const QString& filter)>;
    QString fragen(QWidget* eltern, const QString& titel, const QString& name, const QString& filter,
                   const Tfrage& frage = {});

    // The user's documents folder, or the home folder when it does not exist.
    static QString dokumente();

private:
    Tanwendung* anwendung_;
    std::map<QString, QString> ordner_;  // by kind: the folders of this run
};
