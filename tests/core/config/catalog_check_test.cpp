// What catalog check tells a catalogue's maintainer: on a catalogue with a
// fault of each kind, every finding with its file and line, in order; the
// codes of event files instead of the catalogue's own; the files of a
// language and what they lack.
#include "core/config/catalog_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/path.h"
#include "temp_dir.h"

namespace {

using K = ECatalogFindingKind;

// One finding a test waits for. The rows stand in the order in which the check must report them,
// and missing defaults to empty so that rows about single lines can leave it out.
struct CExpected {
    K kind;
    const char* file;  // the file name
    uint32_t line, otherLine;
    std::string name;
    std::vector<std::string> missing = {};
};

// Findings carry the whole path, which leads through a temporary directory, so the rows can name
// just the last part.
std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Compares position by position, so the order of the findings is tested as well as their content.
// A wrong count ends the comparison before the loop, which keeps expected[i] in range.
void ExpectFindings(const CCatalogCheck& check, const std::vector<CExpected>& expected) {
    // The lambda runs when the counts differ and lists every finding as file, line and text, since
    // the two numbers alone would not show which finding is extra or absent.
    ASSERT_EQ(check.findings.size(), expected.size()) << [&] {
        std::string all;
        for (const CCatalogFinding& f : check.findings) {
            all += FileName(f.file) + ":" + std::to_string(f.line) + ": " + CatalogFindingText(f) +
                   "\n";
        }
        return all;
    }();
    for (size_t i = 0; i < expected.size(); ++i) {
        const CCatalogFinding& found = check.findings[i];
        const CExpected& e = expected[i];
        SCOPED_TRACE(std::to_string(i) + ": " + CatalogFindingText(found));
        EXPECT_EQ(found.kind, e.kind);
        EXPECT_EQ(FileName(found.file), e.file);
        EXPECT_EQ(found.line, e.line);
        EXPECT_EQ(found.otherLine, e.otherLine);
        // Rows of these two kinds leave the name empty, so it is not compared; for an incomplete
        // code the missing keys below tell which code is meant.
        if (e.kind != K::kCodeIncomplete && e.kind != K::kTaskUnnamed) {
            EXPECT_EQ(found.name, e.name);
        }
        // Compared for every kind, so a finding about a single line must come with an empty list.
        EXPECT_EQ(found.missingKeys, e.missing);
    }
}

// A catalogue as maintainers break them.
class CatalogCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(m_dir.File("ClassId.ini"),
                   "[TaskId]\r\ntask0=idSysMon\r\ntask1=Scan\r\ntsk2=Typo\r\ntask3=After the "
                   "gap\r\ntask1=Again\r\n");
        // Saved as UTF-8 with a byte-order mark: the section line is lost.
        WriteBytes(m_dir.File("Class0.ini"), "\xEF\xBB\xBF[EventClass0]\r\nmsg1=Start\r\n");
        // The numbers at the right are the lines the findings must name, so a line put in or taken
        // out here shifts the expected rows of the tests below. The section is class 1, so msg5
        // belongs to code 0x405.
        WriteBytes(m_dir.File("Class1.ini"),
                   "; comment\r\n"                                                           // 1
                   "[EventClass1]\r\n"                                                       // 2
                   "msg5=Module missing\r\ncause5=Not plugged in\r\nremedy5=Plug it in\r\n"  // 3-5
                   "msg6=Module removed\r\n"                                                 // 6
                   "MSG6=Again\r\n"                                                          // 7
                   "msg05=Leading zero\r\n"                                                  // 8
                   "cause7=Only a cause\r\n"                                                 // 9
                   "remedy8=\r\n"                                                            // 10
                   "this line is broken\r\n"                                                 // 11
                   "msg9=" +
                       std::string(300, 'x') +
                       "\r\n"                                                   // 12
                       "[EventClass1]\r\nmsg10=Ignored\r\ncause10=Ignored\r\n"  // 13-15
                       "[Other]\r\nmsg11=Ignored\r\n");                         // 16-17
        // Class2.ini is missing.
        WriteBytes(m_dir.File("Class3.ini"),
                   "[EventClass3]\r\nmsg1=Link down\r\ncause1=Cable\r\nremedy1=Plug\r\n"
                   "m\xC3\xBCll\r\n");
    }
    // With no language, codes or task ids given, the check takes the codes from the catalogue's
    // own keys; a test sets the fields it wants to differ.
    CCatalogCheckInput Input() const { return {CSearchPath(m_dir.Str()), {}, {}, {}}; }

    // Google Test builds a new fixture for each test, so each gets its own directory and a fresh
    // set of the broken files.
    CTempDir m_dir;
};

