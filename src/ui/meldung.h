// Messages of their own kind: one for a moment when nobody may be there to answer it (the
// end of the run by a signal or by the desktop's session), which closes by itself; one
// that says where a file was saved, which waits for nobody; the question before a deletion.
#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

// How long such a message stays: short enough that the run still ends within the five
// seconds a service manager or a session waits before it kills.
constexpr int selbstschliessendms = 3000;

// Shows the error text over eltern and returns when the user closes it or after ms.
void selbstschliessendmelden(QWidget* eltern, const QString& text, int ms = selbstschliessendms);

// A box that waits for nobody: not modal, gone when closed, named name; the caller shows
// it (and may keep it to put a newer text in the same box).
QMessageBox* hinweisbox(QWidget* eltern, QMessageBox::Icon art, const QString& titel, const QString& text,
                        const char* name);

// Says where a saved file went, without waiting: the window stays usable meanwhile. The
// box is named "gespeichert" and goes when closed.
void gespeichertmelden(QWidget* eltern, const QString& titel, const QString& text);

// Asks before something is deleted: "&Löschen" or "&Abbrechen", and Enter and Escape keep
// it. True when the user chose to delete.
bool loeschenbestaetigen(QWidget* eltern, const QString& titel, const QString& frage);
