// Lookups and edits on documents of the size and shape of real catalogues and
// hand-edited settings files: the first section and the first key of a name
// win however many lines come before or after, and a change leaves the
// document answering as the file it writes would.
#include "core/config/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/text/format.h"

namespace {

// 50 sections of 200 keys make 10000 keys to look up. GeneratedDocument repeats a key by the
// number of its section, so there must be more keys than sections.
constexpr int kSections = 50;
constexpr int kKeysPerSection = 200;

// Every key "keyK" of section "SectionS" holds "S.K"; around them the things
// hand-edited files hold: comments, blank lines, a key before any section,
// duplicate keys, and a section repeated under another spelling.
std::string GeneratedDocument() {
    std::string text = "key0=before any section\r\n";
    for (int s = 0; s < kSections; ++s) {
        text += StrFormat("[Section%d]\r\n", s);
        for (int k = 0; k < kKeysPerSection; ++k) {
            text += StrFormat("key%d=%d.%d\r\n", k, s, k);
            if (k % 50 == 0) {
                text += "; a comment\r\n\r\n";
            }
        }
        // Section s ends with a second spelling of its own key s, so section 3 has "KEY3" after
        // "key3=3.3", and the later line must lose.
        text += StrFormat("KEY%d=duplicate\r\n", s);
    }
    // Brings a second value for a key that section 7 has and a key that it lacks; neither may be
    // found.
    text += "[SECTION7]\r\nkey3=repeated section\r\nlate=repeated section\r\n";
    return text;
}

TEST(IniIndex, EveryKeyOfALargeDocumentGivesItsFirstValue) {
    const CIniDocument document = CIniDocument::Parse(GeneratedDocument());
    for (int s = 0; s < kSections; ++s) {
        for (int k = 0; k < kKeysPerSection; ++k) {
            // Other spellings of the names find the same key.
            const std::string section = StrFormat(k % 2 == 0 ? "section%d" : "SECTION%d", s);
            // Section spelling changes with every second key and key spelling with every third, so
            // the spellings meet in each combination.
            const std::string key = StrFormat(k % 3 == 0 ? "Key%d" : "key%d", k);
            ASSERT_EQ(document.Find(section, key), StrFormat("%d.%d", s, k)) << section << key;
        }
    }
    // The numbers run from 0, so key200 and Section50 are the first beyond the end and key199 of
    // Section49 is the last one there.
    const struct {
        const char *section, *key;
        std::optional<std::string> value;
    } cases[] = {
        {"Section7", "late", std::nullopt},  // only in the repeated section
        {"Section7", "key3", "7.3"},
        {"Section0", "key0", "0.0"},  // not the key before any section
        {"Section1", "key200", std::nullopt},
        {"Section50", "key0", std::nullopt},
        {"Section49", "key199", "49.199"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document.Find(c.section, c.key), c.value) << c.section << " " << c.key;
    }
}

// One call of Set, with its arguments in order.
struct CSetting {
    std::string section, key, value;
};

// A lookup and its answer; no value means that the key must not be found.
struct CProbe {
    std::string section, key;
    std::optional<std::string> value;
};

// The sets are applied in order to the text before, which must then be written as the text after.
// The probes are asked of the edited document and of the written text read again.
struct CEditCase {
    const char* what;
    std::string before;
    std::vector<CSetting> sets;
    std::string after;
    std::vector<CProbe> probes;
};

// A changed line keeps the key's spelling in the file but loses its blanks: "  a = 1  " set
// through "A" becomes "a=9". A new key goes behind the section's last key, ahead of closing
// comments, or right behind the header if there is none. In the row with ";x", the added line
// reads as a comment, so b goes behind a=1 and before it. In the last row "[T=x]" turns into a
// header, so S has no key left, k=3 is added under it, and the old k=2 belongs to the section
// "T=x".
const CEditCase kEditCases[] = {
    {"a value replaced in its line",
     "; kept\r\n[S]\r\n  a = 1  \r\nb=2\r\n\r\n[T]\r\na=3\r\n",
     {{"s", "A", "9"}},
     "; kept\r\n[S]\r\na=9\r\nb=2\r\n\r\n[T]\r\na=3\r\n",
     {{"S", "a", "9"}, {"S", "b", "2"}, {"T", "a", "3"}}},
    {"the same key set twice",
     "[S]\r\na=1\r\n",
     {{"S", "a", "2"}, {"S", "a", "3"}},
     "[S]\r\na=3\r\n",
     {{"S", "a", "3"}}},
    {"keys added after their section's last key, in the order set",
     "[A]\r\na=1\r\n; end of A\r\n\r\n[B]\r\nb=1\r\n",
     {{"A", "x", "1"}, {"B", "y", "2"}, {"A", "z", "3"}, {"A", "x", "4"}},
     "[A]\r\na=1\r\nx=4\r\nz=3\r\n; end of A\r\n\r\n[B]\r\nb=1\r\ny=2\r\n",
     {{"A", "x", "4"},
      {"A", "z", "3"},
      {"B", "y", "2"},
      {"A", "a", "1"},
      {"B", "x", std::nullopt}}},
    {"sections added at the end keep their keys together",
     "",
     {{"S", "a", "1"}, {"T", "b", "2"}, {"s", "c", "3"}},
     "[S]\r\na=1\r\nc=3\r\n[T]\r\nb=2\r\n",
     {{"S", "c", "3"}, {"T", "b", "2"}, {"T", "c", std::nullopt}}},
    {"a repeated section: the first gets the key",
     "[S]\r\na=1\r\n[s]\r\nb=2\r\n",
     {{"s", "b", "3"}},
     "[S]\r\na=1\r\nb=3\r\n[s]\r\nb=2\r\n",
     {{"S", "b", "3"}}},
    {"a duplicate key: the first is changed",
     "[S]\r\na=1\r\nA=2\r\n",
     {{"S", "A", "9"}},
     "[S]\r\na=9\r\nA=2\r\n",
     {{"S", "a", "9"}}},
    {"a section without keys",
     "[S]\r\n; none\r\n[T]\r\n",
     {{"S", "k", "1"}, {"S", "l", "2"}},
     "[S]\r\nk=1\r\nl=2\r\n; none\r\n[T]\r\n",
     {{"S", "k", "1"}, {"S", "l", "2"}}},
    {"lines ending in several CRs lose only the last",
     "[S]\r\r\nk=1\r\r\n; c\r\r\n",
     {{"S", "x", "2"}},
     "[S]\r\r\nk=1\r\r\nx=2\r\n; c\r\r\n",
     {{"S", "k", "1"}, {"S", "x", "2"}}},
    // Names that make lines of another kind: the document answers as the
    // file will.
    {"a key name that reads as a comment",
     "[S]\r\na=1\r\n",
     {{"S", ";x", "1"}, {"S", "b", "2"}},
     "[S]\r\na=1\r\nb=2\r\n;x=1\r\n",
     {{"S", ";x", std::nullopt}, {"S", "b", "2"}}},
    {"a key name holding an equals sign",
     "[S]\r\n",
     {{"S", "a=b", "c"}},
     "[S]\r\na=b=c\r\n",
     {{"S", "a=b", std::nullopt}, {"S", "a", "b=c"}}},
    {"a value that turns its line into a section header",
     "[S]\r\n[T=1\r\nk=2\r\n",
     {{"S", "[T", "x]"}, {"S", "k", "3"}},
     "[S]\r\nk=3\r\n[T=x]\r\nk=2\r\n",
     {{"S", "[T", std::nullopt}, {"S", "k", "3"}, {"T=x", "k", "2"}}},
};

TEST(IniIndex, EditsAfterIndexing) {
    for (const CEditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        CIniDocument document = CIniDocument::Parse(c.before);
        for (const CSetting& set : c.sets) {
            document.Set(set.section, set.key, set.value);
        }
        EXPECT_EQ(document.Serialize(), c.after);
        // Reading the written text again shows whether the edited document's own answers still
        // match its lines, above all where a Set has changed the kind of a line.
        const CIniDocument reread = CIniDocument::Parse(document.Serialize());
        for (const CProbe& probe : c.probes) {
            EXPECT_EQ(document.Find(probe.section, probe.key), probe.value)
                << probe.section << " " << probe.key;
            EXPECT_EQ(reread.Find(probe.section, probe.key), probe.value)
                << probe.section << " " << probe.key;
        }
    }
}

TEST(IniIndex, EditsInALargeDocumentKeepEveryOtherLine) {
    const std::string before = GeneratedDocument();
    CIniDocument document = CIniDocument::Parse(before);
    document.Set("Section3", "key7", "changed");
    document.Set("Section49", "new", "added");
    document.Set("Other", "k", "v");
    std::string expected = before;
    const std::string old = "[Section3]\r\n";
    // The search starts at the header of Section3, so that the line replaced is the one in that
    // section.
    const size_t line = expected.find("key7=3.7\r\n", expected.find(old));
    // 10 is the length of "key7=3.7" with its line end.
    expected.replace(line, 10, "key7=changed\r\n");
    // 17 is the length of that line with its end. The duplicate is the last key line of Section49,
    // so the new key belongs behind it and before the repeated [SECTION7].
    const size_t last = expected.find("KEY49=duplicate\r\n") + 17;
    expected.insert(last, "new=added\r\n");
    // No section has this name, so Set adds the header and the key at the end of the document.
    expected += "[Other]\r\nk=v\r\n";
    EXPECT_EQ(document.Serialize(), expected);
    EXPECT_EQ(document.Find("section3", "KEY7"), "changed");
    EXPECT_EQ(document.Find("section3", "key8"), "3.8");
    EXPECT_EQ(document.Find("Section49", "new"), "added");
}

TEST(IniIndex, TextOverTheLimitIsAnEmptyDocument) {
    const std::string start = "[S]\nk=v\n";
    for (const size_t size : {kIniMaxFileSize, kIniMaxFileSize + 1}) {
        std::string bytes = start;
        // Pads with empty lines, which change nothing in what is found; size alone decides the
        // answer.
        bytes.resize(size, '\n');
        // At the limit the key is still found; one byte above it the document is empty and has no
        // key at all.
        const std::optional<std::string> expected =
            size <= kIniMaxFileSize ? std::optional<std::string>("v") : std::nullopt;
        EXPECT_EQ(CIniDocument::Parse(std::move(bytes)).Find("S", "k"), expected) << size;
    }
}

// The walk a catalogue's check rests on: every line in order with its
// number, and for each section and key line whether a lookup reaches it or
// which line it reaches instead, the same answer Find gives.
TEST(IniReadLines, EveryLineWithWhatALookupMakesOfIt) {
    const std::string text =
        "; comment\r\n"       // 1
        "early=before\r\n"    // 2: no section yet
        "[S]\r\n"             // 3
        "a=1\r\n"             // 4
        "no equals sign\r\n"  // 5
        "\r\n"                // 6
        "A = 2\r\n"           // 7: a again, in another case
        "[T]\n"               // 8: a line end without CR
        "a=3\r\n"             // 9
        "[s]\r\n"             // 10: S again
        "a=4\r\n"             // 11: the first section's a counts
        "b=5\r\n"             // 12: only the repeated section holds b
        "[S";                 // 13: no ']' and no line end
    // What the walk must say of a line. Where counts is false, countingLine names the line that a
    // lookup reaches instead, or is 0 if it reaches none, as for "early" before any section and
    // "b" in the repeated one.
    struct CExpected {
        EIniLineKind kind;
        const char* section;
        bool counts;
        uint32_t countingLine;
        const char* text;
    };
    const CExpected expected[] = {
        {EIniLineKind::kOther, "", false, 0, "; comment"},
        {EIniLineKind::kKey, "", false, 0, "early=before"},
        {EIniLineKind::kSection, "S", true, 0, "[S]"},
        {EIniLineKind::kKey, "S", true, 0, "a=1"},
        {EIniLineKind::kOther, "S", false, 0, "no equals sign"},
        {EIniLineKind::kOther, "S", false, 0, ""},
        {EIniLineKind::kKey, "S", false, 4, "A = 2"},
        {EIniLineKind::kSection, "T", true, 0, "[T]"},
        {EIniLineKind::kKey, "T", true, 0, "a=3"},
        {EIniLineKind::kSection, "s", false, 3, "[s]"},
        {EIniLineKind::kKey, "s", false, 4, "a=4"},
        {EIniLineKind::kKey, "s", false, 0, "b=5"},
        {EIniLineKind::kOther, "s", false, 0, "[S"},
    };
    const CIniDocument document = CIniDocument::Parse(text);
    std::vector<CIniReadLine> lines;
    document.ForEachReadLine([&lines](const CIniReadLine& line) { lines.push_back(line); });
    // Must stop on a wrong count, because the loop indexes expected by the number of lines walked.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Lines are numbered from 1, as in countingLine, while the index starts at 0.
        EXPECT_EQ(lines[i].number, i + 1);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].line.kind, expected[i].kind);
        EXPECT_EQ(lines[i].section, expected[i].section);
        EXPECT_EQ(lines[i].counts, expected[i].counts);
        EXPECT_EQ(lines[i].countingLine, expected[i].countingLine);
        // For a key line that counts, its raw value after unquoting and cutting must be what Find
        // gives for the same names.
        if (lines[i].line.kind == EIniLineKind::kKey && lines[i].counts) {
            EXPECT_EQ(document.Find(lines[i].section, lines[i].line.name),
                      std::string(IniValueOf(lines[i].line.rawValue)));
        }
    }
    EXPECT_EQ(document.Find("S", "a"), "1");
    EXPECT_EQ(document.Find("S", "b"), std::nullopt);
}

TEST(IniReadLines, TheValueAReadGives) {
    // Quotes go only as a matching pair, so a lone or unmatched one stays part of the value. The
    // cut comes after the unquoting: of 300 quoted letters kIniMaxValueLength are kept, with no
    // quote among them.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\"  quoted  \"", "  quoted  "},
        {"'single'", "single"},
        {"\"unmatched'", "\"unmatched'"},
        {"\"", "\""},
        {std::string(300, 'x'), std::string(kIniMaxValueLength, 'x')},
        {"\"" + std::string(300, 'y') + "\"", std::string(kIniMaxValueLength, 'y')},
    };
    for (const auto& [raw, value] : cases) {
        EXPECT_EQ(IniValueOf(raw), value) << raw;
        // The same value must come out when the raw text is read as part of a document.
        EXPECT_EQ(CIniDocument::Parse("[S]\r\nk=" + raw + "\r\n").Find("S", "k"), value) << raw;
    }
    // Unquoting by itself does not cut, so the full length can still be told.
    EXPECT_EQ(UnquotedIniValue("\"" + std::string(300, 'y') + "\"").size(), 300u);
}

}  // namespace
