// What the number editor's fields accept: a time of day or an amount, refused where typed
// when it cannot be read, and a field left incomplete marked instead of read as 0.
#pragma once
#include <QLineEdit>
#include <QValidator>

// "hh:mm" from 00:00 to 23:59, or empty (a row not in use). A one-digit hour ("9:30") is
// a beginning and becomes "09:30" when the field is left.
class Tuhrzeitpruefer : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
};

// Hundredths are what is stored: up to 7 digits, then a comma or a point and up to two
// decimals, or empty. "12," and ",5" are beginnings and become "12" and "0,5".
class Tbetragpruefer : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
};

// The call's duration as the one rule of the core has it (dauerwert): what is no duration
// cannot be typed. The empty field is taken too: it shows no duration and reads as 0.
class Tdauerpruefer : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& pos) const override;
};

// A text that a stored file keeps as it is typed: a character that its character set
// (Windows-1252) lacks is refused where it is typed or pasted, and the field's tooltip
// tells which one for a moment. ort names the file in the message ("im Telefonbuch").
class Tzeichenpruefer : public QValidator {
public:
    Tzeichenpruefer(QString ort, QObject* eltern) : QValidator(eltern), ort_(std::move(ort)) {}
    State validate(QString& text, int& pos) const override;
    // The refusal's message for a text with a character that cannot be stored; empty
    // for one that can.
    QString meldung(const QString& text) const;

private:
    QString ort_;
};

// An edit with a validator that carries the dynamic property "unvollstaendig", and shows a
// red frame on a pale red ground, while its text is not acceptable: set when the field is left so, or when its text is set from
// outside; cleared as soon as the text is acceptable.
class Tpruffeld : public QLineEdit {
public:
    explicit Tpruffeld(QWidget* eltern = nullptr);
    bool unvollstaendig() const;
    bool annehmbar() const;
    // Marks the field now when its text is not acceptable, whether it has the focus or not.
    void pruefen();

protected:
    void focusOutEvent(QFocusEvent* ereignis) override;
    void paintEvent(QPaintEvent* ereignis) override;

private:
    void markieren(bool an);
    void textgeaendert();
};
