#pragma once
// Texts from outside (the event file, which comes from the station over the
// network, and the catalogue) as a person reads them: every control
// character written as the four characters \xHH (ESC as \x1B), so that no
// text can clear the screen, move the cursor, set the window title or ring
// the bell of the terminal it is printed on. Every other character stays as
// it is.
//
// The control characters of a code page 1252 text are C0 (0x00 to 0x1F),
// DEL (0x7F) and the five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D), which become the C1 controls of the same number in
// UTF-8. The other bytes from 0x80 to 0x9F are letters and signs of the code
// page (the euro sign, quotes, dashes) and print as such.
//
// Each byte's form is looked up in a table made once and copied whole, so a
// text is one pass however long it is.
#include <cstddef>
#include <string>
#include <string_view>

bool IsControlByte(unsigned char byte);
bool HasControlBytes(std::string_view text);

// The characters the text takes once its control characters are visible
// (one per byte otherwise): what a column padded to its texts measures.
size_t VisibleLength(std::string_view text);

// The text, still code page 1252, with every control character as \xHH.
std::string VisibleText(std::string_view text);

// How the visible text is written: as UTF-8, or in code page 1252 as it is
// (a console that reads that code page).
enum class EVisibleEncoding { kUtf8, kCp1252 };

// The most bytes PutVisible writes for a text of this many bytes.
constexpr size_t VisibleRoom(size_t textBytes) {
    return 4 * textBytes;
}
// Writes the text at p with its control characters visible; returns the end.
char* PutVisible(char* p, std::string_view text, EVisibleEncoding encoding);
void AppendVisible(std::string& out, std::string_view text, EVisibleEncoding encoding);

// A UTF-8 text (what the user typed, a message about it) with its control
// characters visible: C0, DEL and the C1 controls (U+0080 to U+009F) as \xHH
// of their number, and a byte that is no part of a well-formed character as
// \xHH of itself (a terminal not set to UTF-8 would take 0x9B for a control).
// Every other character stays whole, however many bytes it takes.
std::string VisibleUtf8Text(std::string_view utf8);

// The escape of one byte, "\x" and two upper-case hexadecimal digits, at p;
// returns the end.
char* PutHexEscape(char* p, unsigned char byte);
