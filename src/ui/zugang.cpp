#include "ui/zugang.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <cmath>

namespace {

// The property that tells the factory which of our interfaces a widget gets.
const char* const zugangsart = "kosto_zugangsart";
const char* const artfenster = "fenster";
const char* const artkosten = "kosten";
const char* const artdauer = "dauer";
const char* const artzeiger = "zeiger";
const char* const artdiagramm = "diagramm";

const char* const gitterkennung = "-->";  // the grid's marker of a band in force

// Marks the interfaces made here, so a widget's cached interface of Qt's own can be told apart.
class Teigenerzugang {
public:
    virtual ~Teigenerzugang() = default;
};

// A top-level window of the program is a frame, not a filler.
class Tfensterzugang : public QAccessibleWidget, public Teigenerzugang {
public:
    explicit Tfensterzugang(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
};

// Text that assistive tools read character by character, word by word, as they do in an edit.
class Ttextzugang : public QAccessibleWidget, public QAccessibleTextInterface, public Teigenerzugang {
public:
    Ttextzugang(QWidget* w, QAccessible::Role rolle) : QAccessibleWidget(w, rolle) {}

    virtual QString inhalt() const = 0;

    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(art);
    }

    using QAccessibleWidget::text;
    QString text(int anfang, int ende) const override { return inhalt().mid(anfang, ende - anfang); }
    int characterCount() const override { return static_cast<int>(inhalt().size()); }
    void selection(int, int* anfang, int* ende) const override { *anfang = *ende = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* anfang, int* ende) const override
    {
        *anfang = 0;
        *ende = characterCount();
        return {};
    }
    QRect characterRect(int stelle) const override
    {
        // The text as the widget's font sets it, right-aligned like the fields here or left.
        const QString t = inhalt();
        const QFontMetrics masse(widget()->font());
        const QRect innen = widget()->contentsRect();
        const int breite = masse.horizontalAdvance(t);
        const int links = ausrichtung() & Qt::AlignRight ? innen.right() - breite : innen.left();
        const int x = links + masse.horizontalAdvance(t.left(stelle));
        const int w = stelle >= 0 && stelle < t.size() ? masse.horizontalAdvance(t.at(stelle)) : 0;
        const QRect r(x, innen.top() + (innen.height() - masse.height()) / 2, w, masse.height());
        return QRect(widget()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& punkt) const override
    {
        for (int i = 0; i < characterCount(); ++i)
            if (characterRect(i).contains(punkt))
                return i;
        return -1;
    }

protected:
    virtual Qt::Alignment ausrichtung() const { return Qt::AlignLeft; }
};

// The cost: a read-only text named "Kosten" whose text and value say the amount.
class Tkostenzugang : public Ttextzugang, public QAccessibleValueInterface {
public:
    explicit Tkostenzugang(QLabel* feld) : Ttextzugang(feld, QAccessible::EditableText) {}

    QLabel* feld() const { return static_cast<QLabel*>(widget()); }
    QString inhalt() const override { return sprechbetrag(feld()->text()); }

    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return Ttextzugang::interface_cast(art);
    }
    QString text(QAccessible::Text art) const override
    {
        switch (art) {
        case QAccessible::Name: {
            const QString name = feld()->accessibleName();
            return name.isEmpty() ? QStringLiteral("Kosten") : name;
        }
        case QAccessible::Value:
            return inhalt();
        default:
            return QAccessibleWidget::text(art);
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.editable = false;
        s.selectableText = true;
        return s;
    }
    QVariant currentValue() const override
    {
        bool ok = false;
        const double wert = feld()->text().toDouble(&ok);
        return ok ? QVariant(wert) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return {}; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.01; }

protected:
    Qt::Alignment ausrichtung() const override { return feld()->alignment(); }
};

// The duration: an edit that the user may type into, except while the clock writes it.
class Tdauerzugang : public Ttextzugang {
public:
    explicit Tdauerzugang(QLineEdit* feld) : Ttextzugang(feld, QAccessible::EditableText) {}

