// The edge between stored Windows-1252 texts and Qt's strings.
#pragma once
#include <QString>
#include <string>
#include <string_view>

QString cp1252zuqstring(const std::string& text);
QString cp1252zuqstring(std::string_view text);
std::string qstringzucp1252(const QString& text);  // missing characters become '?'
// A file name or message that may be UTF-8 or Windows-1252 bytes (old month files).
QString bytezuqstring(const std::string& text);
// The UTF-16 unit of each Windows-1252 byte, for converting while writing.
const char16_t* cp1252tabelle();
