/*
 * Writes small catalogues into temporary directories and asks them for texts by event code and
 * task id. A code is split into file, section and key; a lookup through the catalogue opens the
 * file afresh, while a snapshot keeps the texts as they stood when it was taken, and some tests
 * hold the two against each other over the whole range of codes. Task names work differently:
 * LoadTaskList has to run before they are asked for, and the snapshots compared with them are
 * taken after it. The later tests lay a language's files over those without one, in one directory
 * and along a search path.
 */
#include "core/config/event_text_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/catalog_files.h"
#include "core/config/path.h"
#include "temp_dir.h"

namespace {

// The low ten bits are the number of the key and the next two the class: 0x0C05 is 3 times 0x400
// plus 5, so class 3 and msg5.
TEST(EventTextKey, CodeGivesFileSectionAndKey) {
    struct CCase {
        unsigned code;
        const char *fileName, *section, *key;
    };
    // The last row shows that bits above 15 are dropped too: 0x10800 leaves 0x800, which is class
    // 2 with number 0.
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
        // Besides two plain texts, the values that a reader could treat differently: an empty one,
        // one whose blanks are held by quotes, and one longer than a value may be.
        WriteBytes(m_dir.File("Class0.ini"),
                   "[EventClass0]\r\nmsg0=Power on\r\nmsg1023=Last of class 0\r\nmsg7=\r\n"
                   "msg8=\"  quoted  \"\r\nmsg9=" +
                       std::string(300, 'x') + "\r\n");
        WriteBytes(m_dir.File("Class1.ini"), "[EventClass1]\r\nmsg5=Module missing\r\n");
        // Class 2 has no file; class 3 has its texts in a section of another name.
        WriteBytes(m_dir.File("Class3.ini"),
                   "[EventClass2]\r\nmsg5=wrong section\r\n[eventclass3]\r\nMSG5=Link down\r\n");
    }
    // Every call makes a new catalogue on the same directory, so nothing loaded by one carries
    // over to the next.
    CEventTextCatalog Catalog() const { return CEventTextCatalog(m_dir.Str()); }

    // Has to outlive the catalogues of a test, since their lookups go back to the files in it.
    CTempDir m_dir;
};

TEST_F(EventTextCatalog, GetEventText) {
    const CEventTextCatalog catalog = Catalog();
    // The file has a msg5 under [EventClass2] first; the lookup passes it over and finds MSG5
    // under [eventclass3], without regard to case.
    EXPECT_EQ(catalog.GetEventText(0x0C05, kMsgNotDefined), "Link down");
    EXPECT_EQ(catalog.GetEventText(0x1405, kMsgNotDefined), "Module missing");
    EXPECT_EQ(catalog.GetEventText(0x03FF, kMsgNotDefined), "Last of class 0");
    // A key that is there with an empty value gives the empty text; the default is for keys that
    // are not there.
    EXPECT_EQ(catalog.GetEventText(0x0007, kMsgNotDefined), "");
    EXPECT_EQ(catalog.GetEventText(0x0008, kMsgNotDefined), "  quoted  ");
    // 300 characters stand in the file and 258 come back.
    EXPECT_EQ(catalog.GetEventText(0x0009, kMsgNotDefined), std::string(258, 'x'));
    // The default comes from the caller and is handed back as given, so a missing text can look
    // different from one place to another.
    EXPECT_EQ(catalog.GetEventText(0x0001, kFieldMsgNotDefined), kFieldMsgNotDefined);
    EXPECT_EQ(catalog.GetEventText(0x0805, kMsgNotDefined), kMsgNotDefined);  // no file
}

TEST_F(EventTextCatalog, EveryLookupReadsTheFileAgain) {
    // One catalogue object serves both lookups, so a text kept from the first would show in the
    // second.
    const CEventTextCatalog catalog = Catalog();
    EXPECT_EQ(catalog.GetEventText(0x0405, kMsgNotDefined), "Module missing");
    WriteBytes(m_dir.File("Class1.ini"), "[EventClass1]\r\nmsg5=Module pulled\r\n");
    EXPECT_EQ(catalog.GetEventText(0x0405, kMsgNotDefined), "Module pulled");
}

