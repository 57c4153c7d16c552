#include "core/config/event_text_catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/catalog_files.h"
#include "temp_dir.h"

namespace {

TEST(EventTextKey, CodeGivesFileSectionAndKey) {
    struct CCase {
        unsigned code;
        const char *fileName, *section, *key;
    };
    const CCase cases[] = {
        {0x0C05, "Class3.ini", "EventClass3", "msg5"},
        {0x1405, "Class1.ini", "EventClass1", "msg5"},  // bits 12 to 15 are the priority
        {0x03FF, "Class0.ini", "EventClass0", "msg1023"},
        {0x0000, "Class0.ini", "EventClass0", "msg0"},
        {0xFFFF, "Class3.ini", "EventClass3", "msg1023"},
        {0x10800, "Class2.ini", "EventClass2", "msg0"},
    };
    for (const CCase& c : cases) {
        const CEventTextKey key = EventTextKeyOf(c.code);
        EXPECT_EQ(key.fileName, c.fileName) << std::hex << c.code;
        EXPECT_EQ(key.section, c.section) << std::hex << c.code;
        EXPECT_EQ(key.key, c.key) << std::hex << c.code;
    }
}

class EventTextCatalog : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(m_dir.File("Class0.ini"),
                   "[EventClass0]\r\nmsg0=Power on\r\nmsg1023=Last of class 0\r\nmsg7=\r\n"
                   "msg8=\"  quoted  \"\r\nmsg9=" +
                       std::string(300, 'x') + "\r\n");
        WriteBytes(m_dir.File("Class1.ini"), "[EventClass1]\r\nmsg5=Module missing\r\n");
        // Class 2 has no file; class 3 has its texts in a section of another name.
        WriteBytes(m_dir.File("Class3.ini"),
                   "[EventClass2]\r\nmsg5=wrong section\r\n[eventclass3]\r\nMSG5=Link down\r\n");
    }
    CEventTextCatalog Catalog() const { return CEventTextCatalog(m_dir.Str()); }

    CTempDir m_dir;
};

TEST_F(EventTextCatalog, GetEventText) {
    const CEventTextCatalog catalog = Catalog();
    EXPECT_EQ(catalog.GetEventText(0x0C05, kMsgNotDefined), "Link down");
    EXPECT_EQ(catalog.GetEventText(0x1405, kMsgNotDefined), "Module missing");
    EXPECT_EQ(catalog.GetEventText(0x03FF, kMsgNotDefined), "Last of class 0");
    EXPECT_EQ(catalog.GetEventText(0x0007, kMsgNotDefined), "");
    EXPECT_EQ(catalog.GetEventText(0x0008, kMsgNotDefined), "  quoted  ");
    EXPECT_EQ(catalog.GetEventText(0x0009, kMsgNotDefined), std::string(258, 'x'));
    EXPECT_EQ(catalog.GetEventText(0x0001, kFieldMsgNotDefined), kFieldMsgNotDefined);
    EXPECT_EQ(catalog.GetEventText(0x0805, kMsgNotDefined), kMsgNotDefined);  // no file
}

TEST_F(EventTextCatalog, EveryLookupReadsTheFileAgain) {
    const CEventTextCatalog catalog = Catalog();
    EXPECT_EQ(catalog.GetEventText(0x0405, kMsgNotDefined), "Module missing");
    WriteBytes(m_dir.File("Class1.ini"), "[EventClass1]\r\nmsg5=Module pulled\r\n");
    EXPECT_EQ(catalog.GetEventText(0x0405, kMsgNotDefined), "Module pulled");
}

TEST_F(EventTextCatalog, SnapshotGivesWhatTheLookupGives) {
    const CEventTextCatalog catalog = Catalog();
    const CEventTextSnapshot snapshot = catalog.TakeSnapshot();
    for (unsigned code = 0; code < 0x1000; ++code) {
        ASSERT_EQ(snapshot.GetEventText(code), catalog.GetEventText(code, kMsgNotDefined))
            << std::hex << code;
        // Asked again, or with priority bits, the same text.
        ASSERT_EQ(snapshot.GetEventText(code | 0xB000), catalog.GetEventText(code, kMsgNotDefined))
            << std::hex << code;
    }
}

TEST_F(EventTextCatalog, EditedClassFileShowsInTheNextSnapshotOnly) {
    const CEventTextCatalog catalog = Catalog();
    const CEventTextSnapshot before = catalog.TakeSnapshot();
    WriteBytes(m_dir.File("Class1.ini"), "[EventClass1]\r\nmsg5=Module pulled\r\n");
    WriteBytes(m_dir.File("Class2.ini"), "[EventClass2]\r\nmsg5=New text\r\n");
    EXPECT_EQ(before.GetEventText(0x0405), "Module missing");
    EXPECT_EQ(before.GetEventText(0x0805), kMsgNotDefined);
    const CEventTextSnapshot after = catalog.TakeSnapshot();
    EXPECT_EQ(after.GetEventText(0x0405), "Module pulled");
    EXPECT_EQ(after.GetEventText(0x0805), "New text");
}

struct CTaskCase {
    const char* what;
    const char* file;  // nullptr: no "ClassId.ini"
    std::vector<std::string> list;
};

