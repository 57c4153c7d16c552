// Which rows the list highlights as new: the events that the previous load
// of the source did not hold, decided by each load and kept through the
// re-filters after it. The count "new: n" keeps its own rules.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>

#include "gui/view/event_status_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

using Tags = std::vector<int>;

// Info, Warn and Error events of the CPU (tags 9 to 11).
const std::vector<CTaggedRecord> kArrived = {
    {9, 0x0000, 0x5001, 0}, {10, 0x0000, 0x8002, 1}, {11, 0x0000, 0xB407, 2}};

class NewMarksTest : public CGuiTest {
  protected:
    void SetUp() override {
        file = WriteFile("tagged.bin", TaggedEventFile());
        window = Start(file);
        ASSERT_EQ(ShownTags(*window), (Tags{8, 7, 6, 4, 3, 2, 1}));
    }
    template <class T = QWidget>
    T* At(int id) const {
        return Control<T>(window.get(), id);
    }
    // The tags of the highlighted rows, newest first.
    Tags MarkedTags() const { return ::MarkedTags(*window); }
    void Update() { Click(At<QAbstractButton>(ids::main::kUpdate)); }
    std::string EventsLine() const { return InfoLines(*window).back(); }

    std::string file;
    std::unique_ptr<CQuellonDlg> window;
};

TEST_F(NewMarksTest, ReFiltersMarkNothingWithoutALoad) {
    // The first look at a file marks nothing; every event counts as new.
    EXPECT_TRUE(MarkedTags().empty());
    EXPECT_EQ(EventsLine(), "  Events : 7 / new: 7");
    // Event filter, then Disable Filter; an address type, then another.
    Click(At<QRadioButton>(ids::main::kEventRadio));
    TypeAndLeave(At<QLineEdit>(ids::main::kEventCodeEdit), QStringLiteral("0x1"));
    Click(At<QRadioButton>(ids::main::kEventRadio));
    EXPECT_EQ(ShownTags(*window), (Tags{1}));
    Click(At<QRadioButton>(ids::main::kDisableRadio));
    EXPECT_EQ(ShownTags(*window), (Tags{8, 7, 6, 4, 3, 2, 1}));
    EXPECT_EQ(EventsLine(), "  Events : 7 / new: 6");  // against the stricter filter before
    EXPECT_TRUE(MarkedTags().empty());
    Click(At<QRadioButton>(ids::main::kAddressRadio));
    ChooseItem(At<QComboBox>(ids::main::kAddressType), 0);  // Cpu
    ChooseItem(At<QComboBox>(ids::main::kAddressType), 3);  // Ethernet
    EXPECT_EQ(ShownTags(*window), (Tags{6}));
    EXPECT_TRUE(MarkedTags().empty());
}

TEST_F(NewMarksTest, TheMarksOfALoadStayThroughReFilters) {
    WriteBytes(file, TaggedEventFile(0x10, kArrived));
    Update();
    EXPECT_EQ(EventsLine(), "  Events : 10 / new: 3");
    EXPECT_EQ(MarkedTags(), (Tags{11, 10, 9}));

    // Each filter shows the marks of the load on the rows it lets through.
    Click(At<QRadioButton>(ids::main::kPriorityRadio));
    Click(At<QCheckBox>(ids::main::kInformationCheck));  // Information off
    EXPECT_EQ(MarkedTags(), (Tags{11, 10}));
    Click(At<QRadioButton>(ids::main::kAddressRadio));
    ChooseItem(At<QComboBox>(ids::main::kAddressType), 0);  // Cpu own
    EXPECT_EQ(ShownTags(*window), (Tags{11, 10, 9, 1}));
    EXPECT_EQ(MarkedTags(), (Tags{11, 10, 9}));
    ChooseItem(At<QComboBox>(ids::main::kAddressType), 3);  // Ethernet
    EXPECT_TRUE(MarkedTags().empty());
    Click(At<QRadioButton>(ids::main::kDisableRadio));
    EXPECT_EQ(MarkedTags(), (Tags{11, 10, 9}));

    // A load that finds nothing new takes the marks away.
    Update();
    EXPECT_EQ(EventsLine(), "  Events : 10 / new: 0");
    EXPECT_TRUE(MarkedTags().empty());
}

TEST_F(NewMarksTest, TheStatusBarCountsTheMarkedRowsNotTheInfoLinesNew) {
    const QLabel* marked = window->StatusBar()->MarkedNewLabel();
    EXPECT_EQ(marked->text(), QStringLiteral("0 rows marked new"));
    // A task, Update on the unchanged file, then no filter: the info line
    // counts the rows the task's list did not have; none arrived.
    Click(At<QRadioButton>(ids::main::kTaskIdRadio));
    Update();
    Click(At<QRadioButton>(ids::main::kDisableRadio));
    EXPECT_EQ(EventsLine(), "  Events : 7 / new: 6");
    EXPECT_TRUE(MarkedTags().empty());
    EXPECT_EQ(marked->text(), QStringLiteral("0 rows marked new"));

    // Three arrived: marked and counted, under the filter too.
    WriteBytes(file, TaggedEventFile(0x10, kArrived));
    Update();
    EXPECT_EQ(marked->text(), QStringLiteral("3 rows marked new"));
    Click(At<QRadioButton>(ids::main::kPriorityRadio));
    Click(At<QCheckBox>(ids::main::kInformationCheck));  // Information off
    EXPECT_EQ(MarkedTags(), (Tags{11, 10}));
    EXPECT_EQ(marked->text(), QStringLiteral("2 rows marked new"));
    Click(At<QCheckBox>(ids::main::kWarningCheck));  // Warning off too
    EXPECT_EQ(marked->text(), QStringLiteral("1 row marked new"));
    Command(window.get(), ids::menu::kClose)->trigger();
    EXPECT_TRUE(marked->text().isEmpty());
}