TEST_F(EventTextCatalog, SnapshotGivesWhatTheLookupGives) {
    const CEventTextCatalog catalog = Catalog();
    const CEventTextSnapshot snapshot = catalog.TakeSnapshot();
    // 0x1000 codes are four classes of 1024 numbers, so the comparison takes in the missing file
    // of class 2 as well as the empty, quoted and cut values.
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
    // Asked for the first time after the files have changed, so the snapshot must have taken the
    // texts when it was made and not on the first question.
    EXPECT_EQ(before.GetEventText(0x0405), "Module missing");
    // Class2.ini did not exist when this snapshot was taken, and its absence is kept just as a
    // text would be.
    EXPECT_EQ(before.GetEventText(0x0805), kMsgNotDefined);
    const CEventTextSnapshot after = catalog.TakeSnapshot();
    EXPECT_EQ(after.GetEventText(0x0405), "Module pulled");
    EXPECT_EQ(after.GetEventText(0x0805), "New text");
}

// A ClassId.ini and the list that must come of it. Every expected list ends with
// kNotAvailableText, the entry that closes it.
struct CTaskCase {
    const char* what;
    const char* file;  // nullptr: no "ClassId.ini"
    std::vector<std::string> list;
};

// Names are taken from task0 upwards until a number is missing or its value is empty. Lower-case
// "i" and "d" are then stripped from the front as long as they come, so "ddiIx" gives "Ix" and
// "idle" gives "le". A value that is empty in the file adds no entry, whereas one emptied by the
// stripping adds "" before the list closes.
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
        // A directory for each case, so that the case without a file does not find the one of the
        // case before.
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
    // An unloaded list already holds its closing entry, so id 0 gives that text and id 1 lies
    // beyond the end.
    EXPECT_EQ(catalog.GetTaskName(0), kNotAvailableText);  // before the list is loaded
    EXPECT_EQ(catalog.GetTaskName(1), kUnknownTask);
    catalog.LoadTaskList();
    // Taken after the load, so that it carries the loaded names.
    const CEventTextSnapshot snapshot = catalog.TakeSnapshot();
    // Two names, then the closing entry at id 2; from id 3 on the task is unknown.
    const std::string expected[] = {"Scan", "Ftp", kNotAvailableText, kUnknownTask};
    for (uint8_t id = 0; id < 4; ++id) {
        // The cast to int makes the message show a number, where a uint8_t would be printed as a
        // character.
        EXPECT_EQ(catalog.GetTaskName(id), expected[id]) << int{id};
        EXPECT_EQ(snapshot.GetTaskName(id), expected[id]) << int{id};
    }
    EXPECT_EQ(catalog.GetTaskName(255), kUnknownTask);
    EXPECT_EQ(snapshot.GetTaskName(255), kUnknownTask);
}

// A catalogue file too large to be one reads as a missing file: the default texts.
TEST(EventTextCatalogFiles, OverTheSizeLimitGiveTheDefaultTexts) {
    // Fills the text up to exactly size bytes with one comment line, which adds no key: the last
    // two bytes are kept for the line end. The text must be shorter than size, or resize would cut
    // it.
    const auto paddedTo = [](std::string text, size_t size) {
        text += ';';
        text.resize(size - 2, 'x');
        return text + "\r\n";
    };
    // The limit itself is still read; one byte more is not.
    for (const size_t size : {kIniMaxFileSize, kIniMaxFileSize + 1}) {
        SCOPED_TRACE(size);
        const bool read = size <= kIniMaxFileSize;
        CTempDir dir;
        WriteBytes(dir.File("ClassId.ini"), paddedTo("[TaskId]\r\ntask0=Scan\r\n", size));
        WriteBytes(dir.File("Class1.ini"),
                   paddedTo("[EventClass1]\r\nmsg7=Module missing\r\n", size));
        CEventTextCatalog catalog(dir.Str());
        catalog.LoadTaskList();
        // An oversized ClassId.ini gives the same list as a missing one, just the closing entry.
        const std::vector<std::string> tasks =
            read ? std::vector<std::string>{"Scan", kNotAvailableText}
                 : std::vector<std::string>{kNotAvailableText};
        EXPECT_EQ(catalog.GetTaskList(), tasks);
        EXPECT_EQ(catalog.GetEventText(0x0407, kFieldMsgNotDefined),
                  read ? "Module missing" : kFieldMsgNotDefined);
        // A snapshot takes no default from the caller and answers with kMsgNotDefined, where the
        // lookup above gives back the text passed to it.
        EXPECT_EQ(catalog.TakeSnapshot().GetEventText(0x0407),
                  read ? "Module missing" : kMsgNotDefined);
        // A front end can tell its user which files were not read.
        const std::vector<std::string> oversized =
            read ? std::vector<std::string>{}
                 : std::vector<std::string>{dir.File("ClassId.ini"), dir.File("Class1.ini")};
        // The paths are whole and in the order ClassId.ini, then the class files; missing files
        // are not listed.
        EXPECT_EQ(OversizedCatalogFiles(CSearchPath(dir.Str())), oversized);
    }
}