    QLineEdit* feld() const { return static_cast<QLineEdit*>(widget()); }
    QString inhalt() const override { return feld()->text(); }

    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Value)
            return inhalt();
        return QAccessibleWidget::text(art);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = feld()->isReadOnly();
        s.editable = !feld()->isReadOnly();
        s.selectableText = true;
        return s;
    }
    int cursorPosition() const override { return feld()->cursorPosition(); }
    void setCursorPosition(int stelle) override { feld()->setCursorPosition(stelle); }
    int selectionCount() const override { return feld()->hasSelectedText() ? 1 : 0; }
    void selection(int, int* anfang, int* ende) const override
    {
        *anfang = *ende = 0;
        if (feld()->hasSelectedText()) {
            *anfang = feld()->selectionStart();
            *ende = *anfang + feld()->selectionLength();
        }
    }
    void setSelection(int, int anfang, int ende) override { feld()->setSelection(anfang, ende - anfang); }
    void addSelection(int anfang, int ende) override { setSelection(0, anfang, ende); }
    void removeSelection(int) override { feld()->deselect(); }

protected:
    Qt::Alignment ausrichtung() const override { return feld()->alignment(); }
};

// The unit gauge: its value in per cent of the unit gone.
class Tzeigerzugang : public QAccessibleWidget, public QAccessibleValueInterface, public Teigenerzugang {
public:
    explicit Tzeigerzugang(QProgressBar* zeiger) : QAccessibleWidget(zeiger, QAccessible::ProgressBar) {}

    QProgressBar* zeiger() const { return static_cast<QProgressBar*>(widget()); }
    double prozent() const
    {
        const int spanne = zeiger()->maximum() - zeiger()->minimum();
        if (spanne <= 0)
            return 0;
        return std::round((zeiger()->value() - zeiger()->minimum()) * 1000.0 / spanne) / 10.0;
    }
    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(art);
    }
    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Value)
            return QLocale(QLocale::German, QLocale::Germany).toString(prozent()) + QStringLiteral(" %");
        return QAccessibleWidget::text(art);
    }
    QVariant currentValue() const override { return prozent(); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 100.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.1; }
};

// A chart is one picture for a screen reader; its description carries the figures.
class Tdiagrammzugang : public QAccessibleWidget, public Teigenerzugang {
public:
    explicit Tdiagrammzugang(QWidget* w) : QAccessibleWidget(w, QAccessible::Chart) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* fabrik(const QString&, QObject* objekt)
{
    if (!objekt || !objekt->isWidgetType())
        return nullptr;
    const QByteArray art = objekt->property(zugangsart).toByteArray();
    if (art.isEmpty())
        return nullptr;
    auto* w = static_cast<QWidget*>(objekt);
    if (art == artfenster)
        return new Tfensterzugang(w);
    if (art == artkosten)
        if (auto* l = qobject_cast<QLabel*>(w))
            return new Tkostenzugang(l);
    if (art == artdauer)
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return new Tdauerzugang(e);
    if (art == artzeiger)
        if (auto* p = qobject_cast<QProgressBar*>(w))
            return new Tzeigerzugang(p);
    if (art == artdiagramm)
        return new Tdiagrammzugang(w);
    return nullptr;
}

// Installed once the application exists, so it is asked before Qt's own widget factory.
void fabrikeinrichten()
{
    static bool eingerichtet = false;
    if (!eingerichtet) {
        eingerichtet = true;
        QAccessible::installFactory(&fabrik);
    }
}

// Gives a widget one of our interfaces; one that Qt made for it before is dropped.
void zugangsetzen(QWidget* w, const char* art)
{
    if (!w)
        return;
    fabrikeinrichten();
    w->setProperty(zugangsart, QByteArray(art));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (iface && !dynamic_cast<Teigenerzugang*>(iface)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        QAccessible::queryAccessibleInterface(w);
    }
}

template <class T>
T* kind(QWidget* form, const char* name)
{
    return form->findChild<T*>(QLatin1String(name));
}

// Tells assistive tools the cost when its text changes, and only then: once per unit.
class Tkostenmelder : public QObject {
public:
    explicit Tkostenmelder(QLabel* feld) : QObject(feld), feld_(feld), gemeldet_(feld->text()) {}