const CTaskCase kTaskCases[] = {
    {"two names", "[TaskId]\r\ntask0=Scan\r\ntask1=Ftp\r\n", {"Scan", "Ftp", kNotAvailableText}},
    {"no file", nullptr, {kNotAvailableText}},
    {"task0 missing", "[TaskId]\r\ntask1=Ftp\r\n", {kNotAvailableText}},
    {"task0 empty", "[TaskId]\r\ntask0=\r\ntask1=Ftp\r\n", {kNotAvailableText}},
    {"gap ends the list", "[TaskId]\r\ntask0=A\r\ntask2=C\r\n", {"A", kNotAvailableText}},
    {"leading i and d removed",
     "[TaskId]\r\ntask0=id Name\r\ntask1=Idle\r\ntask2=idle\r\ntask3=ddiIx\r\n",
     {" Name", "Idle", "le", "Ix", kNotAvailableText}},
    // A value of only "i" and "d" gives an empty entry, which closes the list.
    {"only i and d first", "[TaskId]\r\ntask0=id\r\ntask1=B\r\n", {"", kNotAvailableText}},
    {"only i and d in the middle",
     "[TaskId]\r\ntask0=A\r\ntask1=didi\r\ntask2=C\r\n",
     {"A", "", kNotAvailableText}},
    {"only i and d last",
     "[TaskId]\r\ntask0=A\r\ntask1=B\r\ntask2=i\r\n",
     {"A", "B", "", kNotAvailableText}},
    {"only i and d, blanks and quotes around",
     "[TaskId]\r\ntask0=A\r\ntask1=  \"dd\"  \r\ntask2=C\r\n",
     {"A", "", kNotAvailableText}},
    {"upper-case I and D are letters of the name",
     "[TaskId]\r\ntask0=ID\r\ntask1=iD\r\ntask2=\"di \"\r\n",
     {"ID", "D", " ", kNotAvailableText}},
    {"case of section and keys", "[taskid]\r\nTASK0=A\r\n", {"A", kNotAvailableText}},
};

TEST(EventTextCatalogTasks, LoadTaskList) {
    for (const CTaskCase& c : kTaskCases) {
        CTempDir dir;
        if (c.file != nullptr) {
            WriteBytes(dir.File("ClassId.ini"), c.file);
        }
        CEventTextCatalog catalog(dir.Str());
        catalog.LoadTaskList();
        EXPECT_EQ(catalog.GetTaskList(), c.list) << c.what;
        catalog.LoadTaskList();  // loading again starts afresh
        EXPECT_EQ(catalog.GetTaskList(), c.list) << c.what;
    }
}

TEST(EventTextCatalogTasks, GetTaskName) {
    CTempDir dir;
    WriteBytes(dir.File("ClassId.ini"), "[TaskId]\r\ntask0=Scan\r\ntask1=Ftp\r\n");
    CEventTextCatalog catalog(dir.Str());
    EXPECT_EQ(catalog.GetTaskName(0), kNotAvailableText);  // before the list is loaded
    EXPECT_EQ(catalog.GetTaskName(1), kUnknownTask);
    catalog.LoadTaskList();
    const CEventTextSnapshot snapshot = catalog.TakeSnapshot();
    const std::string expected[] = {"Scan", "Ftp", kNotAvailableText, kUnknownTask};
    for (uint8_t id = 0; id < 4; ++id) {
        EXPECT_EQ(catalog.GetTaskName(id), expected[id]) << int{id};
        EXPECT_EQ(snapshot.GetTaskName(id), expected[id]) << int{id};
    }
    EXPECT_EQ(catalog.GetTaskName(255), kUnknownTask);
    EXPECT_EQ(snapshot.GetTaskName(255), kUnknownTask);
}

// A catalogue file too large to be one reads as a missing file: the default texts.
TEST(EventTextCatalogFiles, OverTheSizeLimitGiveTheDefaultTexts) {
    const auto paddedTo = [](std::string text, size_t size) {
        text += ';';
        text.resize(size - 2, 'x');
        return text + "\r\n";
    };
    for (const size_t size : {kIniMaxFileSize, kIniMaxFileSize + 1}) {
        SCOPED_TRACE(size);
        const bool read = size <= kIniMaxFileSize;
        CTempDir dir;
        WriteBytes(dir.File("ClassId.ini"), paddedTo("[TaskId]\r\ntask0=Scan\r\n", size));
        WriteBytes(dir.File("Class1.ini"),
                   paddedTo("[EventClass1]\r\nmsg7=Module missing\r\n", size));
        CEventTextCatalog catalog(dir.Str());
        catalog.LoadTaskList();
        const std::vector<std::string> tasks =
            read ? std::vector<std::string>{"Scan", kNotAvailableText}
                 : std::vector<std::string>{kNotAvailableText};
        EXPECT_EQ(catalog.GetTaskList(), tasks);
        EXPECT_EQ(catalog.GetEventText(0x0407, kFieldMsgNotDefined),
                  read ? "Module missing" : kFieldMsgNotDefined);
        EXPECT_EQ(catalog.TakeSnapshot().GetEventText(0x0407),
                  read ? "Module missing" : kMsgNotDefined);
        // A front end can tell its user which files were not read.
        const std::vector<std::string> oversized =
            read ? std::vector<std::string>{}
                 : std::vector<std::string>{dir.File("ClassId.ini"), dir.File("Class1.ini")};
        EXPECT_EQ(OversizedCatalogFiles(CSearchPath(dir.Str())), oversized);
    }
}

TEST(EventTextCatalogTasks, IdsAfterAnEmptyEntry) {
    CTempDir dir;
    WriteBytes(dir.File("ClassId.ini"), "[TaskId]\r\ntask0=Scan\r\ntask1=idid\r\ntask2=Ftp\r\n");
    CEventTextCatalog catalog(dir.Str());
    catalog.LoadTaskList();
    const CEventTextSnapshot snapshot = catalog.TakeSnapshot();
    const std::string expected[] = {"Scan", "", kNotAvailableText, kUnknownTask};
    for (uint8_t id = 0; id < 4; ++id) {
        EXPECT_EQ(catalog.GetTaskName(id), expected[id]) << int{id};
        EXPECT_EQ(snapshot.GetTaskName(id), expected[id]) << int{id};
    }
}

}  // namespace
