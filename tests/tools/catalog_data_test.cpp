// The bundled catalogue files, English and German, keep the form the program
// reads (code page 1252 text, CR LF, one section), explain every message of
// the generator's table of defined messages and tasks, and no other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/config/catalog_check.h"
#include "core/config/event_text_catalog.h"
#include "core/text/cp1252.h"
#include "sample_catalog.h"

namespace {

const std::string kDataDir = QUELLON_DATA_DIR;

// A file that cannot be opened gives an empty string, just as an empty file does, so the callers
// have to notice that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Problems are collected instead of stopping the parse, so one run can report several. Every
// section name is kept, which lets the tests see a section too many.
struct CIniText {
    std::vector<std::string> sections;
    std::map<std::string, std::string> values;  // of the last section
    std::vector<std::string> problems;
};

// A strict reading: what the program would accept, and nothing sloppy.
CIniText ParseStrict(const std::string& bytes) {
    CIniText ini;
    size_t start = 0;
    size_t lineNo = 0;
    while (start < bytes.size()) {
        ++lineNo;
        const size_t lf = bytes.find('\n', start);
        const std::string where = "line " + std::to_string(lineNo);
        // The last line needs its CR LF too. Testing lf == start first also keeps lf - 1 from
        // going below zero. The parse stops here, because the line borders can no longer be relied
        // on.
        if (lf == std::string::npos || lf == start || bytes[lf - 1] != '\r') {
            ini.problems.push_back(where + " does not end in CR LF");
            break;
        }
        // For a first line "; a" the LF is at 4, so 4 - 1 - 0 = 3 characters are taken and the
        // next line starts at 5.
        const std::string line = bytes.substr(start, lf - 1 - start);
        start = lf + 1;
        if (lineNo == 1 && (line.empty() || line[0] != ';')) {
            ini.problems.push_back("first line is not a comment");
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            ini.sections.push_back(line.substr(1, line.size() - 2));
            // Repeated keys are therefore looked for within one section only.
            ini.values.clear();
            continue;
        }
        // The first equals sign divides the line: a=b=c has the key a and the value b=c.
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            ini.problems.push_back(where + " is not a key=value line");
            continue;
        }
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        // The test for an empty value must come first, as front and back need at least one
        // character. A value of 258 bytes still passes, one of 259 is reported.
        if (value.empty() || value.front() == ' ' || value.back() == ' ' || value.size() > 258 ||
            value.front() == '"') {
            ini.problems.push_back(where + " has a value the reader would change");
        }
        // The bytes must be unsigned: where plain char is signed, accented letters from 0x80 up
        // would be negative and count as below 0x20. A tab or a stray CR inside the line is
        // reported as well.
        for (unsigned char c : line) {
            // Control characters, and the five bytes code page 1252 leaves undefined.
            if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 ||
                c == 0x9D) {
                ini.problems.push_back(where + " holds a byte outside code page 1252 text");
            }
        }
        if (!ini.values.emplace(key, value).second) {
            ini.problems.push_back(where + " repeats key " + key);
        }
    }
    return ini;
}

