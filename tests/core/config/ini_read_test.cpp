/*
 * Checks how one value is read from ini text, first by parsing a string and looking a key up, then
 * through CIniFile on files in a temporary directory. The lookup reports a missing section or key
 * as nullopt; ReadString and ReadInt answer with the caller's default in its place, and ReadInt
 * also turns the text into a number.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "core/config/ini_file.h"
#include "temp_dir.h"

namespace {

struct CReadCase {
    const char* what;
    std::string file;
    std::string section, key;
    std::optional<std::string> value;  // nullopt: not found
};

// Must stand before the table, because these objects are initialised in the order of the file and
// the table is built from this string.
const std::string k300(300, 'v');

// Blanks around a value go first, then one matching pair of quotes, then whatever is past 258
// characters. The quoted case shows the order: cut first, the 300 v would lose their closing quote
// and keep the opening one. A section name runs to the last bracket, so "[a]b] ; note" opens
// "a]b". Case is folded as in code page 1252, where D7 and F7 lie 0x20 apart like a letter pair
// but are two different signs.
const CReadCase kReadCases[] = {
    {"plain", "[S]\r\nk=v\r\n", "S", "k", "v"},
    {"LF line ends", "[S]\nk=v\n", "S", "k", "v"},
    {"no line end at the end", "[S]\r\nk=v", "S", "k", "v"},
    {"blanks around the value", "[S]\r\nk =  \t value x \t \r\n", "S", "k", "value x"},
    {"blanks around the line", "  \t[S] \r\n \tk=v \x1A\x1A\r\n", "S", "k", "v"},
    {"blanks around the key", "[S]\r\n  key  =v\r\n", "S", "key", "v"},
    {"quoted semicolon and blank", "[S]\r\nk=\"; \"\r\n", "S", "k", "; "},
    {"single quotes", "[S]\r\nk= ' x ' \r\n", "S", "k", " x "},
    {"quotes that do not pair", "[S]\r\nk=\"abc'\r\n", "S", "k", "\"abc'"},
    {"one quote only", "[S]\r\nk=\"\r\n", "S", "k", "\""},
    {"quotes inside", "[S]\r\nk=a\"b\"\r\n", "S", "k", "a\"b\""},
    {"empty quotes", "[S]\r\nk=\"\"\r\n", "S", "k", ""},
    {"empty value", "[S]\r\nk=\r\n", "S", "k", ""},
    {"blank value", "[S]\r\nk=  \t\r\n", "S", "k", ""},
    {"equals sign in the value", "[S]\r\nk=a=b\r\n", "S", "k", "a=b"},
    {"300 characters", "[S]\r\nk=" + k300 + "\r\n", "S", "k", std::string(258, 'v')},
    {"300 characters in quotes", "[S]\r\nk=\"" + k300 + "\"\r\n", "S", "k", std::string(258, 'v')},
    {"missing key", "[S]\r\nk=v\r\n", "S", "other", std::nullopt},
    {"missing section", "[S]\r\nk=v\r\n", "T", "k", std::nullopt},
    {"empty file", "", "S", "k", std::nullopt},
    {"case of ASCII names", "[SeTTing]\r\nCNTR=1\r\n", "setting", "cntr", "1"},
    {"case of code page 1252 names", "[\xC4\xD6\xDC]\r\n\xB5S=1\r\n", "\xE4\xF6\xFC", "\xB5s", "1"},
    {"S caron, OE, Z caron, Y diaeresis", "[S]\r\n\x8A\x8C\x8E\x9F=1\r\n", "S", "\x9A\x9C\x9E\xFF",
     "1"},
    {"multiplication and division signs differ", "[S]\r\n\xD7=1\r\n", "S", "\xF7", std::nullopt},
    {"first section of the name wins", "[S]\r\na=1\r\n[s]\r\na=2\r\nb=3\r\n", "S", "b",
     std::nullopt},
    {"first section value", "[S]\r\na=1\r\n[s]\r\na=2\r\n", "S", "a", "1"},
    {"first key of the name wins", "[S]\r\na=1\r\nA=2\r\n", "S", "a", "1"},
    {"commented key", "[S]\r\n;k=1\r\n  ; k=2\r\n", "S", "k", std::nullopt},
    {"commented section", ";[S]\r\nk=1\r\n", "S", "k", std::nullopt},
    {"key before any section", "k=1\r\n[S]\r\n", "S", "k", std::nullopt},
    {"key of the next section", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", std::nullopt},
    {"line without equals sign", "[S]\r\nk\r\nk=2\r\n", "S", "k", "2"},
    {"section name up to the last bracket", "[a]b] ; note\r\nk=1\r\n", "a]b", "k", "1"},
    {"bracket without its pair opens no section", "[S]\r\n[T\r\nk=1\r\n", "S", "k", "1"},
    {"bracket without its pair, key", "[S]\r\n[T=2\r\n", "S", "[T", "2"},
    {"blanks in the looked-up names", "[S]\r\nk=v\r\n", " S ", "\tk ", "v"},
};

TEST(IniRead, Rules) {
    for (const CReadCase& c : kReadCases) {
        EXPECT_EQ(CIniDocument::Parse(c.file).Find(c.section, c.key), c.value) << c.what;
    }
}

TEST(IniRead, ReadStringFromFile) {
    CTempDir dir;
    WriteBytes(dir.File("x.ini"), "[S]\r\nempty=\r\nk= v \r\n");
    const CIniFile file(dir.Str(), "x.ini");
    EXPECT_EQ(file.ReadString("S", "k", "d"), "v");
    // A key with an empty value exists, so the default is not used; ReadInt differs and gives its
    // default for an empty value.
    EXPECT_EQ(file.ReadString("S", "empty", "d"), "");
    EXPECT_EQ(file.ReadString("S", "missing", "d"), "d");
    EXPECT_EQ(file.ReadString("T", "k", "d"), "d");
    EXPECT_EQ(CIniFile(dir.Str(), "missing.ini").ReadString("S", "k", "d"), "d");
    // A directory where the file should be reads as a missing file.
    std::filesystem::create_directory(dir.File("d.ini"));
    EXPECT_EQ(CIniFile(dir.Str(), "d.ini").ReadString("S", "k", "d"), "d");
}

// Takes an optional sign and the digits after it and stops at the first other character: "12abc"
// gives 12 and "0x10" gives 0. Text without a leading number gives 0, not the default, and values
// beyond int stop at INT_MAX or INT_MIN.
TEST(IniRead, ReadInt) {
    struct CCase {
        const char* value;  // nullptr: no such key
        int expected;
    };
    const CCase cases[] = {
        {"12", 12},
        {"-1", -1},
        {"+7", 7},
        {"  42  ", 42},
        {"\"5\"", 5},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"0x10", 0},
        {"1 2", 1},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
        {"", 77},
        {nullptr, 77},
    };
    CTempDir dir;
    for (const CCase& c : cases) {
        // No line end follows the value, so the blanks after "  42  " run up to the end of the
        // file.
        const std::string text =
            c.value == nullptr ? "[S]\r\n" : "[S]\r\nn=" + std::string(c.value);
        WriteBytes(dir.File("n.ini"), text);
        EXPECT_EQ(CIniFile(dir.Str(), "n.ini").ReadInt("S", "n", 77), c.expected) << text;
    }
    EXPECT_EQ(CIniFile(dir.Str(), "missing.ini").ReadInt("S", "n", -5), -5);
}

}  // namespace