TEST(EventTextCatalogTasks, IdsAfterAnEmptyEntry) {
    CTempDir dir;
    // "idid" is stripped to nothing, so the list closes after it and Ftp is never reached: id 1
    // gives the empty name, id 2 the closing entry, id 3 the unknown task.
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

// Causes and remedies: the snapshot gives for every code what a lookup of
// its key gives (the reader's rules: first section and key of a name, any
// letter case, quotes, the cut), an empty value as none.
TEST(EventTextExplanations, SnapshotGivesWhatALookupOfTheKeyGives) {
    CTempDir dir;
    // Each oddity has its own number, so that a wrong answer points to one rule: 1 for repeats,
    // case and quotes, 2 for an empty value, 3 for a repeated section, 4 for another section, 5
    // for a leading zero.
    WriteBytes(dir.File("Class0.ini"),
               "[EventClass0]\r\nmsg1=Power on\r\ncause1=Mains switched on\r\n"
               "REMEDY1=  \"  Nothing  \"  \r\ncause2=\r\nremedy2=only a remedy\r\n"
               "cause05=never asked\r\ncause1=second one\r\n[eventclass0]\r\n"
               "cause3=repeated section\r\n[Other]\r\ncause4=other section\r\n");
    WriteBytes(dir.File("Class3.ini"), "cause5=before any section\r\n[EventClass3]\r\ncause1023=" +
                                           std::string(300, 'x') + "\r\nremedy1023='quoted'\r\n");
    const CEventTextCatalog catalog(dir.Str());
    const CEventTextSnapshot snapshot = catalog.TakeSnapshot();
    for (unsigned code = 0; code < 0x1000; ++code) {
        const CEventTextKey key = EventTextKeyOf(code);
        // Reads the file directly as the measure for the snapshot, so both must follow the same
        // rules.
        const CIniFile file(dir.Str(), key.fileName);
        // Drops "msg" and keeps the number: code 0xFFF has the key "msg1023", which leaves "1023"
        // for cause and remedy.
        const std::string number = key.key.substr(3);
        // The empty default makes a missing key and an empty value look alike, which is how the
        // snapshot answers.
        ASSERT_EQ(snapshot.GetCause(code), file.ReadString(key.section, "cause" + number, ""))
            << std::hex << code;
        // Priority bits are added here to show that they do not matter for explanations either.
        ASSERT_EQ(snapshot.GetRemedy(code | 0xE000),
                  file.ReadString(key.section, "remedy" + number, ""))
            << std::hex << code;
    }
    // The values are also spelled out, because the loop would pass if reader and snapshot were
    // wrong in the same way. Here the first cause1 wins over "second one".
    EXPECT_EQ(snapshot.GetCause(0x001), "Mains switched on");
    EXPECT_EQ(snapshot.GetRemedy(0x001), "  Nothing  ");
    EXPECT_EQ(snapshot.GetRemedy(0x002), "only a remedy");
    EXPECT_EQ(snapshot.GetCause(0xFFF), std::string(258, 'x'));
    EXPECT_EQ(snapshot.GetRemedy(0xFFF), "quoted");
    // In this order: an empty value, a key in the repeated section, one in another section, one
    // written with a leading zero, and one before any section.
    for (const unsigned code : {0x002u, 0x003u, 0x004u, 0x005u, 0xC05u}) {
        EXPECT_EQ(snapshot.GetCause(code), "") << std::hex << code;
    }
    // The texts are those of a catalogue without explanations.
    EXPECT_EQ(snapshot.GetEventText(0x001), "Power on");
    // A snapshot made without a catalogue can be asked too and has no explanations.
    const CEventTextSnapshot none;
    EXPECT_EQ(none.GetCause(0x001), "");
    EXPECT_EQ(none.GetRemedy(0x001), "");
}

// A catalogue in a language: its files key by key before those without a
// language, an empty value of the language as none; tasks as well.
class CatalogLanguage : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(m_dir.File("Class1.ini"),
                   "[EventClass1]\r\nmsg5=Module missing\r\ncause5=Not plugged in\r\n"
                   "remedy5=Plug it in\r\nmsg6=Module removed\r\ncause6=Pulled\r\n");
        // msg5 replaces the text, the empty remedy5 gives way to the file without a language,
        // cause6 comes without its msg6, and msg7 has no counterpart there.
        WriteBytes(m_dir.File("Class1.de.ini"),
                   "[EventClass1]\r\nmsg5=Baugruppe fehlt\r\nremedy5=\r\ncause6=Gezogen\r\n"
                   "msg7=Nur deutsch\r\n");
        WriteBytes(m_dir.File("ClassId.ini"),
                   "[TaskId]\r\ntask0=idSysMon\r\ntask1=Scan\r\ntask2=Ftp\r\n");
        // Has no task0, an empty task2 and a task3 of its own, so the list comes out whole only if
        // the two files are merged number by number.
        WriteBytes(m_dir.File("ClassId.de.ini"),
                   "[TaskId]\r\ntask1=Abtastung\r\ntask2=\r\ntask3=idNurDeutsch\r\n");
    }
    CEventTextCatalog Catalog(const std::string& language) const {
        // The language must be set before the list is loaded, or the names would be those without
        // a language.
        CEventTextCatalog catalog(m_dir.Str());
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has one to
        // return.
        EXPECT_TRUE(catalog.SetLanguage(language)) << language;
        catalog.LoadTaskList();
        return catalog;
    }

    CTempDir m_dir;
};

