// The INI reader and writer on arbitrary bytes. Input layout: three length
// bytes, then a section name, a key name and a value of those lengths, then
// the file. The names are mapped onto letters (names are the program's own),
// and once more onto characters that change what a written line reads as;
// the value and the file are taken as they come.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/config/ini_file.h"
#include "fuzz_check.h"

namespace {

// Letters of both cases, ASCII and code page 1252, so that names meet other
// spellings of themselves in the file.
constexpr std::string_view kNameLetters = "aAsStTkK09_\xB5\xC4\xE4\x8A\x9A\x9F\xFF";
// Characters that turn a written line into another kind of line: a key name
// that makes a comment, a section header or a key of another name.
constexpr std::string_view kOddLetters = "aA[]=; \"'";

std::string_view Take(std::string_view& input, size_t length) {
    const std::string_view part = input.substr(0, length);
    input.remove_prefix(part.size());
    return part;
}

std::string MakeName(std::string_view raw, std::string_view letters = kNameLetters) {
    std::string name;
    for (const char c : raw) {
        name += letters[static_cast<unsigned char>(c) % letters.size()];
    }
    return name;
}

// What reading gives for a value that was set: line breaks are stored as
// blanks, and reading cuts after 258 characters.
std::string ExpectedReadBack(std::string_view value) {
    std::string text(value.substr(0, kIniMaxValueLength));
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.size() < 3) {
        CIniDocument::Parse(std::string(input));
        return 0;
    }
    const size_t sectionLength = static_cast<unsigned char>(input[0]) % 8;
    const size_t keyLength = static_cast<unsigned char>(input[1]) % 8;
    const size_t valueLength = static_cast<unsigned char>(input[2]) * 2u;
    input.remove_prefix(3);
    const std::string section = MakeName(Take(input, sectionLength));
    const std::string key = MakeName(Take(input, keyLength));
    const std::string oddSection = MakeName(section, kOddLetters);
    const std::string oddKey = MakeName(key, kOddLetters);
    const std::string_view value = Take(input, valueLength);

    CIniDocument document = CIniDocument::Parse(std::string(input));
    document.Find("Setting", "Cntr");
    document.Find("Setting", "\xB5s");
    document.FindInt("Setting", "FtpFile", 1035);
    document.FindInt(section, key, -1);
    // The walks over the lines and over a section's keys answer as lookups do.
    uint32_t lines = 0;
    document.ForEachReadLine([&](const CIniReadLine& read) {
        Check(read.number == ++lines && read.countingLine < read.number);
        if (read.line.kind == EIniLineKind::kKey && read.counts) {
            Check(document.Find(read.section, read.line.name) ==
                  std::string(IniValueOf(read.line.rawValue)));
        }
    });
    document.ForEachKeyIn(
        section, [](std::string_view) { return true; },
        [&](const CIniLine& line) {
            Check(document.Find(section, line.name) == std::string(IniValueOf(line.rawValue)));
        });
    const std::string serialized = document.Serialize();
    // Reading what was written gives the same lines again.
    Check(CIniDocument::Parse(serialized).Serialize() == serialized);

    const std::string expected = ExpectedReadBack(value);
    document.Set(section, key, value);
    Check(document.Find(section, key) == expected);
    const CIniDocument reread = CIniDocument::Parse(document.Serialize());
    Check(reread.Find(section, key) == expected);

    // Whatever the names make of the line, the document answers as the file
    // it writes.
    document.Set(oddSection, oddKey, value);
    const CIniDocument oddReread = CIniDocument::Parse(document.Serialize());
    Check(document.Find(oddSection, oddKey) == oddReread.Find(oddSection, oddKey));
    Check(document.Find(section, key) == oddReread.Find(section, key));
    return 0;
}
