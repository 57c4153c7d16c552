// Which rows the list highlights as new: those that arrived since the
// previous load of the source, decided by each load and kept through the
// re-filters after it. The count "new: n" keeps its own rules.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <filesystem>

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
    Tags MarkedTags() const {
        const QAbstractItemModel* model = window->EventList()->model();
        const Tags shown = ShownTags(*window);
        Tags marked;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->data(model->index(row, 0), Qt::BackgroundRole).isValid()) {
                marked.push_back(shown[static_cast<size_t>(row)]);
            }
        }
        return marked;
    }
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

}  // namespace
