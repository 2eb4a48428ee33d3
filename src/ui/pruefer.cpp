#include "ui/pruefer.h"
#include <QRegularExpression>
#include <QPainter>
#include <QPen>
#include <QToolTip>

#include "anwendung/anzeige.h"
#include "platform/qtext.h"
#include "util/cp1252.h"

namespace {

bool passt(const QRegularExpression& muster, const QString& text)
{
    return muster.match(text).hasMatch();
}

const QRegularExpression uhrzeitganz(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
// What typing can still make whole: an hour of one or two digits, a colon, a minute begun.
const QRegularExpression uhrzeitanfang(QStringLiteral("^([0-9]|[01][0-9]|2[0-3])(:([0-5][0-9]?)?)?$"));
const QRegularExpression einstelligestunde(QStringLiteral("^[0-9]:[0-5][0-9]$"));

const QRegularExpression betragganz(QStringLiteral("^[0-9]{1,7}([.,][0-9]{1,2})?$"));
const QRegularExpression betraganfang(QStringLiteral("^[0-9]{0,7}([.,][0-9]{0,2})?$"));

// A field left incomplete: a red frame on a pale red ground.
const QColor markiertrahmen(204, 0, 0);
const QColor markiertgrund(255, 222, 222);

}  // namespace

QString Tzeichenpruefer::meldung(const QString& text) const
{
    for (qsizetype i = 0; i < text.size();) {
        // One character, a pair of surrogates when it lies beyond the first plane.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString zeichen = text.mid(i, n);
        if (!cp1252darstellbar(qstringzuutf8(zeichen)))
            return QStringLiteral("Das Zeichen \u201E%1\u201C l\u00E4sst sich %2 nicht speichern.").arg(zeichen, ort_);
        i += n;
    }
    return {};
}

QValidator::State Tzeichenpruefer::validate(QString& text, int&) const
{
    const QString grund = meldung(text);
    if (grund.isEmpty())
        return Acceptable;
    if (auto* feld = qobject_cast<QWidget*>(parent()))
        QToolTip::showText(feld->mapToGlobal(QPoint(0, feld->height())), grund, feld);
    return Invalid;
}

QValidator::State Tuhrzeitpruefer::validate(QString& text, int&) const
{
    if (text.isEmpty() || passt(uhrzeitganz, text))
        return Acceptable;
    return passt(uhrzeitanfang, text) ? Intermediate : Invalid;
}

void Tuhrzeitpruefer::fixup(QString& text) const
{
    if (passt(einstelligestunde, text))
        text.prepend(u'0');
}

QValidator::State Tbetragpruefer::validate(QString& text, int&) const
{
    if (text.isEmpty() || passt(betragganz, text))
        return Acceptable;
    return passt(betraganfang, text) ? Intermediate : Invalid;
}

void Tbetragpruefer::fixup(QString& text) const
{
    if (!passt(betraganfang, text))
        return;
    if (text.endsWith(u',') || text.endsWith(u'.'))
        text.chop(1);
    if (text.startsWith(u',') || text.startsWith(u'.'))
        text.prepend(u'0');
}

QValidator::State Tdauerpruefer::validate(QString& text, int&) const
{
    // Every beginning of a duration is one, so there is no state in between.
    return text.isEmpty() || dauerwert(text.toStdString()) ? Acceptable : Invalid;
}

Tpruffeld::Tpruffeld(QWidget* eltern) : QLineEdit(eltern)
{
    connect(this, &QLineEdit::textChanged, this, &Tpruffeld::textgeaendert);
}

bool Tpruffeld::annehmbar() const
{
    if (!validator())
        return true;
    QString t = text();
    int pos = 0;
    return validator()->validate(t, pos) == QValidator::Acceptable;
}

bool Tpruffeld::unvollstaendig() const
{
    return property("unvollstaendig").toBool();
}

void Tpruffeld::pruefen()
{
    markieren(!annehmbar());
}

void Tpruffeld::textgeaendert()
{
    // While the user types, a beginning is no fault yet; a text set from outside is judged at once.
    if (annehmbar())
        markieren(false);
    else if (!hasFocus())
        markieren(true);
}

void Tpruffeld::paintEvent(QPaintEvent* ereignis)
{
    QLineEdit::paintEvent(ereignis);
    if (!unvollstaendig())
        return;
    QPainter p(this);
    p.setPen(QPen(markiertrahmen, 2));
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void Tpruffeld::focusOutEvent(QFocusEvent* ereignis)
{
    QLineEdit::focusOutEvent(ereignis);  // completes what the validator can complete
    pruefen();
}

void Tpruffeld::markieren(bool an)
{
    if (unvollstaendig() == an)
        return;
    setProperty("unvollstaendig", an);
    if (an) {
        QPalette p = palette();
        p.setColor(QPalette::Base, markiertgrund);
        setPalette(p);
    } else {
        setPalette(QPalette());  // the form's colours again
    }
    update();
}