TEST_F(CatalogCheck, EveryLineTheReaderPassesOverAndEveryCodeItNames) {
    const CCatalogCheck check = CheckCatalog(Input());
    ExpectFindings(check,
                   {
                       {K::kMeaninglessKey, "ClassId.ini", 4, 0, "tsk2"},
                       {K::kTaskBehindListEnd, "ClassId.ini", 5, 0, "task3"},
                       {K::kDuplicateKey, "ClassId.ini", 6, 3, "task1"},
                       {K::kNotCodePage1252, "Class0.ini", 1, 0, "\xEF\xBB\xBF"},
                       {K::kMalformedLine, "Class0.ini", 1, 0, "\xEF\xBB\xBF[EventClass0]"},
                       {K::kKeyOutsideSection, "Class0.ini", 2, 0, "msg1"},
                       {K::kDuplicateKey, "Class1.ini", 7, 6, "MSG6"},
                       {K::kMeaninglessKey, "Class1.ini", 8, 0, "msg05"},
                       {K::kMalformedLine, "Class1.ini", 11, 0, "this line is broken"},
                       {K::kValueCut, "Class1.ini", 12, 0, "msg9"},
                       {K::kRepeatedSection, "Class1.ini", 13, 2, "EventClass1"},
                       {K::kOtherSection, "Class1.ini", 16, 0, "Other"},
                       {K::kCodeIncomplete, "Class1.ini", 6, 0, "", {"cause6", "remedy6"}},
                       {K::kCodeIncomplete, "Class1.ini", 0, 0, "", {"msg7", "remedy7"}},
                       {K::kCodeIncomplete, "Class1.ini", 0, 0, "", {"msg8", "cause8", "remedy8"}},
                       {K::kCodeIncomplete, "Class1.ini", 12, 0, "", {"cause9", "remedy9"}},
                       {K::kFileMissing, "Class2.ini", 0, 0, "Class2.ini"},
                       {K::kNotCodePage1252, "Class3.ini", 5, 0, "\xC3\xBC"},
                       {K::kMalformedLine, "Class3.ini", 5, 0, "m\xC3\xBCll"},
                   });
    // ClassId.ini, Class0.ini, Class1.ini and Class3.ini; the missing Class2.ini is not counted.
    EXPECT_EQ(check.filesRead, 4u);
    // Complete codes count too, though 0x405 and 0xC01 raise no finding. The msg1 of Class0.ini
    // gives no code because its section line is lost, and neither do msg05 or the keys of the
    // repeated section.
    EXPECT_EQ(check.codesChecked, 6u);  // 0x405 to 0x409 and 0xC01
    // What the lines say, as the maintainer reads it.
    const auto text = [&check](size_t i) { return CatalogFindingText(check.findings[i]); };
    // The list ends at the first number without a name, here task2, and the text names that number
    // so that the maintainer knows which gap to fill.
    EXPECT_EQ(text(1),
              "key \"task3\" behind the end of the task list at task2 (missing or empty): "
              "never read");
    EXPECT_EQ(text(2), "key \"task1\" again (first at line 3): ignored");
    EXPECT_EQ(text(9), "value of \"msg9\" has 300 characters: cut after 258");
    // msg10 and cause10 get no findings of their own; the one for the section header counts them.
    EXPECT_EQ(text(10), "section [EventClass1] again (first at line 2): its 2 keys are ignored");
    EXPECT_EQ(text(11), "section [Other] is not read in this file: its 1 key is ignored");
    EXPECT_EQ(text(13), "code 0x0407 has no text (msg7), no remedy (remedy7)");
    // The two bytes C3 BC are one letter in UTF-8 but two characters in code page 1252, where that
    // letter is the single byte FC.
    EXPECT_EQ(text(17),
              "holds \"\xC3\xBC\", which is UTF-8 for \"\xFC\": the catalogue is code "
              "page 1252 (Windows-1252) text, save it so");
}

