// Hints of several lines: a separator character in a tool tip becomes a line break.
#pragma once
#include <QChar>
#include <QObject>
#include <QString>

class QEvent;

// Serves the tool tips of the whole application; the handler created last wins.
class THHint : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active MEMBER Active)
    Q_PROPERTY(QChar Separator MEMBER Separator)

public:
    explicit THHint(QObject* owner = nullptr);
    ~THHint() override;

    bool Active = true;
    QChar Separator = u'@';

    // The text as this handler shows it.
    QString umbrechen(const QString& text) const;
    // The text as the current handler shows it; unchanged when there is none.
    static QString hinttext(const QString& text);
    // The handler that serves the tool tips now, or nullptr.
    static THHint* aktuell();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
