/*
 * Shows the analysis window and prints one month's table, and hands the result back as a
 * Tdruckausgang. A print job first gets its surface from the factory. A Tqtdrucker in automatic
 * mode serves only to choose the preview, which draws on a QPrinter of its own; any other surface
 * is drawn on directly. Preview, PDF button and direct printing all go through the free function
 * monatdrucken, so the pages come from the same code whatever the target.
 */
#include "ui/zusatz.h"
#include "ui/symbol.h"
#include "platform/qtdrucker.h"
#include "platform/qtext.h"
#include "ui/auswertungsdialog.h"
#include <QAction>
#include <QIcon>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>

namespace fs = std::filesystem;

void Tzusatz::auswertungzeigen(Tanwendung& anwendung, int jahr, QWidget* eltern, Tzusatzdateiwahl dateiwahl)
{
    Tauswertungsdialog auswertung(anwendung, jahr, eltern);
    // Set before exec(), which returns only once the window is closed.
    auswertung.setzdateiwahl(std::move(dateiwahl));
    auswertung.exec();
}

Tdruckausgang Tzusatz::monatdrucken(const Tdruckerfabrik& fabrik, const Tdruckauftrag& auftrag, QWidget* eltern,
                                    const Tzusatzdateiwahl& dateiwahl)
{
    const std::string& monat = auftrag.monat;
    Tdruckausgang a;
    // An empty factory and one that returns null end in the same message below.
    std::unique_ptr<Tdruckflaeche> drucker = fabrik ? fabrik() : nullptr;
    // Null for any surface that is not a Tqtdrucker; such a surface takes the last branch and is
    // given no month.
    auto* qt = dynamic_cast<Tqtdrucker*>(drucker.get());
    if (!drucker) {
        a.fehler = "Es ist kein Drucker eingerichtet.";
    } else if (qt && qt->ausgabe() == Tqtdrucker::Ausgabe::automatisch) {
        // The preview draws the pages, with or without a printer: its print button leads
        // to the print dialog, its PDF button to a file.
        QPrinter seite(QPrinter::HighResolution);
        seite.setDocName(utf8zuqstring("Protokoll " + monat));
        druckseiteeinrichten(seite);
        // The preview uses seite without owning it, so seite is declared first and outlives it.
        QPrintPreviewDialog vorschau(&seite, eltern);
        vorschau.setObjectName("druckvorschau");
        vorschau.setWindowTitle(auftrag.vorschautitel);
        // Runs for each drawing the preview asks for, so it must draw the whole month every time.
        // Its captures are locals and parameters that stay alive because exec() below blocks.
        QObject::connect(&vorschau, &QPrintPreviewDialog::paintRequested, &vorschau, [&](QPrinter* ziel) {
            Tqtdrucker flaeche(ziel);
            flaeche.setzmonat(monat);
            if (const Twert<std::string> e = ::monatdrucken(flaeche, monat, auftrag.tabelle); !e)
                a.fehler = e.grund();
        });
        bool alspdf = false;
        auto* pdf = new QAction(symbol("drucken"),
                                QString::fromUtf8("Als &PDF speichern \u2026"), &vorschau);
        pdf->setObjectName("pdfspeichern");
        if (auto* leiste = vorschau.findChild<QToolBar*>()) {
            leiste->addSeparator();
            leiste->addAction(pdf);
            // Print, PDF and the views are reached by Tab, not only by the mouse.
            for (QToolButton* knopf : leiste->findChildren<QToolButton*>())
                knopf->setFocusPolicy(Qt::TabFocus);
        }
        QObject::connect(pdf, &QAction::triggered, &vorschau, [&] {
            const QString datei = dateiwahl(
                "Protokoll als PDF speichern",
                QString::fromStdString(pdfdateiname(fs::path(), monat).filename().string()), "PDF-Dateien (*.pdf)");
            // An empty path means the user cancelled: the preview stays open and the result is
            // untouched.
            if (datei.isEmpty())
                return;
            Tqtdrucker datei_drucker(auftrag.pdfverzeichnis, Tqtdrucker::Ausgabe::pdf);
            datei_drucker.setzmonat(monat);
            datei_drucker.setzpdfdatei(fs::path(datei.toStdString()));
            const Twert<std::string> e = ::monatdrucken(datei_drucker, monat, auftrag.tabelle);
            a.gedruckt = bool(e);
            a.fehler = e.grund();
            if (a.gedruckt)
                a.hinweis = QString("Das Protokoll steht in der Datei %1.").arg(datei).toStdString();
            // Keeps the result set here from being worked out anew after exec(), where the
            // Accepted below would otherwise count as a print.
            alspdf = true;
            vorschau.done(QDialog::Accepted);
        });
        // What the print dialog sends into a file is written by the surface like the
        // PDF button's file.
        const int antwort = vorschau.exec();
        if (!alspdf) {
            // Accepted without an error is printed, closed without an error is abandoned; with an
            // error both flags stay false and fehler tells why.
            a.gedruckt = antwort == QDialog::Accepted && a.fehler.empty();
            a.abgebrochen = a.fehler.empty() && !a.gedruckt;
            const QString datei = seite.outputFileName();
            if (a.gedruckt && seite.outputFormat() == QPrinter::PdfFormat && !datei.isEmpty())
                a.hinweis = QString("Das Protokoll steht in der Datei %1.").arg(datei).toStdString();
        }
    } else {
        if (qt)
            qt->setzmonat(monat);
        const Twert<std::string> e = ::monatdrucken(*drucker, monat, auftrag.tabelle);
        a.gedruckt = bool(e);
        a.fehler = e.grund();
        if (e)
            a.hinweis = *e;
    }
    // The job is finished or abandoned before the user is told about it.
    drucker.reset();
    return a;
}

std::unique_ptr<Tdruckflaeche> Tzusatz::druckflaeche(const fs::path& pdfverzeichnis)
{
    return std::make_unique<Tqtdrucker>(pdfverzeichnis);
}

