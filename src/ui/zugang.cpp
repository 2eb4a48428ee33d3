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
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// The property that tells the factory which of our interfaces a widget gets.
const char* const zugangsart = "kosto_zugangsart";
const char* const artfenster = "fenster";
const char* const artkosten = "kosten";
const char* const artzeiger = "zeiger";
const char* const artdiagramm = "diagramm";
const char* const artansage = "ansage";
const char* const arttabelle = "tabelle";
const char* const artgitter = "gitter";
const char* const stummeigenschaft = "kosto_stumm";  // the gauge's value is set silently
const char* const ansagetext = "kosto_ansagetext";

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
    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name && widget()->accessibleName().isEmpty() && !widget()->isMinimized())
            return sprechtitel(widget()->windowTitle());
        return QAccessibleWidget::text(art);
    }
};

// A notification: what ansagen() tells, read by a screen reader when it shows.
class Tansagezugang : public QAccessibleWidget, public Teigenerzugang {
public:
    explicit Tansagezugang(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Name)
            return widget()->property(ansagetext).toString();
        return QAccessibleWidget::text(art);
    }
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

// A line edit: its whole text as one run, as the duration field has always read. Stock
// line edits report an empty run at every offset, which screen readers merge so that the
// last character is lost. While the edit is hidden it has no text to tell, so the text
// events of filling hidden fields go nowhere.
class Tfeldzugang : public Ttextzugang {
public:
    explicit Tfeldzugang(QLineEdit* feld) : Ttextzugang(feld, QAccessible::EditableText) {}

