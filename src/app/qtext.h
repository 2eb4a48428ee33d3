// The edge between stored Windows-1252 texts and Qt's strings.
#pragma once
#include <QString>
#include <string>

QString cp1252zuqstring(const std::string& text);
std::string qstringzucp1252(const QString& text);  // missing characters become '?'
