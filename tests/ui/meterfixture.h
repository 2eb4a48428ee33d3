// The real main window with its dialogs, a hand-stepped clock, recorded sounds and a
// fake serial port, in a temporary program directory.
#pragma once
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eintraege.h"
#include "seriellattrappe.h"
#include "stelluhr.h"
#include "testpfade.h"
#include "tonaufnahme.h"
#include "ui/protokolldialog.h"
#include "ui/tarifform.h"
#include "ui/modemsetup.h"
#include "ui/nedittarif.h"
#include "phonebook/telefonbuch.h"
#include "tariff/telekomtarif.h"
#include "platform/kontext.h"
#include "platform/qtext.h"
#include "util/kalender.h"
#include "session/anzeige.h"

class Meterfixture : public ::testing::Test {
protected:
    // Monday, 4 March 1996, 10:00:00.00
    Meterfixture() : uhr(Tzeitpunkt{1996, 3, 4, 10, 0, 0, 0}) {}

    void SetUp() override
    {
        ASSERT_TRUE(verzeichnis.isValid());
        kontext.uhr = &uhr;
        kontext.ton = &ton;
        kontext.seriell = &seriell;
        kontext.pfade = testpfade(verzeichnis.path().toStdString());
    }

    void TearDown() override
    {
        form.reset();
        anwendung.reset();
    }

    // Builds the forms in their order without showing the main window; the real timer
    // is stopped so that ticks come only from the test.
    void bauen()
    {
        form.reset();
        anwendung = std::make_unique<Tanwendung>(anwendungsdienste(kontext));
        form = std::make_unique<Ttarifform>(kontext, *anwendung);
        form->zeitgeberuhr()->stop();
        protokolldialog = form->protokolldialog();
        nedittarif = form->nedittarif();
        modemsetup = form->modemsetup();
    }
    // Builds the forms and shows the main window, which reads the settings.
    void starten()
    {
        bauen();
        form->show();
    }