TEST_F(CatalogLanguage, TheLanguagesFilesComeFirstKeyByKey) {
    struct CCase {
        const char* language;
        unsigned code;
        const char *text, *cause, *remedy;
    };
    // Code 0x406 in "de" mixes the files: the text comes from Class1.ini, the cause from
    // Class1.de.ini, and the remedy stays empty because neither has one.
    const CCase cases[] = {
        {"de", 0x405, "Baugruppe fehlt", "Not plugged in", "Plug it in"},
        {"de", 0x406, "Module removed", "Gezogen", ""},
        {"de", 0x407, "Nur deutsch", "", ""},
        {"de", 0x408, kMsgNotDefined, "", ""},
        {"", 0x405, "Module missing", "Not plugged in", "Plug it in"},
        {"", 0x406, "Module removed", "Pulled", ""},
        {"", 0x407, kMsgNotDefined, "", ""},
        // A language without files reads as none.
        {"fr", 0x405, "Module missing", "Not plugged in", "Plug it in"},
        {"fr", 0x406, "Module removed", "Pulled", ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.code));
        const CEventTextCatalog catalog = Catalog(c.language);
        const CEventTextSnapshot snapshot = catalog.TakeSnapshot();
        EXPECT_EQ(snapshot.GetEventText(c.code), c.text);
        EXPECT_EQ(snapshot.GetCause(c.code), c.cause);
        EXPECT_EQ(snapshot.GetRemedy(c.code), c.remedy);
        // The filter panel's lookup reads the same files.
        EXPECT_EQ(catalog.GetEventText(c.code, kFieldMsgNotDefined),
                  std::string(c.text) == kMsgNotDefined ? kFieldMsgNotDefined : c.text);
    }
    // SysMon and Ftp come from ClassId.ini, the other two from the language's file; the leading
    // "id" is stripped whichever file a name comes from. The task3 of the language makes the list
    // longer than the one without a language.
    EXPECT_EQ(
        Catalog("de").GetTaskList(),
        (std::vector<std::string>{"SysMon", "Abtastung", "Ftp", "NurDeutsch", kNotAvailableText}));
    EXPECT_EQ(Catalog("").GetTaskList(),
              (std::vector<std::string>{"SysMon", "Scan", "Ftp", kNotAvailableText}));
}