    void pruefen()
    {
        const QString jetzt = feld_->text();
        if (jetzt == gemeldet_)
            return;
        const QString alt = sprechbetrag(gemeldet_);
        gemeldet_ = jetzt;
        if (!QAccessible::isActive())
            return;  // no one listens
        const QString neu = sprechbetrag(jetzt);
        QAccessibleTextUpdateEvent text(feld_, 0, alt, neu);
        QAccessible::updateAccessibility(&text);
        bool ok = false;
        const double wert = jetzt.toDouble(&ok);
        QAccessibleValueChangeEvent wertaenderung(feld_, ok ? QVariant(wert) : QVariant());
        QAccessible::updateAccessibility(&wertaenderung);
    }

private:
    QLabel* feld_;
    QString gemeldet_;
};

// The lamps are one lamp for the ear: the red one lies over the green one when lit.
class Tlampenbeobachter : public QObject {
public:
    Tlampenbeobachter(QLabel* gruen, QLabel* rot) : QObject(rot), gruen_(gruen), rot_(rot)
    {
        rot_->installEventFilter(this);
        benennen();
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt == rot_ && (ereignis->type() == QEvent::ShowToParent || ereignis->type() == QEvent::HideToParent))
            benennen();
        return false;
    }

private:
    void benennen()
    {
        const bool an = !rot_->isHidden();
        const QString name = an ? QStringLiteral("Modemlampe rot: Verbindung")
                                : QStringLiteral("Modemlampe grün: keine Verbindung");
        for (QLabel* l : {gruen_.data(), rot_})
            if (l && l->accessibleName() != name)
                l->setAccessibleName(name);
    }

    QPointer<QLabel> gruen_;
    QLabel* rot_;
};

// Names the grid's cells and headers after its texts and keeps them current.
class Tgitterbeschrifter : public QObject {
public:
    explicit Tgitterbeschrifter(QTableWidget* gitter) : QObject(gitter), gitter_(gitter)
    {
        connect(gitter->model(), &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& von, const QModelIndex& bis, const QList<int>& rollen) {
                    if (rollen.isEmpty() || rollen.contains(Qt::DisplayRole) || rollen.contains(Qt::EditRole))
                        beschriften(von.row(), bis.row(), von.column(), bis.column());
                });
        connect(gitter, &QTableWidget::currentCellChanged, this, [this] { zuletzt_ = namejetzt(); });
        gitter->installEventFilter(this);
        beschriften();
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        // Qt names the table last when it gets the focus; the selected cell is named after it.
        if (objekt == gitter_ && ereignis->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QPointer<QTableWidget> gitter = gitter_;
            QTimer::singleShot(0, this, [this, gitter] {
                if (gitter && gitter->hasFocus())
                    zellemelden(QAccessible::Focus);
            });
        }
        return false;
    }

