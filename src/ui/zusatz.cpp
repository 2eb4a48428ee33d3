#include "ui/zusatz.h"
#include "platform/qtdrucker.h"
#include "platform/qtext.h"
#include "ui/tauswertung.h"
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace fs = std::filesystem;

void Tzusatz::auswertungzeigen(Tkontext& kontext, std::vector<Tmonat> monate, int jahr, double grenze,
                               QWidget* eltern, Tzusatzdateiwahl dateiwahl)
{
    Tauswertungsdialog auswertung(kontext, std::move(monate), jahr, grenze, eltern);
    auswertung.setzdateiwahl(std::move(dateiwahl));
    auswertung.exec();
}

Tdruckausgang Tzusatz::monatdrucken(const Tdruckerfabrik& fabrik, const Tdruckauftrag& auftrag, QWidget* eltern,
                                    const Tzusatzdateiwahl& dateiwahl)
{
    const std::string& monat = auftrag.monat;
    Tdruckausgang a;
    std::unique_ptr<Tdruckflaeche> drucker = fabrik ? fabrik() : nullptr;
    auto* qt = dynamic_cast<Tqtdrucker*>(drucker.get());
    if (!drucker) {
        a.fehler = "Es ist kein Drucker eingerichtet.";
    } else if (qt && qt->ausgabe() == Tqtdrucker::Ausgabe::automatisch && druckervorhanden()) {
        // The preview draws the pages; its print button leads to the print dialog.
        QPrinter seite(QPrinter::HighResolution);
        seite.setDocName(cp1252zuqstring("Protokoll " + monat));
        druckseiteeinrichten(seite);
        QPrintPreviewDialog vorschau(&seite, eltern);
        vorschau.setWindowTitle(auftrag.vorschautitel);
        QObject::connect(&vorschau, &QPrintPreviewDialog::paintRequested, &vorschau, [&](QPrinter* ziel) {
            Tqtdrucker flaeche(ziel);
            flaeche.setzmonat(monat);
            flaeche.setzspalten(auftrag.prozente);
            std::string ohne;
            ::monatdrucken(flaeche, monat, auftrag.zeilen, a.fehler, ohne);
        });
        a.gedruckt = vorschau.exec() == QDialog::Accepted && a.fehler.empty();
        a.abgebrochen = a.fehler.empty() && !a.gedruckt;
    } else {
        if (qt) {
            qt->setzmonat(monat);
            qt->setzspalten(auftrag.prozente);
            if (qt->ausgabe() == Tqtdrucker::Ausgabe::automatisch) {
                // No printer: the user says where the PDF goes.
                const QString datei = dateiwahl(
                    "Protokoll als PDF speichern",
                    QString::fromStdString(pdfdateiname(fs::path(), monat).filename().string()),
                    "PDF-Dateien (*.pdf)");
                if (datei.isEmpty())
                    a.abgebrochen = true;
                else
                    qt->setzpdfdatei(fs::path(datei.toStdString()));
            }
        }
        if (!a.abgebrochen)
            a.gedruckt = ::monatdrucken(*drucker, monat, auftrag.zeilen, a.fehler, a.hinweis);
    }
    // The job is finished or abandoned before the user is told about it.
    drucker.reset();
    return a;
}

std::unique_ptr<Tdruckflaeche> Tzusatz::druckflaeche(const fs::path& pdfverzeichnis)
{
    return std::make_unique<Tqtdrucker>(pdfverzeichnis);
}