// A byte-order mark before a comment loses nothing, but the next editor
// may put it before a section: it is told, the comment is not.
TEST(CatalogCheckMark, BeforeACommentOnlyTheMarkIsTold) {
    CTempDir dir;
    WriteBytes(dir.File("Class0.ini"),
               "\xEF\xBB\xBF; Class 0\r\n[EventClass0]\r\nmsg1=a\r\ncause1=b\r\nremedy1=c\r\n");
    const CCatalogCheck check = CheckCatalog({CSearchPath(dir.Str()), {}, {}, {}});
    ExpectFindings(check, {
                              {K::kFileMissing, "ClassId.ini", 0, 0, "ClassId.ini"},
                              {K::kNotCodePage1252, "Class0.ini", 1, 0, "\xEF\xBB\xBF"},
                              {K::kFileMissing, "Class1.ini", 0, 0, "Class1.ini"},
                              {K::kFileMissing, "Class2.ini", 0, 0, "Class2.ini"},
                              {K::kFileMissing, "Class3.ini", 0, 0, "Class3.ini"},
                          });
    // msg1 of class 0 has its text, cause and remedy, so it is counted without a finding; missing
    // files add no codes.
    EXPECT_EQ(check.codesChecked, 1u);
}

TEST_F(CatalogCheck, TheCodesAndTasksOfEventFilesInsteadOfTheCatalogues) {
    CCatalogCheckInput input = Input();
    // Each code maps to its number of events. 0x405 and 0xC01 are complete in the files and must
    // stay silent; 0x7FF is class 1 with number 1023, for which the file has no key.
    input.codes = std::map<uint32_t, uint64_t>{{0x405, 3}, {0x406, 1}, {0x7FF, 1}, {0xC01, 2}};
    // Id 0 has a name. Id 2 falls on the entry that closes the list, while 3 and 200 lie beyond
    // it, so their texts differ although task3 does stand in the file.
    input.taskIds = std::map<uint32_t, uint64_t>{{0, 5}, {2, 1}, {3, 1}, {200, 1}};
    const CCatalogCheck check = CheckCatalog(input);
    std::vector<CCatalogFinding> codes;
    // The findings about single lines come from the same broken files whatever codes are given, so
    // they are left out here.
    for (const CCatalogFinding& finding : check.findings) {
        if (finding.kind == K::kCodeIncomplete || finding.kind == K::kTaskUnnamed) {
            codes.push_back(finding);
        }
    }
    // Stops the test on a wrong count, because the loop and codes[3] below index by it.
    ASSERT_EQ(codes.size(), 5u);
    // Task ids come before codes, as ClassId.ini comes before the class files, and both go up by
    // number.
    const std::string expected[] = {
        "task id 2 (1 event) has no name (task2): it shows as \"<< not available >>\"",
        "task id 3 (1 event) has no name (task3): it shows as \"unknown\"",
        "task id 200 (1 event) has no name (task200): it shows as \"unknown\"",
        "code 0x0406 (1 event) has no cause (cause6), no remedy (remedy6)",
        "code 0x07FF (1 event) has no text (msg1023), no cause (cause1023), no remedy "
        "(remedy1023)",
    };
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(CatalogFindingText(codes[i]), expected[i]);
    }
    EXPECT_EQ(codes[3].events, 1u);
    EXPECT_EQ(codes[3].line, 6u);
    // The four codes of the input replace the six the catalogue names, so 0x407 to 0x409 are not
    // checked.
    EXPECT_EQ(check.codesChecked, 4u);
}

