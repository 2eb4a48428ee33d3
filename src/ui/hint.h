// Hints of several lines: a separator character in a tool tip becomes a line break.
#pragma once
#include <QChar>
#include <QObject>
#include <QString>

class QEvent;
class QWidget;

// Serves the tool tips of its own form: the form and every control inside it, also those
// added later; other windows, the form's own dialogs among them, are left to their own hint.
class THHint : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(QChar Separator MEMBER Separator)

public:
    static constexpr char16_t standardtrenner = u'@';

    // The form becomes the owner; without a form the hint serves nothing.
    explicit THHint(QWidget* form = nullptr);

    bool Active = true;
    QChar Separator = standardtrenner;

    // The text as this hint shows it.
    QString umbrechen(const QString& text) const;
    // The widget's own tip as the hint of its form shows it; unchanged without one.
    static QString hinttext(const QWidget* widget);
    // The text as a hint with the settings every form here uses (active, '@') shows it.
    static QString hinttext(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool bedient(const QWidget* widget) const;
    void beschreiben(QWidget* widget) const;
    void beobachten(QWidget* widget);

    QWidget* form_;
};
