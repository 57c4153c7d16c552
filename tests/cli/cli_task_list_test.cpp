// Task names in the rows quellon-cli writes, for catalogues whose task list
// ends with an empty name (a value of only "i" and "d"): that id gets the
// empty name, the next "<< not available >>", the ones after "unknown".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "event_file_builder.h"
#include "process.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTaskIds = 5;

class CliTaskList : public ::testing::Test {
  protected:
    void SetUp() override {
        m_program = m_dir.File("quellon-cli");
        fs::copy_file(QUELLON_CLI_PATH, m_program);
        // One event of each task id 0 to 4, oldest first.
        CEventFileBuilder file;
        for (int id = 0; id < kTaskIds; ++id) {
            CRecordSpec record;
            record.taskId = static_cast<uint8_t>(id);
            record.second = static_cast<uint8_t>(id);
            file.Record(record);
        }
        m_eventFile = m_dir.File("events.bin");
        WriteBytes(m_eventFile, file.Empty(1).Bytes());
    }

    // The rows "Id;Name;Text" of a CSV export, oldest first, without the text
    // (always "msg not defined": no class files), which keeps an empty name's
    // separator in the line.
    std::vector<std::string> IdNameRows(const std::string& taskFile,
                                        std::vector<std::string> filter = {}) {
        WriteBytes(m_dir.File("ClassId.ini"), taskFile);
        std::vector<std::string> args = {m_program, "export",    m_eventFile,   "--csv",
                                         "-",       "--columns", "Id,Name,Text"};
        args.insert(args.end(), filter.begin(), filter.end());
        const CProcessResult result = RunProcess(args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> rows;
        std::string rest = result.out.substr(result.out.find("Id;Name;Text\r\n") + 14);
        for (size_t end; (end = rest.find("\r\n")) != std::string::npos; rest.erase(0, end + 2)) {
            std::string row = rest.substr(0, end);
            const std::string text = ";msg not defined";
            if (row.ends_with(text)) {
                row.resize(row.size() - text.size());
            } else {
                ADD_FAILURE() << row;
            }
            rows.insert(rows.begin(), row);
        }
        return rows;
    }

    CTempDir m_dir;
    std::string m_program, m_eventFile;
};

TEST_F(CliTaskList, AnEmptyNameTakesItsIdAndClosesTheList) {
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> rows;
    } cases[] = {
        {"first",
         "[TaskId]\r\ntask0=id\r\ntask1=Scan\r\n",
         {"0x00;", "0x01;<< not available >>", "0x02;unknown", "0x03;unknown", "0x04;unknown"}},
        {"in the middle",
         "[TaskId]\r\ntask0=Scan\r\ntask1=didi\r\ntask2=Ftp\r\n",
         {"0x00;Scan", "0x01;", "0x02;<< not available >>", "0x03;unknown", "0x04;unknown"}},
        {"last of the file",
         "[TaskId]\r\ntask0=Scan\r\ntask1=Ftp\r\ntask2=idle\r\ntask3=i\r\n",
         {"0x00;Scan", "0x01;Ftp", "0x02;le", "0x03;", "0x04;<< not available >>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IdNameRows(c.file), c.rows);
    }
}

// The task filter counts the empty entry as one of the list's items.
TEST_F(CliTaskList, TaskFilterAfterAnEmptyName) {
    const std::string file = "[TaskId]\r\ntask0=Scan\r\ntask1=didi\r\ntask2=Ftp\r\n";
    EXPECT_EQ(IdNameRows(file, {"--task", "1"}), (std::vector<std::string>{"0x01;"}));
    EXPECT_EQ(IdNameRows(file, {"--task", "2"}),
              (std::vector<std::string>{"0x02;<< not available >>"}));
    // Past the list's three items: its last one.
    EXPECT_EQ(IdNameRows(file, {"--task", "4"}),
              (std::vector<std::string>{"0x02;<< not available >>"}));
}

}  // namespace