// The files of a language along a search path: one missing, one behind the
// file without a language, one that lacks what that file gives.
TEST(CatalogCheckLanguage, WhatTheLanguagesFilesLack) {
    CTempDir dir;
    // The order in the search path below makes user the directory in front of installed.
    const std::string user = dir.File("user"), installed = dir.File("installed");
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(installed);
    WriteBytes(installed + "/ClassId.ini", "[TaskId]\r\ntask0=A\r\ntask1=B\r\n");
    // Writes a complete pair for each class first; the lines after the loop then spoil classes 1,
    // 2 and 3 in one way each, and class 0 stays whole as the pair without a finding.
    for (int n = 0; n < 4; ++n) {
        const std::string section = "[EventClass" + std::to_string(n) + "]\r\n";
        const std::string name = "/Class" + std::to_string(n);
        WriteBytes(installed + name + ".ini", section + "msg5=T\r\ncause5=C\r\nremedy5=R\r\n");
        WriteBytes(installed + name + ".de.ini", section + "msg5=t\r\ncause5=c\r\nremedy5=r\r\n");
    }
    // Replaces the file from the loop. cause5 is there but empty and remedy5 is not there at all,
    // and both must be told as lacking.
    WriteBytes(installed + "/Class1.de.ini",
               "[EventClass1]\r\nmsg5=Baugruppe fehlt\r\ncause5=\r\ngarbage\r\n");
    std::filesystem::remove(installed + "/Class2.de.ini");
    // This file without a language lies in front of the installed Class3.de.ini, which therefore
    // is not read.
    WriteBytes(user + "/Class3.ini", "[EventClass3]\r\nmsg5=T\r\ncause5=C\r\nremedy5=R\r\n");
    CCatalogCheckInput input{CSearchPath({user, installed}), "de", {}, {}};
    const CCatalogCheck check = CheckCatalog(input);
    // For a file that is missing or shadowed, the name tells which file gives the texts instead.
    ExpectFindings(check,
                   {
                       {K::kFileMissing, "ClassId.de.ini", 0, 0, "ClassId.ini"},
                       {K::kMalformedLine, "Class1.de.ini", 4, 0, "garbage"},
                       {K::kCodeIncomplete, "Class1.de.ini", 2, 0, "", {"cause5", "remedy5"}},
                       {K::kFileMissing, "Class2.de.ini", 0, 0, "Class2.ini"},
                       {K::kFileShadowed, "Class3.de.ini", 0, 0, CPath::Append(user, "Class3.ini")},
                   });
    // The helper compares bare file names, so the directory of the shadowed file is checked here.
    EXPECT_EQ(check.findings[4].file, CPath::Append(installed, "Class3.de.ini"));
    // Five files without a language, with Class3.ini taken from user, plus Class0.de.ini and
    // Class1.de.ini. The shadowed Class3.de.ini and the installed Class3.ini are not counted.
    EXPECT_EQ(check.filesRead, 7u);
    EXPECT_EQ(CatalogFindingText(check.findings[2]),
              "code 0x0405 has no cause (cause5), no remedy (remedy5) of language de: Class1.ini "
              "gives it");
    EXPECT_EQ(CatalogFindingText(check.findings[0]),
              "not found: ClassId.ini gives every text of language de");
    // The task names the language's file leaves to the other.
    WriteBytes(installed + "/ClassId.de.ini", "[TaskId]\r\ntask1=Bee\r\n");
    // The same input finds the new file, since the check looks the files up again. That the
    // language's list starts at task1 is not told as a gap, because ClassId.ini fills task0.
    const CCatalogCheck tasks = CheckCatalog(input);
    ASSERT_FALSE(tasks.findings.empty());
    EXPECT_EQ(tasks.findings[0].kind, K::kTaskUnnamed);
    EXPECT_EQ(CatalogFindingText(tasks.findings[0]),
              "task id 0 has no name of language de (task0): ClassId.ini gives it");
}

}  // namespace
