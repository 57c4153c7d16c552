#pragma once
// The keys the catalogue's lookups ask for, and the names of its files in a
// language. A class file's section "EventClass%i" holds per message number
// the text ("msg%i") and, where the catalogue explains the event, its cause
// ("cause%i") and what to do ("remedy%i"); "ClassId.ini" names the tasks
// ("task%i"). Tools that know only the texts never ask for the other keys,
// so a catalogue with causes and remedies stays valid for them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class EClassKeyKind : uint8_t { kText, kCause, kRemedy };

struct CClassKey {
    EClassKeyKind kind = EClassKeyKind::kText;
    unsigned number = 0;  // the message number, 0 to 1023
};

inline constexpr unsigned kMessagesPerClass = 1024;

// "msg", "cause" or "remedy".
const char* ClassKeyPrefix(EClassKeyKind kind);
// "msg5", "cause5", "remedy5".
std::string ClassKeyName(EClassKeyKind kind, unsigned number);
// The key a lookup asks for under this name: the prefix in any letter case,
// then the number in decimal without leading zeros (as "%i" writes it),
// below 1024. nullopt for a name no lookup asks for ("msg05", "msg1024",
// "text5").
std::optional<CClassKey> ParseClassKey(std::string_view name);
// "task7" likewise, for any number a task list can reach.
std::optional<uint32_t> ParseTaskKey(std::string_view name);

// A language of the catalogue is a short code ("de") that becomes part of
// file names, so only ASCII letters, digits, '-' and '_', at most 16 of them.
bool IsCatalogLanguage(std::string_view code);
// The name of a catalogue file in the language: "Class1.ini" in "de" is
// "Class1.de.ini". Without a language, the name itself.
std::string CatalogFileNameIn(const std::string& fileName, const std::string& language);