TEST_F(NewMarksTest, OnlyAReloadOfTheSameSourceMarks) {
    // Close empties the list: the next load has nothing to compare with.
    WriteBytes(file, TaggedEventFile(0x10, kArrived));
    Command(window.get(), ids::menu::kClose)->trigger();
    Update();
    EXPECT_EQ(ShownTags(*window).size(), 10u);
    EXPECT_TRUE(MarkedTags().empty());

    // Opening a file is a first look at it, even after another.
    const std::string other = WriteFile("other.bin", TaggedEventFile(0x10, {kArrived[0]}));
    chooser.Answer(other);
    Command(window.get(), ids::menu::kOpenFile)->trigger();
    EXPECT_EQ(ShownTags(*window).size(), 8u);
    EXPECT_TRUE(MarkedTags().empty());

    // A failed reload leaves the list and its marks as they were.
    WriteBytes(other, TaggedEventFile(0x10, kArrived));
    Update();
    ASSERT_EQ(MarkedTags(), (Tags{11, 10}));
    std::filesystem::remove(other);
    Update();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(MarkedTags(), (Tags{11, 10}));
}

TEST_F(NewMarksTest, EventsThatOverwroteTheOldestAreMarkedWhateverTheCount) {
    // The ring wrapped: events 9 and 10 took slots 1 and 2, the slots of
    // events 3 and 4 were cleared, events 5 to 8 stay where they were.
    CEventFileBuilder wrapped(2, 1);
    wrapped.Record(TaggedRecordFields(kArrived[0]))
        .Record(TaggedRecordFields(kArrived[1]))
        .Empty(2);
    for (size_t index = 4; index < kTaggedRecords.size(); ++index) {
        wrapped.Record(TaggedRecordFields(kTaggedRecords[index]));
    }
    wrapped.Empty(2);
    WriteBytes(file, wrapped.Bytes());
    Update();
    EXPECT_EQ(ShownTags(*window), (Tags{10, 9, 8, 7, 6}));
    EXPECT_EQ(MarkedTags(), (Tags{10, 9}));
    // Fewer events than at the refresh before: the count says none are new.
    EXPECT_EQ(EventsLine(), "  Events : 5 / new: 0");
}

// Update against a station whose file changed between the fetches: the rows
// marked are the events the fetch before did not hold, however the ring
// moved them; the count "new: n" keeps its rules.
class NewMarksOfAStationTest : public CGuiTest {};

TEST_F(NewMarksOfAStationTest, TheEventsTheFetchBeforeDidNotHoldAreMarked) {
    // Three Info events 1, 2 and 30, 30 in the same tick: identical records.
    const auto repeated = [](int copies) {
        CEventFileBuilder file(2, 0, {192, 168, 0, 10}, 0x11);
        for (const int tag : {1, 2}) {
            file.Record(TaggedRecordFields({static_cast<uint8_t>(tag), 0, 0x5001, 0}));
        }
        for (int copy = 0; copy < copies; ++copy) {
            file.Record(TaggedRecordFields({30, 0, 0x5001, 0}));
        }
        return file.Empty(2).Bytes();
    };
    const struct {
        const char* name;
        std::string before;
        std::string after;
        Tags shown;
        Tags marked;
        std::string eventsLine;
    } cases[] = {
        // 2 and 3 moved into the slots that were empty; 1 was overwritten.
        {"wrapped",
         TaggedRing(1, 3),
         TaggedRing(2, 5, 2),
         {5, 4, 3, 2},
         {5, 4},
         "  Events : 4 / new: 1"},
        {"wrapped past every old slot",
         TaggedRing(1, 7),
         TaggedRing(6, 12, 4),
         {12, 11, 10, 9, 8, 7, 6},
         {12, 11, 10, 9, 8},
         "  Events : 7 / new: 0"},
        {"cleared, then 20 and 21",
         TaggedRing(1, 5),
         TaggedRing(20, 21),
         {21, 20},
         {21, 20},
         "  Events : 2 / new: 0"},
        {"nothing arrived",
         TaggedRing(1, 5),
         TaggedRing(1, 5),
         {5, 4, 3, 2, 1},
         {},
         "  Events : 5 / new: 0"},
        {"a third identical event",
         repeated(2),
         repeated(3),
         {30, 30, 30, 2, 1},
         {30},
         "  Events : 5 / new: 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CChangingStation station({c.before, c.after});
        ftpPort = station.Port();
        const auto window = Start();
        OpenCpuAs(*window, "127.0.0.1", ids::open_cpu::kCpuRam);
        ASSERT_TRUE(messages.messages.empty());
        EXPECT_TRUE(MarkedTags(*window).empty());  // the first look

        Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
        ASSERT_TRUE(messages.messages.empty());
        EXPECT_EQ(station.Sessions(), 2);
        EXPECT_EQ(ShownTags(*window), c.shown);
        EXPECT_EQ(MarkedTags(*window), c.marked);
        EXPECT_EQ(InfoLines(*window).back(), c.eventsLine);
        if (!c.marked.empty()) {
            // The newest of the identical ones is the one that arrived.
            const QAbstractItemModel* model = window->EventList()->model();
            EXPECT_TRUE(model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
        }
    }
}

}  // namespace
