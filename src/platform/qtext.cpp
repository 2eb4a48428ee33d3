/*
 * Converts between UTF-8 and QString; the explicit length means text needs no terminator.
 */
#include "platform/qtext.h"

QString utf8zuqstring(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string qstringzuutf8(const QString& text)
{
    return text.toStdString();
}
