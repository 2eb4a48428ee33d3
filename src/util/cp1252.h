// Windows-1252, the character set of every stored text, to and from UTF-8.
#pragma once
#include <string>
#include <string_view>

std::string cp1252zuutf8(std::string_view cp1252);
// A character that Windows-1252 lacks becomes '?'; malformed UTF-8 bytes too.
std::string utf8zucp1252(std::string_view utf8);
