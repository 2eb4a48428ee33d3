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
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "calllog/tproto.h"
#include "meter/ttarif.h"
#include "modem/tmodemsetup.h"
#include "phonebook/nedtarif.h"
#include "platform/kontext.h"
#include "platform/qtext.h"
#include "util/kalender.h"

struct Fakeseriell final : Seriellzugang {
    std::array<std::optional<bool>, 4> dcdwert{};  // nullopt: no such port
    std::optional<bool> dcd(int port) override { return port >= 0 && port < 4 ? dcdwert[port] : std::nullopt; }
    std::optional<std::string> zeilenstatus() override { return std::nullopt; }
};

class Meterfixture : public ::testing::Test {
protected:
    // Monday, 4 March 1996, 10:00:00.00
    Meterfixture() : uhr(Zeitpunkt{1996, 3, 4, 10, 0, 0, 0}) {}

    void SetUp() override
    {
        ASSERT_TRUE(verzeichnis.isValid());
        uhrsetzen(&uhr);
        feiertagezuruecksetzen();
        kontext.uhr = &uhr;
        kontext.ton = &ton;
        kontext.seriell = &seriell;
        kontext.pfade = testpfade(verzeichnis.path().toStdString());
    }

    void TearDown() override
    {
        form.reset();
        uhrsetzen(nullptr);
        feiertagezuruecksetzen();
    }

    // Builds the forms in their order and shows the main window; the real timer is
    // stopped so that ticks come only from the test.
    void starten()
    {
        form = std::make_unique<Ttarifform>(kontext);
        form->zeitgeberuhr()->stop();
        protokolldialog = new Tprotokolldialog(kontext, form.get());
        nedittarif = new Tnedittarif(form.get());
        modemsetup = new Tmodemsetup(form.get());
        form->setzeformulare(protokolldialog, nedittarif, modemsetup);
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
    static void boxbeantworten(QMessageBox::StandardButton knopf, QString* text = nullptr)
    {
        immodalen([knopf, text](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            if (text)
                *text = box->text();
            box->button(knopf)->click();
        });
    }

    QTemporaryDir verzeichnis;
    Stelluhr uhr;
    Tonaufnahme ton;
    Fakeseriell seriell;
    Kontext kontext;
    std::unique_ptr<Ttarifform> form;
    Tprotokolldialog* protokolldialog = nullptr;
    Tnedittarif* nedittarif = nullptr;
    Tmodemsetup* modemsetup = nullptr;
};
