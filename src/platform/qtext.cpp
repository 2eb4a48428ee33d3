#include "platform/qtext.h"
#include "util/cp1252.h"
#include <array>

// Windows-1252 maps each byte to one UTF-16 unit; the table is filled once from the
// one converter, so a long list's lines go to Qt in a single step each.
const char16_t* cp1252tabelle()
{
    static const std::array<char16_t, 256> tabelle = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const std::string zeichen(1, static_cast<char>(b));
            const QString q = QString::fromStdString(cp1252zuutf8(zeichen));
            t[static_cast<size_t>(b)] = q.size() == 1 ? q[0].unicode() : u'\uFFFD';
        }
        return t;
    }();
    return tabelle.data();
}

QString cp1252zuqstring(std::string_view text)
{
    const char16_t* tabelle = cp1252tabelle();
    QString ergebnis(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* ziel = reinterpret_cast<char16_t*>(ergebnis.data());
    for (unsigned char b : text)
        *ziel++ = tabelle[b];
    return ergebnis;
}

QString cp1252zuqstring(const std::string& text)
{
    return cp1252zuqstring(std::string_view(text));
}

std::string qstringzucp1252(const QString& text)
{
    return utf8zucp1252(text.toStdString());
}

QString bytezuqstring(const std::string& text)
{
    return utf8gueltig(text) ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                             : cp1252zuqstring(text);
}
