// The edge between the program's texts, UTF-8, and Qt's strings.
#pragma once
#include <QString>
#include <string>
#include <string_view>

QString utf8zuqstring(std::string_view text);
std::string qstringzuutf8(const QString& text);
