// The names the catalogue's lookups ask for, parsed as the reader compares
// names, and the names of a language's files.
#include "core/config/catalog_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Parsing is strict: a name passes if a lookup could ask for it, which means a known word, then a
// number from 0 to 1023 written without leading zero, sign or blank.
TEST(CatalogKeys, ClassKeysAreTheNamesALookupAsksFor) {
    struct CCase {
        const char* name;
        // Without a value the name must be refused, and number is then not compared.
        std::optional<EClassKeyKind> kind;
        unsigned number;
    };
    const CCase cases[] = {
        {"msg0", EClassKeyKind::kText, 0},
        {"msg1023", EClassKeyKind::kText, 1023},
        {"MSG5", EClassKeyKind::kText, 5},  // names compare without regard to case
        {"cause7", EClassKeyKind::kCause, 7},
        {"Remedy12", EClassKeyKind::kRemedy, 12},
        {"msg1024", std::nullopt, 0},  // no code reaches it
        {"msg05", std::nullopt, 0},    // "%i" writes no leading zero
        {"msg", std::nullopt, 0},
        {"msg-1", std::nullopt, 0},
        {"msg 5", std::nullopt, 0},
        {"msg5x", std::nullopt, 0},
        {"causes5", std::nullopt, 0},
        {"text5", std::nullopt, 0},
        {"msg99999999999999999999", std::nullopt, 0},
    };
    for (const CCase& c : cases) {
        const std::optional<CClassKey> key = ParseClassKey(c.name);
        // Must stop on a mismatch, since c.kind is dereferenced below whenever a key was parsed.
        ASSERT_EQ(key.has_value(), c.kind.has_value()) << c.name;
        if (key) {
            EXPECT_EQ(key->kind, *c.kind) << c.name;
            EXPECT_EQ(key->number, c.number) << c.name;
            // Written again, the key a lookup asks for.
            EXPECT_TRUE(ParseClassKey(ClassKeyName(key->kind, key->number)).has_value());
        }
    }
    EXPECT_EQ(ClassKeyName(EClassKeyKind::kRemedy, 3), "remedy3");
    EXPECT_EQ(ParseTaskKey("task0"), 0u);
    EXPECT_EQ(ParseTaskKey("TASK15"), 15u);
    // The largest signed 32-bit number still parses; one more is refused instead of wrapping
    // round.
    EXPECT_EQ(ParseTaskKey("task2147483647"), 2147483647u);
    EXPECT_EQ(ParseTaskKey("task2147483648"), std::nullopt);
    EXPECT_EQ(ParseTaskKey("task01"), std::nullopt);
    EXPECT_EQ(ParseTaskKey("msg1"), std::nullopt);
}

TEST(CatalogKeys, ALanguageIsAShortCodeThatBecomesPartOfAFileName) {
    // The last code has 16 letters, the longest allowed; the list below has one of 17.
    for (const char* code : {"de", "en", "pt-BR", "zh_Hans", "x1", "abcdefghijklmnop"}) {
        EXPECT_TRUE(IsCatalogLanguage(code)) << code;
    }
    // Dots, slashes, blanks and bytes beyond ASCII are refused, because a code like "../de" would
    // otherwise lead the file name out of its directory.
    for (const char* code :
         {"", "../de", "de/x", "d e", "de.ini", "abcdefghijklmnopq", "d\xE9", "de\\x"}) {
        EXPECT_FALSE(IsCatalogLanguage(code)) << code;
    }
    // The language goes in before the extension, and an empty one leaves the name as it is.
    EXPECT_EQ(CatalogFileNameIn("Class1.ini", "de"), "Class1.de.ini");
    EXPECT_EQ(CatalogFileNameIn("ClassId.ini", "pt-BR"), "ClassId.pt-BR.ini");
    EXPECT_EQ(CatalogFileNameIn("Class1.ini", ""), "Class1.ini");
}

}  // namespace