private:
    QString text(int zeile, int spalte) const
    {
        const QTableWidgetItem* item = gitter_->item(zeile, spalte);
        return item ? item->text() : QString();
    }
    bool giltjetzt(int zeile) const { return text(zeile, 1).trimmed() == QLatin1String(gitterkennung); }
    QString band(int zeile) const
    {
        QString name = text(zeile, 0);
        if (giltjetzt(zeile))
            name += QStringLiteral(", gilt jetzt");
        return name;
    }
    QString zone(int spalte) const
    {
        // A zone named alike in both tariffs ("Fern") is told apart by its tariff.
        const QString name = text(0, spalte);
        for (int c = spalte + 1; c < gitter_->columnCount(); ++c)
            if (text(0, c) == name)
                return name + QStringLiteral(" (bis 95)");
        return name;
    }
    QString zellname(int zeile, int spalte) const
    {
        if (zeile == 0 && spalte == 0)
            return text(0, 0);
        if (zeile == 0)
            return spalte == 1 ? QStringLiteral("gilt jetzt") : zone(spalte);
        if (spalte == 0)
            return band(zeile);
        if (spalte == 1)
            return text(zeile, 0) + (giltjetzt(zeile) ? QStringLiteral(": gilt jetzt") : QStringLiteral(": gilt nicht"));
        const QString betrag = sprechbetrag(text(zeile, spalte).trimmed());
        return band(zeile) + QStringLiteral(", ") + zone(spalte) + QStringLiteral(": ") +
               (betrag.isEmpty() ? QStringLiteral("kein Tarif") : betrag);
    }
    QString namejetzt() const
    {
        const int r = gitter_->currentRow(), c = gitter_->currentColumn();
        return r >= 0 && c >= 0 ? zellname(r, c) : QString();
    }
    static void setzen(QTableWidgetItem* item, int rolle, const QString& text)
    {
        if (item->data(rolle).toString() != text)
            item->setData(rolle, text);
    }

    // Names the cells whose names a change of the cells from (r0, c0) to (r1, c1) touches:
    // a zone's heading names every column (two zones may share a heading), a band's name
    // or marker its row.
    void beschriften(int r0 = 0, int r1 = -1, int c0 = 0, int c1 = -1)
    {
        if (inarbeit_)
            return;
        inarbeit_ = true;
        const int zeilen = gitter_->rowCount(), spalten = gitter_->columnCount();
        if (r1 < 0 || r0 <= 0) {
            r0 = c0 = 0;
            r1 = zeilen - 1;
            c1 = -1;
            for (int c = 0; c < spalten; ++c) {
                if (!gitter_->horizontalHeaderItem(c))
                    gitter_->setHorizontalHeaderItem(c, new QTableWidgetItem);
                const QString kopf = c == 0 ? QStringLiteral("Tarifzeit") : c == 1 ? QStringLiteral("gilt jetzt") : zone(c);
                setzen(gitter_->horizontalHeaderItem(c), Qt::DisplayRole, kopf);
            }
        }
        if (c1 < 0 || c0 <= 1) {
            c0 = 0;
            c1 = spalten - 1;
            for (int r = r0; r <= r1; ++r) {
                if (!gitter_->verticalHeaderItem(r))
                    gitter_->setVerticalHeaderItem(r, new QTableWidgetItem);
                setzen(gitter_->verticalHeaderItem(r), Qt::DisplayRole, r == 0 ? QStringLiteral("Tarifzone") : band(r));
            }
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (QTableWidgetItem* item = gitter_->item(r, c))
                    setzen(item, Qt::AccessibleTextRole, zellname(r, c));
        inarbeit_ = false;
        // A new amount of the focused cell is told, as a screen reader reads a changed name.
        const QString jetzt = namejetzt();
        if (jetzt != zuletzt_) {
            zuletzt_ = jetzt;
            if (gitter_->hasFocus())
                zellemelden(QAccessible::NameChanged);
        }
    }

    void zellemelden(QAccessible::Event art) const
    {
        QAccessibleInterface* tabelle = QAccessible::queryAccessibleInterface(gitter_);
        if (!tabelle || !tabelle->tableInterface())
            return;
        QAccessibleInterface* zelle =
            tabelle->tableInterface()->cellAt(gitter_->currentRow(), gitter_->currentColumn());
        if (!zelle)
            return;
        QAccessibleEvent ereignis(zelle, art);
        QAccessible::updateAccessibility(&ereignis);
    }

    QTableWidget* gitter_;
    QString zuletzt_;
    bool inarbeit_ = false;
};

}  // namespace

QString sprechbetrag(const QString& betrag)
{
    if (betrag.isEmpty())
        return {};
    QString text = betrag;
    text.replace(u'.', u',');
    return text + QStringLiteral(" DM");
}

void gitterzugang(QTableWidget* gitter)
{
    const char* const beschriftet = "kosto_gitterbeschriftet";
    if (!gitter || gitter->property(beschriftet).toBool())
        return;
    gitter->setProperty(beschriftet, true);
    new Tgitterbeschrifter(gitter);
}

