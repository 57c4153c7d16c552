/*
 * Converts between the catalogue's key names and their kind and number, and forms the file names
 * of a language. Parsing takes off a prefix in any letter case and then accepts just the digits
 * that writing the number would give, so two different spellings of a number never stand for the
 * same key.
 */
#include "core/config/catalog_keys.h"

#include <array>

#include "core/config/ini_line.h"

namespace {

constexpr std::array<EClassKeyKind, 3> kClassKeyKinds = {
    EClassKeyKind::kText, EClassKeyKind::kCause, EClassKeyKind::kRemedy};

constexpr size_t kMaxLanguageLength = 16;

// The decimal number "%i" writes, nothing else; nullopt past limit.
std::optional<uint32_t> CanonicalNumber(std::string_view digits, uint32_t limit) {
    // A lone "0" passes but "05" does not: a lookup for 5 asks for "5" and would never find it.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Testing after each digit keeps value at or below 10 * limit + 9, so digits of any length
        // cannot overflow the 64 bits. With a limit of 1023, "1024" is refused at its fourth
        // digit.
        if (value > limit) {
            return std::nullopt;
        }
    }
    return static_cast<uint32_t>(value);
}

// The rest of name behind the prefix, compared without regard to case as
// the reader compares names; nullopt when name does not begin with it.
std::optional<std::string_view> AfterPrefix(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size() || !IniNamesEqual(name.substr(0, prefix.size()), prefix)) {
        return std::nullopt;
    }
    return name.substr(prefix.size());
}

}  // namespace

const char* ClassKeyPrefix(EClassKeyKind kind) {
    switch (kind) {
        case EClassKeyKind::kCause:
            return "cause";
        case EClassKeyKind::kRemedy:
            return "remedy";
        // kText shares the return below the switch, which also serves a value outside the
        // enumeration.
        case EClassKeyKind::kText:
            break;
    }
    return "msg";
}

std::string ClassKeyName(EClassKeyKind kind, unsigned number) {
    return ClassKeyPrefix(kind) + std::to_string(number);
}

std::optional<CClassKey> ParseClassKey(std::string_view name) {
    for (const EClassKeyKind kind : kClassKeyKinds) {
        const std::optional<std::string_view> digits = AfterPrefix(name, ClassKeyPrefix(kind));
        // The three prefixes begin with different letters, so at most one kind gets past this
        // test.
        if (!digits) {
            continue;
        }
        const std::optional<uint32_t> number = CanonicalNumber(*digits, kMessagesPerClass - 1);
        if (number) {
            return CClassKey{kind, *number};
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> ParseTaskKey(std::string_view name) {
    const std::optional<std::string_view> digits = AfterPrefix(name, "task");
    // The list is read with "%i": no key past INT32_MAX is ever asked for.
    return digits ? CanonicalNumber(*digits, INT32_MAX) : std::nullopt;
}

bool IsCatalogLanguage(std::string_view code) {
    if (code.empty() || code.size() > kMaxLanguageLength) {
        return false;
    }
    // Dots and path separators are refused, so the code remains a single part of a file name.
    for (const char c : code) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::string CatalogFileNameIn(const std::string& fileName, const std::string& language) {
    if (language.empty()) {
        return fileName;
    }
    // The last dot counts, so the language lands right before the extension. A name without a dot
    // gets it at the end: "Class1" in "de" becomes "Class1.de".
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        return fileName + "." + language;
    }
    return fileName.substr(0, dot) + "." + language + fileName.substr(dot);
}
