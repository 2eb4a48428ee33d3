/*
 * Converts between Windows-1252 strings and QString, with UTF-8 as the step between.
 */
#include "app/qtext.h"
#include "util/cp1252.h"

QString cp1252zuqstring(const std::string& text)
{
    return QString::fromStdString(cp1252zuutf8(text));
}

std::string qstringzucp1252(const QString& text)
{
    return utf8zucp1252(text.toStdString());
}
