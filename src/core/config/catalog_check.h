#pragma once
// What a catalogue's maintainer has to fix: the codes that lack a text, a
// cause or a remedy, the task ids without a name, and every line of the
// catalogue's files that the reader passes over without a word (duplicate
// keys and sections, malformed lines, keys no lookup asks for, task keys
// behind the end of the list, values cut after 258 characters, a file saved
// as UTF-8), each with its file and line.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/config/search_path.h"

enum class ECatalogFindingKind : uint8_t {
    kFileMissing,        // a catalogue file is not there
    kFileUnreadable,     // there, but it cannot be read or is over the size limit
    kFileShadowed,       // a language's file behind a file without a language: never read
    kNotCodePage1252,    // a byte-order mark or UTF-8 letters: the file was saved as UTF-8
    kMalformedLine,      // neither a section, a key nor a comment
    kKeyOutsideSection,  // a key before the first section
    kOtherSection,       // a section no lookup reads, and its keys
    kRepeatedSection,    // a second section of a name, and its keys
    kDuplicateKey,       // a second key of a name in its section
    kMeaninglessKey,     // a key no lookup asks for
    kTaskBehindListEnd,  // a task key behind the key that ended the list
    kValueCut,           // a value over 258 characters
    kCodeIncomplete,     // an event code without a text, a cause or a remedy
    kTaskUnnamed,        // a task id without a name
};

struct CCatalogFinding {
    ECatalogFindingKind kind = ECatalogFindingKind::kFileMissing;
    std::string file;   // the path of the catalogue file concerned
    uint32_t line = 0;  // the line concerned, 0 for the file as a whole
    // The line a lookup takes instead (duplicate keys, repeated sections),
    // or the line of the key that ended the task list; 0 for none.
    uint32_t otherLine = 0;
    // The key or section concerned; a malformed line's text; for
    // kFileShadowed the path of the file in front.
    std::string name;
    uint32_t code = 0;         // the event code (bits 11 to 0) or the task id
    uint64_t events = 0;       // how many events of the event files carry it
    uint32_t ignoredKeys = 0;  // kOtherSection, kRepeatedSection: the keys in it
    // kTaskBehindListEnd: the number of the key that ended the list;
    // kTaskUnnamed: the number of names in the list.
    uint32_t listEnd = 0;
    size_t valueLength = 0;  // kValueCut: the characters of the value
    // kCodeIncomplete: the keys a lookup does not find or finds empty
    // ("msg7", "cause7", "remedy7"); kTaskUnnamed: "task7".
    std::vector<std::string> missingKeys;
    // Set where a language's file lacks what the file without a language
    // gives: that one shows instead.
    std::string language;
};

struct CCatalogCheckInput {
    CSearchPath files;
    // Also the files of this language ("de"); empty for none.
    std::string language;
    // The event codes (bits 11 to 0) and task ids the event files hold, each
    // with its number of events; without event files nullopt, and then the
    // codes the catalogue itself names are checked, and no task ids.
    std::optional<std::map<uint32_t, uint64_t>> codes;
    std::optional<std::map<uint32_t, uint64_t>> taskIds;
};

struct CCatalogCheck {
    std::vector<CCatalogFinding> findings;  // file by file, in line order
    uint32_t filesRead = 0;
    uint32_t codesChecked = 0;
};

// "ClassId.ini" first, then "Class0.ini" to "Class3.ini", each followed by
// its file of the language.
CCatalogCheck CheckCatalog(const CCatalogCheckInput& input);

// The finding as a sentence (code page 1252, the names as the file holds
// them), without the file and line, which a front end puts before it.
std::string CatalogFindingText(const CCatalogFinding& finding);
// A name for scripts: "duplicate_key", "code_incomplete", ...
const char* CatalogFindingKindName(ECatalogFindingKind kind);