    QLineEdit* feld() const { return static_cast<QLineEdit*>(widget()); }
    QString inhalt() const override
    {
        switch (feld()->echoMode()) {
        case QLineEdit::Normal: return feld()->text();
        case QLineEdit::NoEcho: return {};
        default: return feld()->displayText();
        }
    }

    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::TextInterface && !feld()->isVisible())
            return nullptr;
        return Ttextzugang::interface_cast(art);
    }
    QString text(QAccessible::Text art) const override
    {
        if (art == QAccessible::Value)
            return inhalt();
        QString t = QAccessibleWidget::text(art);
        if (art == QAccessible::Description && t.isEmpty())
            t = feld()->placeholderText();
        return t;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = feld()->isReadOnly();
        s.editable = !feld()->isReadOnly();
        s.passwordEdit = feld()->echoMode() != QLineEdit::Normal;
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

// A drop-down list without an edit field: named by its label (through the relation), its
// current text its name, its value and its text, which is what a screen reader reads as
// the value; the popup list is its child.
class Tlistenzugang : public Ttextzugang {
public:
    explicit Tlistenzugang(QComboBox* liste) : Ttextzugang(liste, QAccessible::ComboBox) {}

    QComboBox* liste() const { return static_cast<QComboBox*>(widget()); }
    QString inhalt() const override { return liste()->currentText(); }

    int childCount() const override { return liste()->view() ? 1 : 0; }
    QAccessibleInterface* child(int i) const override
    {
        return i == 0 && liste()->view() ? QAccessible::queryAccessibleInterface(liste()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* kind) const override { return kind && kind == child(0) ? 0 : -1; }
    QString text(QAccessible::Text art) const override
    {
        if ((art == QAccessible::Name && !inhalt().isEmpty()) || art == QAccessible::Value)
            return inhalt();
        return QAccessibleWidget::text(art);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const bool offen = liste()->view() && liste()->view()->isVisible();
        s.expandable = true;
        s.expanded = offen;
        s.collapsed = !offen;
        s.hasPopup = true;
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& aktion) override
    {
        if (aktion == showMenuAction() || aktion == pressAction())
            liste()->showPopup();
        else
            QAccessibleWidget::doAction(aktion);
    }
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
        // A value change without a value interface is dropped by the platform's bridge.
        if (art == QAccessible::ValueInterface)
            return zeiger()->property(stummeigenschaft).toBool() ? nullptr : static_cast<QAccessibleValueInterface*>(this);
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

// The cells of a table, made when first asked for and kept until the table goes.
template <class Schluessel>
class Tzellenlager {
public:
    Tzellenlager() = default;
    Tzellenlager(const Tzellenlager&) = delete;
    Tzellenlager& operator=(const Tzellenlager&) = delete;
    ~Tzellenlager()
    {
        for (const auto& [schluessel, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }
    template <class Machen>
    QAccessibleInterface* holen(const Schluessel& schluessel, Machen machen) const
    {
        if (const auto i = ids_.find(schluessel); i != ids_.end())
            if (QAccessibleInterface* da = QAccessible::accessibleInterface(i->second))
                return da;  // unless someone who asked for it deleted it
        QAccessibleInterface* neu = machen();
        ids_[schluessel] = QAccessible::registerAccessibleInterface(neu);
        return neu;
    }
    const Schluessel* finden(const QAccessibleInterface* zelle) const
    {
        for (const auto& [schluessel, id] : ids_)
            if (QAccessible::accessibleInterface(id) == zelle)
                return &schluessel;
        return nullptr;
    }

private:
    mutable std::map<Schluessel, QAccessible::Id> ids_;
};

// A table whose cursor stands on one cell: no row or column is chosen as a whole, and its
// cells follow its widget without being told of a change of the model.
class Tzellenlesetabelle : public QAccessibleTableInterface {
public:
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

// A cell of a table that the table's widget owns: no object of its own, no children, one
// row and one column.
class Tzellenzugang : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    explicit Tzellenzugang(QWidget* tabelle) : tabelle_(tabelle) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tabelle_ ? tabelle_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(tabelle_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

protected:
    QPointer<QWidget> tabelle_;
};

// A cell of a widget's own table, or the header of its row or its column. Cells have no
// object of their own; the table owns them.
class Ttabellenzelle : public Tzellenzugang {
public:
    enum class Art { zelle, spaltenkopf, zeilenkopf };
    Ttabellenzelle(QWidget* widget, Art art, int zeile, int spalte)
        : Tzellenzugang(widget), widget_(widget), art_(art), zeile_(zeile), spalte_(spalte)
    {
    }

    const Tzellenquelle* quelle() const { return dynamic_cast<const Tzellenquelle*>(widget_.data()); }
    bool isValid() const override { return quelle(); }
    QAccessible::Role role() const override
    {
        switch (art_) {
        case Art::spaltenkopf: return QAccessible::ColumnHeader;
        case Art::zeilenkopf: return QAccessible::RowHeader;
        default: return QAccessible::Cell;
        }
    }
    QString text(QAccessible::Text art) const override
    {
        const Tzellenquelle* q = quelle();
        if (!q || art != QAccessible::Name)
            return {};
        switch (art_) {
        case Art::spaltenkopf: return q->spaltenkopf(spalte_);
        case Art::zeilenkopf: return q->zeilenkopf(zeile_);
        default: return q->zellenname(zeile_, spalte_);
        }
    }
    QRect rect() const override
    {
        const Tzellenquelle* q = quelle();
        if (!q)
            return {};
        QRect r = q->zellenort(std::max(zeile_, 0), std::max(spalte_, 0));
        if (art_ == Art::spaltenkopf)
            r = QRect(r.left(), 0, r.width(), q->zellenort(0, 0).top());
        else if (art_ == Art::zeilenkopf)
            r = QRect(0, r.top(), q->zellenort(0, 0).left(), r.height());
        return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const Tzellenquelle* q = quelle();
        if (!q)
            return s;
        s.invisible = !widget_->isVisible();
        if (art_ == Art::zelle && q->waehlbar(zeile_, spalte_)) {
            const bool aktuell = q->aktuellezelle() == QPoint(spalte_, zeile_);
            s.focusable = true;
            s.selectable = true;
            s.selected = aktuell;
            s.focused = aktuell && widget_->hasFocus();
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::TableCellInterface && art_ == Art::zelle)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return state().selected; }
    int columnIndex() const override { return spalte_; }
    int rowIndex() const override { return zeile_; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;

private:
    QPointer<QWidget> widget_;
    Art art_;
    int zeile_;
    int spalte_;
};

// A widget's own table: its cells as children, row by row, with headers of their own.
class Tzellentabelle : public QAccessibleWidget, public Tzellenlesetabelle, public Teigenerzugang {
public:
    Tzellentabelle(QWidget* widget, const Tzellenquelle* quelle)
        : QAccessibleWidget(widget, QAccessible::Table), quelle_(quelle)
    {
    }

    QAccessibleInterface* zelle(Ttabellenzelle::Art art, int zeile, int spalte) const
    {
        return zellen_.holen(std::make_tuple(static_cast<int>(art), zeile, spalte),
                             [&] { return new Ttabellenzelle(widget(), art, zeile, spalte); });
    }

    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(art);
    }
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        return cellAt(i / columnCount(), i % columnCount());
    }
    int indexOfChild(const QAccessibleInterface* kind) const override
    {
        if (!kind || kind->role() != QAccessible::Cell)
            return -1;
        auto* zelle = const_cast<QAccessibleInterface*>(kind)->tableCellInterface();
        return zelle ? zelle->rowIndex() * columnCount() + zelle->columnIndex() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint platz = quelle_->zelleam(widget()->mapFromGlobal(QPoint(x, y)));
        return cellAt(platz.y(), platz.x());
    }
    QAccessibleInterface* focusChild() const override
    {
        if (!widget()->hasFocus())
            return nullptr;
        return cellAt(quelle_->aktuellezelle().y(), quelle_->aktuellezelle().x());
    }

    QAccessibleInterface* cellAt(int zeile, int spalte) const override
    {
        if (zeile < 0 || zeile >= rowCount() || spalte < 0 || spalte >= columnCount())
            return nullptr;
        return zelle(Ttabellenzelle::Art::zelle, zeile, spalte);
    }
    int columnCount() const override { return quelle_->spaltenzahl(); }
    int rowCount() const override { return quelle_->zeilenzahl(); }
    QString columnDescription(int spalte) const override { return quelle_->spaltenkopf(spalte); }
    QString rowDescription(int zeile) const override { return quelle_->zeilenkopf(zeile); }
    int selectedCellCount() const override { return 1; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        return {cellAt(quelle_->aktuellezelle().y(), quelle_->aktuellezelle().x())};
    }

private:
    const Tzellenquelle* quelle_;
    Tzellenlager<std::tuple<int, int, int>> zellen_;
};

QList<QAccessibleInterface*> Ttabellenzelle::columnHeaderCells() const
{
    auto* tabelle = dynamic_cast<Tzellentabelle*>(parent());
    return tabelle ? QList<QAccessibleInterface*>{tabelle->zelle(Art::spaltenkopf, -1, spalte_)} : QList<QAccessibleInterface*>{};
}

QList<QAccessibleInterface*> Ttabellenzelle::rowHeaderCells() const
{
    auto* tabelle = dynamic_cast<Tzellentabelle*>(parent());
    return tabelle ? QList<QAccessibleInterface*>{tabelle->zelle(Art::zeilenkopf, zeile_, -1)} : QList<QAccessibleInterface*>{};
}

// The comparison grid for assistive tools. Its items lie in one table of cells as drawn:
// row 0 the zones, column 0 the bands, column 1 the marker of the bands in force. Its
// children are those items in the grid's own order (the view's focus events count so),
// but as a table it has a row per band and a column per zone after the band's own column,
// so that a row read whole starts with its band; the zones' row is its header.
class Tgitterzelle : public Tzellenzugang {
public:
    Tgitterzelle(QTableWidget* gitter, int zeile, int spalte)
        : Tzellenzugang(gitter), gitter_(gitter), zeile_(zeile), spalte_(spalte)
    {
    }

    static constexpr int kopfzeilen = 1;  // the zones
    static constexpr int kennspalte = 1;  // the marker, a part of the band's header
    bool daten() const { return zeile_ >= kopfzeilen && spalte_ != kennspalte; }

    QTableWidgetItem* item() const { return gitter_ ? gitter_->item(zeile_, spalte_) : nullptr; }
    bool isValid() const override { return item(); }
    QAccessible::Role role() const override
    {
        if (zeile_ < kopfzeilen)
            return QAccessible::ColumnHeader;
        return spalte_ == kennspalte ? QAccessible::RowHeader : QAccessible::Cell;
    }
    QString text(QAccessible::Text art) const override
    {
        const QTableWidgetItem* i = item();
        if (!i || art != QAccessible::Name)
            return {};
        const QString name = i->data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? i->text() : name;
    }
    QRect rect() const override
    {
        if (!item())
            return {};
        const QRect r = gitter_->visualItemRect(item());
        return QRect(gitter_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const QTableWidgetItem* i = item();
        if (!i)
            return s;
        s.invisible = !gitter_->isVisible();
        if (i->flags() & Qt::ItemIsSelectable) {
            const bool aktuell = gitter_->currentRow() == zeile_ && gitter_->currentColumn() == spalte_;
            s.focusable = true;
            s.selectable = true;
            s.selected = aktuell;
            s.focused = aktuell && gitter_->hasFocus();
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::TableCellInterface && daten())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return state().selected; }
    int columnIndex() const override { return spalte_ == 0 ? 0 : spalte_ - kennspalte; }
    int rowIndex() const override { return zeile_ - kopfzeilen; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;

private:
    QPointer<QTableWidget> gitter_;
    int zeile_;
    int spalte_;
};

class Tgittertabelle : public QAccessibleWidget, public Tzellenlesetabelle, public Teigenerzugang {
public:
    explicit Tgittertabelle(QTableWidget* gitter) : QAccessibleWidget(gitter, QAccessible::Table) {}

    QTableWidget* gitter() const { return static_cast<QTableWidget*>(widget()); }
    // The item of the grid's row and column.
    QAccessibleInterface* zelle(int zeile, int spalte) const
    {
        if (zeile < 0 || zeile >= gitter()->rowCount() || spalte < 0 || spalte >= gitter()->columnCount())
            return nullptr;
        return zellen_.holen(std::make_pair(zeile, spalte), [&] { return new Tgitterzelle(gitter(), zeile, spalte); });
    }

    void* interface_cast(QAccessible::InterfaceType art) override
    {
        if (art == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(art);
    }
    int childCount() const override { return gitter()->rowCount() * gitter()->columnCount(); }
    QAccessibleInterface* child(int i) const override
    {
        const int spalten = gitter()->columnCount();
        return i < 0 || spalten == 0 ? nullptr : zelle(i / spalten, i % spalten);
    }
    int indexOfChild(const QAccessibleInterface* kind) const override
    {
        const std::pair<int, int>* platz = zellen_.finden(kind);
        return platz ? platz->first * gitter()->columnCount() + platz->second : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint ort = gitter()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex i = gitter()->indexAt(ort);
        return i.isValid() ? zelle(i.row(), i.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return gitter()->hasFocus() ? zelle(gitter()->currentRow(), gitter()->currentColumn()) : nullptr;
    }

    QAccessibleInterface* cellAt(int zeile, int spalte) const override
    {
        if (zeile < 0 || spalte < 0 || spalte >= columnCount())
            return nullptr;
        return zelle(zeile + Tgitterzelle::kopfzeilen, spalte == 0 ? 0 : spalte + Tgitterzelle::kennspalte);
    }
    int columnCount() const override { return gitter()->columnCount() - Tgitterzelle::kennspalte; }
    int rowCount() const override { return gitter()->rowCount() - Tgitterzelle::kopfzeilen; }
    QString columnDescription(int spalte) const override
    {
        QAccessibleInterface* kopf = zelle(0, spalte == 0 ? 0 : spalte + Tgitterzelle::kennspalte);
        return kopf ? kopf->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int zeile) const override
    {
        QAccessibleInterface* band = zelle(zeile + Tgitterzelle::kopfzeilen, 0);
        return band ? band->text(QAccessible::Name) : QString();
    }
    int selectedCellCount() const override { return selectedCells().size(); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> gewaehlt;
        for (const QTableWidgetItem* i : gitter()->selectedItems())
            gewaehlt << zelle(i->row(), i->column());
        return gewaehlt;
    }

private:
    Tzellenlager<std::pair<int, int>> zellen_;
};

QList<QAccessibleInterface*> Tgitterzelle::columnHeaderCells() const
{
    auto* tabelle = dynamic_cast<Tgittertabelle*>(parent());
    return tabelle ? QList<QAccessibleInterface*>{tabelle->zelle(0, spalte_)} : QList<QAccessibleInterface*>{};
}

QList<QAccessibleInterface*> Tgitterzelle::rowHeaderCells() const
{
    auto* tabelle = dynamic_cast<Tgittertabelle*>(parent());
    if (!tabelle || spalte_ == 0)
        return {};
    return {tabelle->zelle(zeile_, 0)};
}

QAccessibleInterface* fabrik(const QString&, QObject* objekt)
{
    if (!objekt || !objekt->isWidgetType())
        return nullptr;
    const QByteArray art = objekt->property(zugangsart).toByteArray();
    auto* w = static_cast<QWidget*>(objekt);
    if (art.isEmpty()) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return new Tfeldzugang(e);
        if (auto* l = qobject_cast<QComboBox*>(w); l && !l->isEditable())
            return new Tlistenzugang(l);
        return nullptr;
    }
    if (art == artfenster)
        return new Tfensterzugang(w);
    if (art == artkosten)
        if (auto* l = qobject_cast<QLabel*>(w))
            return new Tkostenzugang(l);
    if (art == artansage)
        return new Tansagezugang(w);
    if (art == arttabelle)
        if (auto* q = dynamic_cast<const Tzellenquelle*>(w))
            return new Tzellentabelle(w, q);
    if (art == artgitter)
        if (auto* g = qobject_cast<QTableWidget*>(w))
            return new Tgittertabelle(g);
    if (art == artzeiger)
        if (auto* p = qobject_cast<QProgressBar*>(w))
            return new Tzeigerzugang(p);
    if (art == artdiagramm)
        return new Tdiagrammzugang(w);
    return nullptr;
}

// The platform's bridge warns of every event it drops, also of those dropped on purpose
// here (a hidden edit's text, the gauge's value); its warnings are for Qt's developers.
QLoggingCategory::CategoryFilter vorigerfilter = nullptr;
void brueckenwarnungen(QLoggingCategory* kategorie)
{
    if (vorigerfilter)
        vorigerfilter(kategorie);
    if (qstrcmp(kategorie->categoryName(), "qt.accessibility.atspi") == 0)
        kategorie->setEnabled(QtWarningMsg, false);
}

// A line edit reached by Tab selects its text in its focus handler, before Qt tells
// assistive tools of the focus; Orca takes the selection's caret event for a silent move
// of the focus, and the field is not read. While a screen reader listens, the field's
// focus handler runs just after: the focus is told first, then the selection.
class Tfokusvorlauf : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (ereignis->type() != QEvent::FocusIn || weiter_ || !QAccessible::isActive())
            return false;
        auto* feld = qobject_cast<QLineEdit*>(objekt);
        // The edit of a spin box or a list is reached through its owner, which tells the focus.
        if (!feld || qobject_cast<QAbstractSpinBox*>(feld->parent()) || qobject_cast<QComboBox*>(feld->parent()))
            return false;
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(ereignis)->reason();
        QPointer<QLineEdit> ziel = feld;
        QTimer::singleShot(0, this, [this, ziel, grund] {
            if (!ziel || !ziel->hasFocus())
                return;  // the focus has moved on meanwhile
            QFocusEvent nachher(QEvent::FocusIn, grund);
            weiter_ = true;
            QCoreApplication::sendEvent(ziel, &nachher);
            weiter_ = false;
        });
        return true;
    }

private:
    bool weiter_ = false;
};

// Installed once the application has installed Qt's own widget factory: the factory
// installed last is asked first, also for the line edits and lists of Qt's own dialogs.
void fabrikeinrichten()
{
    static bool eingerichtet = false;
    if (!eingerichtet && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        eingerichtet = true;
        QAccessible::installFactory(&fabrik);
        vorigerfilter = QLoggingCategory::installFilter(&brueckenwarnungen);
        QCoreApplication::instance()->installEventFilter(new Tfokusvorlauf(QCoreApplication::instance()));
        // Interfaces that Qt made before for controls that get ours are made anew.
        for (QWidget* w : QApplication::allWidgets()) {
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w))
                continue;
            const QAccessible::Id id = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(w));
            if (!dynamic_cast<Teigenerzugang*>(QAccessible::accessibleInterface(id)))
                QAccessible::deleteAccessibleInterface(id);
        }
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

// Frames a field's background in the colour of the focus while the field has the focus:
// the background paints that frame while its property "kosto_fokus" is set.
class Tfokusrahmen : public QObject {
public:
    Tfokusrahmen(QWidget* feld, QWidget* grund) : QObject(feld), grund_(grund) { feld->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* ereignis) override
    {
        if (ereignis->type() == QEvent::FocusIn || ereignis->type() == QEvent::FocusOut) {
            grund_->setProperty("kosto_fokus", ereignis->type() == QEvent::FocusIn);
            grund_->update();
        }
        return false;
    }

private:
    QWidget* grund_;
};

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

// The lamps are one lamp for the ear: the red one lies over the green one when lit. The
// check box that switches the watch says the lamp's state as its description.
class Tlampenbeobachter : public QObject {
public:
    Tlampenbeobachter(QLabel* gruen, QLabel* rot, QWidget* schalter)
        : QObject(rot), gruen_(gruen), rot_(rot), schalter_(schalter)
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
        const QString zustand = an ? QStringLiteral("Verbindung besteht") : QStringLiteral("keine Verbindung");
        if (schalter_ && schalter_->accessibleDescription() != zustand)
            schalter_->setAccessibleDescription(zustand);
    }

    QPointer<QLabel> gruen_;
    QLabel* rot_;
    QPointer<QWidget> schalter_;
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
            return QStringLiteral("Tarifzeit");
        if (zeile == 0)
            return spalte == 1 ? QStringLiteral("gilt jetzt") : zone(spalte);
        if (spalte == 0)
            return band(zeile);
        if (spalte == 1)
            return giltjetzt(zeile) ? QStringLiteral("gilt jetzt") : QStringLiteral("gilt nicht");
        // The band and the zone come from the headers; the cell says what is its own.
        const QString betrag = sprechbetrag(text(zeile, spalte).trimmed());
        return (betrag.isEmpty() ? QStringLiteral("kein Tarif") : betrag) +
               (giltjetzt(zeile) ? QStringLiteral(", gilt jetzt") : QString());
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
        if (!tabelle || gitter_->currentRow() < 0 || gitter_->currentColumn() < 0)
            return;
        QAccessibleInterface* zelle =
            tabelle->child(gitter_->currentRow() * gitter_->columnCount() + gitter_->currentColumn());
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

QString sprechdauer(const QString& dauer)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d+):(\\d{1,2})\\s*$"));
    const QRegularExpressionMatch m = form.match(dauer);
    if (!m.hasMatch())
        return dauer;
    const int minuten = m.captured(1).toInt(), sekunden = m.captured(2).toInt();
    QStringList teile;
    if (minuten > 0)
        teile << QStringLiteral("%1 %2").arg(minuten).arg(minuten == 1 ? QStringLiteral("Minute") : QStringLiteral("Minuten"));
    if (sekunden > 0 || minuten == 0)
        teile << QStringLiteral("%1 %2").arg(sekunden).arg(sekunden == 1 ? QStringLiteral("Sekunde") : QStringLiteral("Sekunden"));
    return teile.join(u' ');
}

QString sprechtitel(const QString& titel)
{
    // "1:18 · 0.48 DM – Kostometer  V2.1": the call's state before the program's name.
    static const QRegularExpression lauf(QStringLiteral("^(\\d+:\\d\\d)(?: \u00b7 (\\S+) DM)? \u2013 (.*)$"));
    static const QRegularExpression betrag(QStringLiteral("(\\d)\\.(\\d\\d) DM"));
    QString text = titel;
    if (const QRegularExpressionMatch m = lauf.match(titel); m.hasMatch()) {
        text = sprechdauer(m.captured(1));
        if (!m.captured(2).isEmpty())
            text += QStringLiteral(", ") + sprechbetrag(m.captured(2));
        text += QStringLiteral(" \u2013 ") + m.captured(3);
    }
    return text.replace(betrag, QStringLiteral("\\1,\\2 DM"));
}

QString sprechhinweis(const QString& hinweis, QChar trenner)
{
    // A word broken with a hyphen at the mark is one word again. By hand: every control's
    // hint passes here as the window is built, and a pattern would bring the regular
    // expression engine into the start.
    QString text;
    text.reserve(hinweis.size());
    for (qsizetype i = 0; i < hinweis.size(); ++i) {
        if (hinweis[i] == u'-' && i + 2 < hinweis.size() && hinweis[i + 1] == trenner && hinweis[i + 2].isLower())
            ++i;
        else
            text += hinweis[i] == trenner ? QChar(u' ') : hinweis[i];
    }
    return text.simplified();
}

void ansagen(QWidget* fenster, const QString& text)
{
    if (!fenster || text.isEmpty() || !QAccessible::isActive())
        return;
    fenster = fenster->window();
    auto* ansage = fenster->findChild<QWidget*>(QStringLiteral("ansage"), Qt::FindDirectChildrenOnly);
    if (!ansage) {
        // Nothing to see: one transparent pixel behind the window's controls.
        ansage = new QWidget(fenster);
        ansage->setObjectName("ansage");
        ansage->setAttribute(Qt::WA_TransparentForMouseEvents);
        ansage->setFocusPolicy(Qt::NoFocus);
        ansage->setGeometry(0, 0, 1, 1);
        zugangsetzen(ansage, artansage);
    }
    ansage->lower();
    ansage->setProperty(ansagetext, text);
    // A screen reader reads a notification when it comes into view.
    ansage->hide();
    ansage->show();
}

namespace {

// What gespraechmelden() told last.
class Tgespraechsmelder : public QObject {
public:
    using QObject::QObject;
    bool laeuft = false;
    QString kosten;
};

}  // namespace

void gespraechmelden(QWidget* form, bool laeuft, const QString& dauer, const QString& kosten)
{
    const QString name = QStringLiteral("gespraechsmelder");
    auto* melder = static_cast<Tgespraechsmelder*>(form->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!melder) {
        melder = new Tgespraechsmelder(form);
        melder->setObjectName(name);
    }
    const bool beginn = laeuft && !melder->laeuft;
    const bool ende = !laeuft && melder->laeuft;
    const bool neuekosten = laeuft && kosten != melder->kosten && !kosten.isEmpty();
    melder->laeuft = laeuft;
    melder->kosten = kosten;
    const QString betrag = kosten.isEmpty() ? QString() : QStringLiteral(", ") + sprechbetrag(kosten);
    // A call's first unit is told as its first cost, unless it stands already at the start.
    static const QRegularExpression nichts(QStringLiteral("^[0.,]*$"));
    if (beginn)
        ansagen(form, QString::fromUtf8("Gespräch gestartet") + (nichts.match(kosten).hasMatch() ? QString() : betrag));
    else if (ende)
        ansagen(form, QString::fromUtf8("Gespräch beendet, ") + sprechdauer(dauer) + betrag);
    else if (neuekosten)
        ansagen(form, sprechbetrag(kosten));
}

void zeigersetzen(QProgressBar* zeiger, int wert)
{
    zeiger->setProperty(stummeigenschaft, true);
    zeiger->setValue(wert);
    zeiger->setProperty(stummeigenschaft, false);
}

void fensterzugang(QWidget* fenster)
{
    zugangsetzen(fenster, artfenster);
}

namespace {

// Qt names a widget last when it gets the focus; its current cell is told after it.
class Tzellenbeobachter : public QObject {
public:
    explicit Tzellenbeobachter(QWidget* widget) : QObject(widget), widget_(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override
    {
        if (objekt == widget_ && ereignis->type() == QEvent::FocusIn && QAccessible::isActive()) {
            QPointer<QWidget> widget = widget_;
            QTimer::singleShot(0, this, [widget] {
                if (widget)
                    zellemelden(widget);
            });
        }
        return false;
    }

private:
    QWidget* widget_;
};

}  // namespace

void zellentabelle(QWidget* widget)
{
    fabrikeinrichten();
    zugangsetzen(widget, arttabelle);
    new Tzellenbeobachter(widget);
}

void zellemelden(QWidget* widget)
{
    auto* quelle = dynamic_cast<const Tzellenquelle*>(widget);
    if (!quelle || !widget->hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleInterface* tabelle = QAccessible::queryAccessibleInterface(widget);
    if (!tabelle || !tabelle->tableInterface())
        return;
    QAccessibleInterface* zelle = tabelle->tableInterface()->cellAt(quelle->aktuellezelle().y(), quelle->aktuellezelle().x());
    if (!zelle)
        return;
    QAccessibleEvent ereignis(zelle, QAccessible::Focus);
    QAccessible::updateAccessibility(&ereignis);
}

void gitterzugang(QTableWidget* gitter)
{
    const char* const beschriftet = "kosto_gitterbeschriftet";
    if (!gitter || gitter->property(beschriftet).toBool())
        return;
    gitter->setProperty(beschriftet, true);
    zugangsetzen(gitter, artgitter);
    new Tgitterbeschrifter(gitter);
}

void diagrammzugang(QWidget* diagramm)
{
    zugangsetzen(diagramm, artdiagramm);
    // The view takes the focus for the chart; its drawing area is no stop of its own.
    if (auto* ansicht = qobject_cast<QAbstractScrollArea*>(diagramm))
        ansicht->viewport()->setFocusPolicy(Qt::NoFocus);
}

void zugangeinrichten()
{
    fabrikeinrichten();
}

void sprechbeschriftung(QWidget* feld, const QString& text)
{
    fabrikeinrichten();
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
    fabrikeinrichten();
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
        // A control that takes the request and opens nothing (a drop-down list without an
        // edit field) leaves it to the window, as an ignored request would.
        if (ziel != fenster && !QApplication::activePopupWidget()) {
            const QPoint global = ziel->mapToGlobal(ort);
            QContextMenuEvent weiter(QContextMenuEvent::Keyboard, fenster->mapFromGlobal(global), global);
            QApplication::sendEvent(fenster, &weiter);
        }
    });
}

void kostenmelden(QWidget* form)
{
    if (auto* kosten = kind<QLabel>(form, "kostenfeld"))
        if (auto* melder = kosten->findChild<QObject*>(QStringLiteral("kostenmelder"), Qt::FindDirectChildrenOnly))
            static_cast<Tkostenmelder*>(melder)->pruefen();
}

void tarifformzugang(QWidget* form)
{
    fabrikeinrichten();
    zugangsetzen(form, artfenster);

    if (auto* kosten = kind<QLabel>(form, "kostenfeld")) {
        kosten->setAccessibleName(QStringLiteral("Kosten"));
        // A stop of the Tab order, so the keyboard reaches the cost; its white field shows the focus.
        kosten->setFocusPolicy(Qt::StrongFocus);
        if (auto* grund = kind<QWidget>(form, "kostengrund"))
            new Tfokusrahmen(kosten, grund);
        zugangsetzen(kosten, artkosten);
        if (auto* dauer = kind<QWidget>(form, "dauer"))
            if (auto* start = kind<QWidget>(form, "Start")) {
                QWidget::setTabOrder(dauer, kosten);
                QWidget::setTabOrder(kosten, start);
            }
        if (auto* beschriftung = kind<QLabel>(form, "kostenlabel"))
            beschriftung->setBuddy(kosten);
        auto* melder = new Tkostenmelder(kosten);
        melder->setObjectName(QStringLiteral("kostenmelder"));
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
    if (auto* rot = kind<QLabel>(form, "modemred"))
        new Tlampenbeobachter(kind<QLabel>(form, "modemgreen"), rot, kind<QWidget>(form, "modemueberwachung"));
    if (auto* gitter = kind<QTableWidget>(form, "tarife"))
        gitterzugang(gitter);
    sprechbeschriftung(kind<QWidget>(form, "Telefonnummer"), QStringLiteral("Telefonbuch"));
    kontextmenuetaste(form);
}
