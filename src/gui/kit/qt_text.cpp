/*
 * Converts text between the program's code page 1252 strings and Qt's UTF-16, and paths between
 * UTF-8 and UTF-16. The two pairs are not interchangeable: a path with an accented letter would
 * come out garbled through ToQString.
 */
#include "gui/kit/qt_text.h"

#include <array>

#include "core/text/cp1252.h"

namespace {

// Every byte of the code page is one UTF-16 unit, so a table makes the
// conversion of the list's cells a plain copy.
const std::array<char16_t, 256>& CodeUnits() {
    // Built once, on the first call, and shared by later conversions. A byte that converts to
    // nothing becomes "?", so each byte still yields one character.
    static const std::array<char16_t, 256> kUnits = [] {
        std::array<char16_t, 256> units{};
        for (size_t byte = 0; byte < units.size(); ++byte) {
            const char c = static_cast<char>(byte);
            const QString text = QString::fromUtf8(Cp1252ToUtf8(std::string_view(&c, 1)));
            units[byte] = text.isEmpty() ? u'?' : text.at(0).unicode();
        }
        return units;
    }();
    return kUnits;
}

}  // namespace

QString ToQString(std::string_view cp1252) {
    const std::array<char16_t, 256>& units = CodeUnits();
    // The buffer starts uninitialized, which works because the loop writes every position.
    QString text(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (size_t i = 0; i < cp1252.size(); ++i) {
        // Where char is signed, byte 0xE9 is -23; the cast makes it index 233.
        out[i] = QChar(units[static_cast<unsigned char>(cp1252[i])]);
    }
    return text;
}

std::string FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString PathToQString(const std::string& nativePath) {
    return QString::fromUtf8(nativePath.data(), static_cast<qsizetype>(nativePath.size()));
}

std::string PathFromQString(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}
