// The bundled catalogue files keep the form the program reads (code page
// 1252 text, CR LF, one section) and stay in step with the generator's table
// of defined messages and tasks.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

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

TEST(CatalogData, ClassFilesDefineExactlyTheGeneratorsMessages) {
    std::map<unsigned, std::set<unsigned>> expected;
    for (const CCatalogMessage& m : SampleCatalogMessages()) {
        // The upper bits of the code choose the class file and the low ten bits the message
        // number: 0x407 gives class 1, message 7.
        expected[m.eventCode >> 10].insert(m.eventCode & 0x3FF);
    }
    size_t total = 0;
    for (unsigned eventClass = 0; eventClass < 4; ++eventClass) {
        const std::string name = "Class" + std::to_string(eventClass) + ".ini";
        const CIniText ini = LoadCatalogFile(name);
        ASSERT_EQ(ini.sections, std::vector<std::string>{"EventClass" + std::to_string(eventClass)})
            << name;
        // Held as a set so that its size can be compared with the highest number plus one: {0, 1,
        // 3} has a gap, since 3 < 4, while {0, 1, 2} has none and would fail.
        std::set<unsigned> numbers;
        for (const auto& [key, value] : ini.values) {
            ASSERT_EQ(key.rfind("msg", 0), 0u) << name << ": " << key;
            const std::string digits = key.substr(3);
            // Leading zeros are refused because msg7 and msg07 would be two different keys for the
            // same number.
            ASSERT_TRUE(!digits.empty() &&
                        digits.find_first_not_of("0123456789") == std::string::npos &&
                        (digits == "0" || digits[0] != '0'))
                << name << ": " << key;
            numbers.insert(static_cast<unsigned>(std::stoul(digits)));
        }
        EXPECT_EQ(numbers, expected[eventClass]) << name;
        // Some numbers inside the range stay undefined on purpose.
        EXPECT_LT(numbers.size(), *numbers.rbegin() + 1) << name;
        total += numbers.size();
    }
    // The sets above hide duplicates, so this total also catches a message listed twice in the
    // table, or one whose class is above 3.
    EXPECT_EQ(total, SampleCatalogMessages().size());
}

TEST(CatalogData, TaskListIsContiguousAndSurvivesThePrefixStrip) {
    const CIniText ini = LoadCatalogFile("ClassId.ini");
    ASSERT_EQ(ini.sections, std::vector<std::string>{"TaskId"});
    // The right number of entries, together with every id from 0 up being found below, rules out
    // both gaps and extra keys.
    ASSERT_EQ(ini.values.size(), size_t{Task::kCount});
    size_t prefixed = 0;
    for (unsigned id = 0; id < Task::kCount; ++id) {
        const auto it = ini.values.find("task" + std::to_string(id));
        ASSERT_NE(it, ini.values.end()) << "task" << id;
        const std::string& value = it->second;
        // This skips any run of the letters i and d, not just the prefix id: idIoScan gives 2 and
        // Ethernet gives 0. A name like diagnose would also give 2 and then fail on its lower-case
        // a.
        const size_t kept = value.find_first_not_of("id");
        // The loader strips leading i and d; a name made only of them would
        // end the list early, and a name must still start in upper case.
        ASSERT_NE(kept, std::string::npos) << value;
        EXPECT_TRUE(value[kept] >= 'A' && value[kept] <= 'Z') << value;
        prefixed += kept > 0;
    }
    // At least one name must have something to strip, or the list would not exercise the stripping
    // at all.
    EXPECT_GT(prefixed, 0u);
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
