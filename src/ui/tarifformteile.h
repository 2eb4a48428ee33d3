// The main window's own small pieces, shared by its files.
#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

#include "tariff/tariftabellen.h"
#include "ui/symbol.h"

namespace tarifformteil {

inline const char* const dialuphinweis = "Mit diesem Schalter können Sie den Zielteil-@nehmer mit dem Modem direkt anwählen.";

constexpr int spaltenzahl = gitterspalten;
constexpr int zeilenzahl = gitterzeilen;

inline QPixmap lampe(const char* name)
{
    return ::symbol(name).pixmap(17, 17);
}

inline QString hinweis(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace tarifformteil