// Turns each problem into a test failure under the file's name. The checks are non-fatal because
// gtest's fatal ones cannot be used in a function that returns a value.
CIniText LoadCatalogFile(const std::string& name) {
    const std::string bytes = ReadFile(kDataDir + "/catalog/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    CIniText ini = ParseStrict(bytes);
    for (const std::string& problem : ini.problems) {
        ADD_FAILURE() << name << ": " << problem;
    }
    return ini;
}

// The file without a language, and its German file.
const char* const kLanguages[] = {"", "de"};

std::string FileNameIn(const std::string& name, const std::string& language) {
    return language.empty() ? name + ".ini" : name + "." + language + ".ini";
}

// Every code of the generator's table has its text, cause and remedy in each
// language, and the class files name no other code.
TEST(CatalogData, ClassFilesExplainExactlyTheGeneratorsMessages) {
    std::map<unsigned, std::set<unsigned>> expected;
    for (const CCatalogMessage& m : SampleCatalogMessages()) {
        expected[m.eventCode >> 10].insert(m.eventCode & 0x3FF);
    }
    for (const std::string language : kLanguages) {
        size_t total = 0;
        for (unsigned eventClass = 0; eventClass < 4; ++eventClass) {
            const std::string name = FileNameIn("Class" + std::to_string(eventClass), language);
            const CIniText ini = LoadCatalogFile(name);
            ASSERT_EQ(ini.sections,
                      std::vector<std::string>{"EventClass" + std::to_string(eventClass)})
                << name;
            std::map<std::string, std::set<unsigned>> numbers;  // by key prefix
            for (const auto& [key, value] : ini.values) {
                const size_t digits = key.find_first_of("0123456789");
                ASSERT_NE(digits, std::string::npos) << name << ": " << key;
                const std::string prefix = key.substr(0, digits);
                const std::string number = key.substr(digits);
                ASSERT_TRUE(prefix == "msg" || prefix == "cause" || prefix == "remedy")
                    << name << ": " << key;
                ASSERT_TRUE(number.find_first_not_of("0123456789") == std::string::npos &&
                            (number == "0" || number[0] != '0'))
                    << name << ": " << key;
                numbers[prefix].insert(static_cast<unsigned>(std::stoul(number)));
            }
            for (const char* prefix : {"msg", "cause", "remedy"}) {
                EXPECT_EQ(numbers[prefix], expected[eventClass]) << name << ": " << prefix;
            }
            // Some numbers inside the range stay undefined on purpose.
            EXPECT_LT(numbers["msg"].size(), *numbers["msg"].rbegin() + 1) << name;
            total += numbers["msg"].size();
        }
        EXPECT_EQ(total, SampleCatalogMessages().size()) << language;
    }
}

// A German file that repeats the English text of a message was copied and
// never translated.
TEST(CatalogData, GermanTextsAreTranslations) {
    for (unsigned eventClass = 0; eventClass < 4; ++eventClass) {
        const std::string name = "Class" + std::to_string(eventClass);
        const CIniText english = LoadCatalogFile(FileNameIn(name, ""));
        const CIniText german = LoadCatalogFile(FileNameIn(name, "de"));
        for (const auto& [key, value] : english.values) {
            const auto translated = german.values.find(key);
            ASSERT_NE(translated, german.values.end()) << name << ": " << key;
            EXPECT_NE(translated->second, value) << name << ": " << key;
        }
    }
}

TEST(CatalogData, TaskListIsContiguousAndSurvivesThePrefixStrip) {
    for (const std::string language : kLanguages) {
        const std::string name = FileNameIn("ClassId", language);
        const CIniText ini = LoadCatalogFile(name);
        ASSERT_EQ(ini.sections, std::vector<std::string>{"TaskId"}) << name;
        ASSERT_EQ(ini.values.size(), size_t{Task::kCount}) << name;
        size_t prefixed = 0;
        for (unsigned id = 0; id < Task::kCount; ++id) {
            const auto it = ini.values.find("task" + std::to_string(id));
            ASSERT_NE(it, ini.values.end()) << name << ": task" << id;
            const std::string& value = it->second;
            const size_t kept = value.find_first_not_of("id");
            // The loader strips leading i and d; a name made only of them would
            // end the list early, and a name must still start in upper case.
            ASSERT_NE(kept, std::string::npos) << value;
            EXPECT_TRUE(value[kept] >= 'A' && value[kept] <= 'Z') << value;
            prefixed += kept > 0;
        }
        EXPECT_EQ(prefixed > 0, language.empty()) << name;
    }
}

// What the program itself makes of the files: nothing for catalog check to
// report in either language, and the German letters arrive as the letters
// they are.
TEST(CatalogData, ReadByTheProgramInBothLanguages) {
    const CSearchPath files(kDataDir + "/catalog");
    for (const std::string language : kLanguages) {
        const CCatalogCheck check = CheckCatalog({files, language, std::nullopt, std::nullopt});
        for (const CCatalogFinding& finding : check.findings) {
            ADD_FAILURE() << finding.file << ":" << finding.line << ": "
                          << CatalogFindingText(finding);
        }
        EXPECT_EQ(check.filesRead, language.empty() ? 5u : 10u);
        EXPECT_EQ(check.codesChecked, SampleCatalogMessages().size());
    }
    CEventTextCatalog catalog(files);
    ASSERT_TRUE(catalog.SetLanguage("de"));
    catalog.LoadTaskList();
    const CEventTextSnapshot german = catalog.TakeSnapshot();
    EXPECT_EQ(Cp1252ToUtf8(german.GetEventText(0x0006)),
              "Konfiguration von allen Baugruppen \u00fcbernommen");
    EXPECT_EQ(Cp1252ToUtf8(german.GetEventText(0x000A)),
              "Zykluszeit 5000 \u00b5s \u00fcberschritten");
    EXPECT_EQ(Cp1252ToUtf8(german.GetRemedy(0x0800)),
              "Feldverdrahtung des Kanals unter Adresse pr\u00fcfen (Klemmen, Stecker, Sensor) und "
              "die Schleife messen.");
    EXPECT_EQ(Cp1252ToUtf8(german.GetTaskName(Task::kIoBusScan)), "E/A-Bus-Abtastung");
    // Every code explained in both languages, as a refresh sees it.
    CEventTextCatalog english(files);
    const CEventTextSnapshot texts = english.TakeSnapshot();
    for (const CCatalogMessage& m : SampleCatalogMessages()) {
        for (const CEventTextSnapshot* snapshot : {&texts, &german}) {
            EXPECT_NE(snapshot->GetEventText(m.eventCode), kMsgNotDefined) << m.eventCode;
            EXPECT_FALSE(snapshot->GetCause(m.eventCode).empty()) << m.eventCode;
            EXPECT_FALSE(snapshot->GetRemedy(m.eventCode).empty()) << m.eventCode;
        }
        EXPECT_NE(texts.GetCause(m.eventCode), german.GetCause(m.eventCode)) << m.eventCode;
    }
}

// Parsed directly, since LoadCatalogFile looks only in the catalogue directory. A missing file
// yields no problems but fails on the section list. The key is counted before at is called, which
// would throw without it.
TEST(CatalogData, DeploymentExampleHoldsOnlyAPlaceholder) {
    const CIniText ini = ParseStrict(ReadFile(kDataDir + "/deployment.ini.example"));
    EXPECT_TRUE(ini.problems.empty());
    ASSERT_EQ(ini.sections, std::vector<std::string>{"FTP"});
    ASSERT_EQ(ini.values.count("DefaultPassword"), 1u);
    EXPECT_EQ(ini.values.at("DefaultPassword"), "0000000");
}

}  // namespace