    template <class T>
    T* c(const char* name) const
    {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableWidget* tarife() const { return c<QTableWidget>("tarife"); }
    QString zelle(int spalte, int zeile) const { return tarife()->item(zeile, spalte)->text(); }
    QString dauer() const { return c<QLineEdit>("dauer")->text(); }
    void dauersetzen(const QString& text) const { c<QLineEdit>("dauer")->setText(text); }
    QString kosten() const { return c<QLabel>("kostenfeld")->text(); }
    int gauge() const { return c<QProgressBar>("verbleibend")->value(); }
    void zellewaehlen(int spalte, int zeile) const
    {
        tarife()->setCurrentCell(zeile, spalte);
        form->tarifeClick();
    }
    void ticken(int64_t sekunden)
    {
        uhr.vorstellensekunden(sekunden);
        form->zeitgeberTimer();
    }
    long gespielt(const std::string& name) const
    {
        return std::count(ton.gespielt.begin(), ton.gespielt.end(), name);
    }

    // Runs f while the next modal dialog or message box is open, then closes it with
    // done(ergebnis) or the button of that standard role.
    static void immodalen(std::function<void(QWidget*)> f)
    {
        QTimer::singleShot(0, [f] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) {
                ADD_FAILURE() << "no modal dialog open";
                return;
            }
            f(w);
        });
    }
    // Like immodalen, for a dialog that opens only after the running handler has returned:
    // looks again on each pass of the event loop until one is open.
    static void spaetermodal(std::function<void(QWidget*)> f, int durchgaenge = 100)
    {
        QTimer::singleShot(0, [f, durchgaenge] {
            if (QWidget* w = QApplication::activeModalWidget())
                f(w);
            else if (durchgaenge > 0)
                spaetermodal(f, durchgaenge - 1);
            else
                ADD_FAILURE() << "no modal dialog opened";
        });
    }
    // Runs the event loop until bedingung holds, at most a fixed number of passes.
    static void abarbeitenbis(const std::function<bool()>& bedingung)
    {
        for (int i = 0; i < 200 && !bedingung(); ++i)
            QCoreApplication::processEvents();
    }
    // A dialog other than the one expected is closed, so the test fails instead of hanging.
    static void falschermodaler(QWidget* w)
    {
        ADD_FAILURE() << "unexpected modal dialog " << w->metaObject()->className();
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    }
    static void boxbeantworten(QMessageBox::StandardButton knopf, QString* text = nullptr)
    {
        immodalen([knopf, text](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box)
                return falschermodaler(w);
            if (text)
                *text = box->text();
            box->button(knopf)->click();
        });
    }
    // What a message box showed.
    struct Boxinhalt {
        QString titel;
        QString text;
        QMessageBox::Icon symbol = QMessageBox::NoIcon;
        QMessageBox::StandardButtons knoepfe;
        QStringList knopftexte;  // sorted
        QString vorgabe;         // the default button's text
    };
    static void boxlesen(QWidget* w, QMessageBox::StandardButton knopf, Boxinhalt* inhalt)
    {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box)
            return falschermodaler(w);
        *inhalt = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), {}, {}};
        for (QAbstractButton* b : box->buttons())
            inhalt->knopftexte << b->text();
        inhalt->knopftexte.sort();
        if (QPushButton* v = box->defaultButton())
            inhalt->vorgabe = v->text();
        if (QAbstractButton* b = box->button(knopf))
            return b->click();
        ADD_FAILURE() << "the box has no such button";
        box->reject();
    }
    static void boxbeantworten(QMessageBox::StandardButton knopf, Boxinhalt* inhalt)
    {
        immodalen([knopf, inhalt](QWidget* w) { boxlesen(w, knopf, inhalt); });
    }
    // Runs f in the open number editor, then closes it with save or discard.
    static void editorbeantworten(std::function<void(Tnedittarif*)> f, bool speichern)
    {
        immodalen([f, speichern](QWidget* w) {
            auto* editor = qobject_cast<Tnedittarif*>(w);
            if (!editor)
                return falschermodaler(w);
            f(editor);
            speichern ? editor->accept() : editor->reject();
        });
    }
    static QLineEdit* editorfeld(Tnedittarif* editor, const char* name)
    {
        auto* feld = editor->findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly);
        EXPECT_NE(feld, nullptr) << name;
        return feld;
    }

    // Phone book entries and files.
    static Tnummertarif vorgabe(int nummer) { return vorgabetarif(nummer); }
    static Tbucheintrag bucheintrag(const std::string& nummer, const std::string& bemerkung,
                                    const Tnummertarif& tarif = {})
    {
        return testeintrag(nummer, bemerkung, tarif);
    }
    void buchanlegen(const std::vector<Tbucheintrag>& eintraege) const
    {
        Ttelefonbuch buch;
        for (const Tbucheintrag& e : eintraege)
            buch.eintraganhaengen(e);
        ASSERT_TRUE(buch.buchspeichern(kontext.pfade.telefonbuchdatei()));
    }
    // Chooses the list item as the user does.
    void waehlen(int index) const
    {
        auto* liste = c<QComboBox>("Telefonnummer");
        liste->setCurrentIndex(index);
        emit liste->activated(index);
    }
    void waehlen(const QString& text) const
    {
        const int index = c<QComboBox>("Telefonnummer")->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        waehlen(index);
    }
    QStringList listeneintraege() const
    {
        QStringList texte;
        auto* liste = c<QComboBox>("Telefonnummer");
        for (int i = 0; i < liste->count(); ++i)
            texte << liste->itemText(i);
        return texte;
    }

    // Files of the temporary program directory, which is also the Windows directory.
    std::filesystem::path pfad(const char* utf8name) const
    {
        return std::filesystem::path(verzeichnis.path().toStdString()) / utf8name;  // bytes as they lie on disk
    }
    std::filesystem::path monatsdatei() const { return pfad("M\u00e4rz.96"); }  // of the fixture's day
    static std::optional<std::string> dateiinhalt(const std::filesystem::path& datei)
    {
        std::ifstream ein(datei, std::ios::binary);
        if (!ein || std::filesystem::is_directory(datei))
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(ein), {});
    }
    static void dateischreiben(const std::filesystem::path& datei, const std::string& bytes)
    {
        std::ofstream aus(datei, std::ios::binary);
        aus << bytes;
        ASSERT_TRUE(aus.good()) << datei;
    }
    static QString pfadtext(const std::filesystem::path& datei) { return QString::fromStdString(datei.string()); }

    // A modem on COM2, present but without a carrier, watched from the window; after starten().
    void ueberwachen()
    {
        seriell.ports[1] = false;
        Tmodemwerte werte = form->einstellungen().modem;
        werte.modeman = 2;
        modemeinstellen(werte);
        c<QCheckBox>("modemueberwachung")->setChecked(true);
    }
    // The modem dialog opened from the window and closed with OK after taking werte.
    void modemeinstellen(const Tmodemwerte& werte)
    {
        spaetermodal([werte](QWidget* w) {
            auto* dialog = qobject_cast<Tmodemsetup*>(w);
            if (!dialog)
                return falschermodaler(w);
            dialog->setzwerte(werte);
            dialog->accept();
        });
        form->modemsetupaufrufClick();
    }
    bool laeuft() const { return form->gespraech().laeuft(); }
    // The window as the active one, so that keys and focus reach it.
    void aktivieren()
    {
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        QCoreApplication::processEvents();
    }
    bool modemgespraech() const { return form->gespraech().modemgespraech(); }
    void traegersetzen(bool an) { seriell.ports[1] = an; }

    QTemporaryDir verzeichnis;
    Tstelluhr uhr;
    Ttonaufnahme ton;
    Tstellseriell seriell;
    Tkontext kontext;
    // The program's owner of the application, as main.cpp is; it outlives the windows.
    std::unique_ptr<Tanwendung> anwendung;
    std::unique_ptr<Ttarifform> form;
    Tprotokolldialog* protokolldialog = nullptr;
    Tnedittarif* nedittarif = nullptr;
    Tmodemsetup* modemsetup = nullptr;
};