TEST_F(CatalogLanguage, ACodeThatIsNoLanguagesReadsTheFilesWithoutOne) {
    WriteBytes(m_dir.File("Class1.x.ini"), "[EventClass1]\r\nmsg5=never read\r\n");
    for (const char* code : {"../de", "de/../x", "d e", "x.ini"}) {
        CEventTextCatalog catalog(m_dir.Str());
        // A valid language goes first, so that a refused code is seen to clear it and not to leave
        // it in force.
        ASSERT_TRUE(catalog.SetLanguage("de"));
        EXPECT_FALSE(catalog.SetLanguage(code)) << code;
        EXPECT_EQ(catalog.GetLanguage(), "") << code;
        // The text without a language comes back although Class1.de.ini is there.
        EXPECT_EQ(catalog.TakeSnapshot().GetEventText(0x405), "Module missing") << code;
    }
}

// Along a search path a language's file counts only where no file without a
// language stands before it: a user's own texts are not hidden by the
// translation of the installed ones.
TEST(CatalogLanguagePath, ALanguagesFileGivesWayToAnOwnFileInFront) {
    CTempDir dir;
    const std::string user = dir.File("user"), installed = dir.File("installed");
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(installed);
    for (const char* name : {"Class0", "Class1", "Class2", "Class3"}) {
        // The name already holds "Class", so "Class0" gives "[EventClass0]".
        const std::string section = std::string("[Event") + name + "]\r\n";
        WriteBytes(installed + "/" + name + ".ini", section + "msg5=installed\r\n");
        WriteBytes(installed + "/" + name + ".de.ini", section + "msg5=installiert\r\n");
    }
    // Together with the installed pairs this gives each class its own case: class 0 nothing of the
    // user's, class 1 a file without a language, class 2 one with it, class 3 both.
    WriteBytes(user + "/Class1.ini", "[EventClass1]\r\nmsg5=own\r\n");
    WriteBytes(user + "/Class2.de.ini", "[EventClass2]\r\nmsg5=eigen\r\n");
    WriteBytes(user + "/Class3.ini", "[EventClass3]\r\nmsg5=own\r\n");
    WriteBytes(user + "/Class3.de.ini", "[EventClass3]\r\nmsg5=eigen\r\n");
    CEventTextCatalog catalog(CSearchPath({user, installed}));
    ASSERT_TRUE(catalog.SetLanguage("de"));
    const CEventTextSnapshot snapshot = catalog.TakeSnapshot();
    // Class 0 takes the installed translation. In class 1 the user's file stands before it and
    // wins, in class 2 the user's translation is the first file met, and in class 3 the
    // translation wins over the file beside it.
    EXPECT_EQ(snapshot.GetEventText(0x005), "installiert");
    EXPECT_EQ(snapshot.GetEventText(0x405), "own");
    EXPECT_EQ(snapshot.GetEventText(0x805), "eigen");
    EXPECT_EQ(snapshot.GetEventText(0xC05), "eigen");
    const CSearchPath path({user, installed});
    // The same rule asked of the path itself: user holds Class1.ini, so the installed
    // Class1.de.ini does not stand ahead of it.
    EXPECT_EQ(path.FindAheadOf("Class1.de.ini", "Class1.ini"), std::nullopt);
    // Both files lie in one directory, and that still counts as ahead.
    EXPECT_EQ(path.FindAheadOf("Class0.de.ini", "Class0.ini"),
              CPath::Append(installed, "Class0.de.ini"));
    // Neither file exists, so there is nothing to give back.
    EXPECT_EQ(path.FindAheadOf("Class9.de.ini", "Class9.ini"), std::nullopt);
}

}  // namespace