void diagrammzugang(QWidget* diagramm)
{
    zugangsetzen(diagramm, artdiagramm);
    // The view takes the focus for the chart; its drawing area is no stop of its own.
    if (auto* ansicht = qobject_cast<QAbstractScrollArea*>(diagramm))
        ansicht->viewport()->setFocusPolicy(Qt::NoFocus);
}

void sprechbeschriftung(QWidget* feld, const QString& text)
{
    if (!feld || !feld->parentWidget())
        return;
    auto* beschriftung = new QLabel(text, feld->parentWidget());
    beschriftung->setObjectName(feld->objectName() + QStringLiteral("sprechlabel"));
    beschriftung->setTextFormat(Qt::PlainText);
    beschriftung->setBuddy(feld);
    beschriftung->hide();
}

void kontextmenuetaste(QWidget* fenster)
{
    auto* taste = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), fenster);
    taste->setContext(Qt::WindowShortcut);
    QObject::connect(taste, &QShortcut::activated, fenster, [fenster] {
        QWidget* ziel = QApplication::focusWidget();
        if (!ziel || ziel->window() != fenster)
            ziel = fenster;
        // Where the Menu key would open it: inside the control, near its top left.
        const QPoint ort(std::min(ziel->width() / 2, 10), std::min(ziel->height() / 2, 10));
        QContextMenuEvent ereignis(QContextMenuEvent::Keyboard, ort, ziel->mapToGlobal(ort));
        QApplication::sendEvent(ziel, &ereignis);
    });
}

void tarifformzugang(QWidget* form)
{
    zugangsetzen(form, artfenster);

    if (auto* kosten = kind<QLabel>(form, "kostenfeld")) {
        kosten->setAccessibleName(QStringLiteral("Kosten"));
        zugangsetzen(kosten, artkosten);
        if (auto* beschriftung = kind<QLabel>(form, "kostenlabel"))
            beschriftung->setBuddy(kosten);
        auto* melder = new Tkostenmelder(kosten);
        auto pruefen = [melder] { melder->pruefen(); };
        // After the window's own handlers of the same signals, so the new cost stands.
        if (auto* dauer = kind<QLineEdit>(form, "dauer"))
            QObject::connect(dauer, &QLineEdit::textChanged, melder, pruefen);
        if (auto* gitter = kind<QTableWidget>(form, "tarife"))
            QObject::connect(gitter, &QTableWidget::currentCellChanged, melder, pruefen);
        if (auto* uhr = kind<QTimer>(form, "zeitgeber"))
            QObject::connect(uhr, &QTimer::timeout, melder, pruefen);
        for (const char* name : {"Start", "Ende", "auswahlweg", "addnummer", "editnummer", "loeschnummer"})
            if (auto* knopf = kind<QAbstractButton>(form, name))
                QObject::connect(knopf, &QAbstractButton::clicked, melder, pruefen);
        if (auto* liste = kind<QComboBox>(form, "Telefonnummer")) {
            QObject::connect(liste, &QComboBox::activated, melder, pruefen);
            QObject::connect(liste, &QComboBox::currentIndexChanged, melder, pruefen);
        }
    }
    if (auto* zeiger = kind<QProgressBar>(form, "verbleibend")) {
        zeiger->setAccessibleName(QStringLiteral("Anteil der laufenden Einheit"));
        zugangsetzen(zeiger, artzeiger);
    }
    if (auto* dauer = kind<QLineEdit>(form, "dauer"))
        zugangsetzen(dauer, artdauer);
    if (auto* rot = kind<QLabel>(form, "modemred"))
        new Tlampenbeobachter(kind<QLabel>(form, "modemgreen"), rot);
    if (auto* verbindung = kind<QLabel>(form, "modemonlinelabel"))
        verbindung->setBuddy(kind<QWidget>(form, "modemueberwachung"));
    if (auto* gitter = kind<QTableWidget>(form, "tarife"))
        gitterzugang(gitter);
    sprechbeschriftung(kind<QWidget>(form, "Telefonnummer"), QStringLiteral("Telefonbuch"));
    kontextmenuetaste(form);
}
