// Every filter mode through its controls: which controls it enables, and
// which rows the list shows then.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

using Tags = std::vector<int>;

// Drives the panel of a window that starts with the tagged records loaded. ShownTags lists them
// newest first. Tag 5 is the one Debug event and is hidden at the start, so a list with 5 in it
// also shows that the filter in use lets that priority through.
class FilterPanelTest : public CGuiTest {
  protected:
    void SetUp() override {
        window = Start(WriteFile("tagged.bin", TaggedEventFile()));
        // A message here would mean that the load did not go as intended, and the tag lists below
        // would then prove nothing, so the test ends at once.
        ASSERT_TRUE(messages.messages.empty());
    }
    template <class T = QWidget>
    T* At(int id) const {
        return Control<T>(window.get(), id);
    }
    QComboBox* Combo(int id) const { return At<QComboBox>(id); }
    // The ids of the filter controls that are enabled.
    std::vector<int> EnabledFilterControls() const {
        // The result follows the order of the ids below and is compared as a whole, so an expected
        // list must name its ids in the same order.
        std::vector<int> enabled;
        for (const int id :
             {ids::main::kAddressType, ids::main::kAddressModule, ids::main::kAddressSignal,
              ids::main::kAddressSubSignal, ids::main::kEventCodeEdit, ids::main::kEventTextEdit,
              ids::main::kDetailCheck, ids::main::kInformationCheck, ids::main::kWarningCheck,
              ids::main::kErrorCheck, ids::main::kFatalErrorCheck, ids::main::kUnknownCodeCheck,
              ids::main::kTaskIdEdit, ids::main::kTaskCombo}) {
            if (At(id)->isEnabled()) {
                enabled.push_back(id);
            }
        }
        return enabled;
    }
    // A member of the derived fixture, so it is destroyed before the base's chooser, message sink
    // and help viewer, to which Start gives it pointers.
    std::unique_ptr<CQuellonDlg> window;
};

// The mode alone must change no rows: it opens just the type combo. The types are then chosen one
// after the other in the same window, so each case also shows that nothing of the type before it
// is left over.
TEST_F(FilterPanelTest, AddressFilterWaitsForATypeThenFiltersByEachType) {
    Click(At<QRadioButton>(ids::main::kAddressRadio));
    EXPECT_EQ(EnabledFilterControls(), (std::vector<int>{ids::main::kAddressType}));
    for (const int id : {ids::main::kAddressType, ids::main::kAddressModule,
                         ids::main::kAddressSignal, ids::main::kAddressSubSignal}) {
        // Index -1 means that no item is chosen; the prompt is text in the combo's edit field and
        // not one of its items.
        EXPECT_EQ(Combo(id)->currentIndex(), -1) << id;
        EXPECT_EQ(Combo(id)->currentText(), QStringLiteral("<< select >>")) << id;
    }
    ASSERT_EQ(Combo(ids::main::kAddressType)->count(), 5);
    EXPECT_EQ(Combo(ids::main::kAddressType)->itemText(3), QStringLiteral("Ethernet"));
    // The list stays until a type is chosen.
    EXPECT_EQ(ShownTags(*window), (Tags{8, 7, 6, 4, 3, 2, 1}));

    struct CCase {
        int type;
        std::vector<int> enabled;
        // In the order module, signal, sub-signal.
        std::array<const char*, 3> editTexts;
        Tags tags;
    };
    // The type is the top nibble of the address: 0x1200 is type 1, 0x2250 is type 2. Type 1 for
    // all modules also takes in the signal records 4 and 5, while type 2 leaves out the module
    // records 3 and 8. Tag 5 appears because an address filter does not look at the priority.
    const CCase cases[] = {
        {0,
         {ids::main::kAddressType, ids::main::kAddressModule},
         {"Cpu own", "<< not available >>", "<< not available >>"},
         {1}},
        {1,
         {ids::main::kAddressType, ids::main::kAddressModule},
         {"<< all >>", "<< not available >>", "<< not available >>"},
         {8, 5, 4, 3}},
        {2,
         {ids::main::kAddressType, ids::main::kAddressModule, ids::main::kAddressSignal,
          ids::main::kAddressSubSignal},
         {"<< all >>", "<< all >>", "<< all >>"},
         {5, 4}},
        {3,
         {ids::main::kAddressType},
         {"<< not available >>", "<< not available >>", "<< not available >>"},
         {6}},
        {4,
         {ids::main::kAddressType},
         {"<< not available >>", "<< not available >>", "<< not available >>"},
         {7}},
    };
    for (const CCase& c : cases) {
        ChooseItem(Combo(ids::main::kAddressType), c.type);
        EXPECT_EQ(EnabledFilterControls(), c.enabled) << c.type;
        for (size_t i = 0; i < 3; ++i) {
            // Counts up from the module combo's id, so the ids of the three combos must be
            // consecutive.
            EXPECT_EQ(Combo(ids::main::kAddressModule + static_cast<int>(i))->currentText(),
                      QString::fromLatin1(c.editTexts[i]))
                << c.type << " combo " << i;
        }
        EXPECT_EQ(ShownTags(*window), c.tags) << c.type;
    }
}

TEST_F(FilterPanelTest, AddressCombosNarrowTheFilter) {
    Click(At<QRadioButton>(ids::main::kAddressRadio));
    ChooseItem(Combo(ids::main::kAddressType), 0);    // Cpu
    ChooseItem(Combo(ids::main::kAddressModule), 1);  // Cpu other
    EXPECT_EQ(ShownTags(*window), (Tags{2}));
    ChooseItem(Combo(ids::main::kAddressModule), 2);  // << all >>
    // With any CPU allowed the second nibble no longer matters, so 0x0000 (tag 1) and 0x0100 (tag
    // 2) both pass.
    EXPECT_EQ(window->Filter().addressFlags, kAnyCpuOrModule);
    EXPECT_EQ(ShownTags(*window), (Tags{2, 1}));

    ChooseItem(Combo(ids::main::kAddressType), 1);    // Module
    ChooseItem(Combo(ids::main::kAddressModule), 2);  // Module 3: its module record and its signals
    // Module names count from 1 but addresses from 0, so item 2 is Module 3 and puts a 2 into the
    // second nibble. Tag 8 has 0x1201 and stays out: its low nibble differs from that of 0x1200.
    EXPECT_EQ(window->Filter().addressValue, 0x1200);
    EXPECT_EQ(ShownTags(*window), (Tags{4, 3}));

    ChooseItem(Combo(ids::main::kAddressType), 2);    // Signal
    ChooseItem(Combo(ids::main::kAddressModule), 1);  // Module 2, any signal
    EXPECT_EQ(ShownTags(*window), (Tags{5}));
    ChooseItem(Combo(ids::main::kAddressModule), 16);  // any module
    ChooseItem(Combo(ids::main::kAddressSignal), 5);   // Signal 5
    // Type 2 and signal 5 give 0x2050. The module nibble is 0 but ignored because of
    // kAnyCpuOrModule, so 0x2250 and 0x2150 both match. Signals are not shifted by one as modules
    // are: item 5 is Signal 5.
    EXPECT_EQ(window->Filter().addressValue, 0x2050);
    EXPECT_EQ(window->Filter().addressFlags, kAnyCpuOrModule | kAnySubSignal);
    EXPECT_EQ(ShownTags(*window), (Tags{5, 4}));
    // A text typed into a combo's edit field is no choice.
    Combo(ids::main::kAddressSignal)->setEditText(QStringLiteral("Signal 9"));
    // If the typed text counted, signal 9 would be filtered on and both rows would go, as their
    // addresses have signal 5.
    Click(At<QRadioButton>(ids::main::kAddressRadio));
    ChooseItem(Combo(ids::main::kAddressSubSignal), 4);
    EXPECT_EQ(ShownTags(*window), (Tags{5, 4}));
}

// Typing and filtering are separate steps here. Leaving the field rewrites the code as four hex
// digits and looks up its text; a click on the radio button, even when it is already checked,
// filters the list.
TEST_F(FilterPanelTest, EventFilterShowsTheTypedCodeOnceEventIsClickedAgain) {
    Click(At<QRadioButton>(ids::main::kEventRadio));
    EXPECT_EQ(EnabledFilterControls(), (std::vector<int>{ids::main::kEventCodeEdit}));
    EXPECT_EQ(window->Filter().mode, kFilterEventCode);
    EXPECT_TRUE(ShownTags(*window).empty());  // code 0 before one is typed

    auto* code = At<QLineEdit>(ids::main::kEventCodeEdit);
    struct CCase {
        const char* typed;
        const char* shown;
        const char* text;
    };
    // Digits without 0x are decimal, so 1031 is 0x407 but 407 is 0x197. An upper-case 0X is not
    // taken as a hex prefix, and the code becomes 0.
    const CCase cases[] = {
        {"1031", "0x0407", "Module parameter error"},
        {"0x407", "0x0407", "Module parameter error"},
        {"407", "0x0197", "<< msg not defined >>"},
        {"0X407", "0x0000", "CPU start-up"},
    };
    for (const CCase& c : cases) {
        TypeAndLeave(code, QString::fromLatin1(c.typed));
        EXPECT_EQ(code->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(At<QLineEdit>(ids::main::kEventTextEdit)->text(), QString::fromLatin1(c.text))
            << c.typed;
    }
    // The last case left code 0 in the field, so a code that some records have is typed before the
    // filter is applied.
    TypeAndLeave(code, QStringLiteral("0x407"));
    // Leaving the field keeps the list; "Event" again applies the code,
    // whatever the priority bits (the Debug event too).
    EXPECT_TRUE(ShownTags(*window).empty());
    Click(At<QRadioButton>(ids::main::kEventRadio));
    // 0xE407, 0xB407 and 0x2407 differ just in the top nibble, which is the priority.
    EXPECT_EQ(ShownTags(*window), (Tags{5, 4, 3}));
}

// An empty field counts as code 0. The field and the text beside it must be filled in to match, or
// the user would see an empty list without the reason for it.
TEST_F(FilterPanelTest, ChoosingEventWithAnEmptyFieldShowsTheCodeItFiltersOn) {
    auto* code = At<QLineEdit>(ids::main::kEventCodeEdit);
    ASSERT_TRUE(code->text().isEmpty());
    Click(At<QRadioButton>(ids::main::kEventRadio));
    EXPECT_EQ(code->text(), QStringLiteral("0x0000"));
    EXPECT_EQ(At<QLineEdit>(ids::main::kEventTextEdit)->text(), QStringLiteral("CPU start-up"));
    EXPECT_EQ(window->Filter().eventCode, 0);
    EXPECT_TRUE(ShownTags(*window).empty());
    // Emptied by the user and chosen again: the same.
    Click(At<QRadioButton>(ids::main::kDisableRadio));
    // Emptied while the filter is off, so the click on Event meets an empty field again, this time
    // one that had been filled before.
    TypeAndLeave(code, QString());
    Click(At<QRadioButton>(ids::main::kEventRadio));
    EXPECT_EQ(code->text(), QStringLiteral("0x0000"));
}

// QLineEdit::setText leaves the cursor at the end and the field scrolls to it, so a text too wide
// for the field shows its tail unless the cursor is moved to the start. The window is shown first
// because the field's width is final only after the layout has run.
TEST_F(FilterPanelTest, ALongEventTextShowsItsBeginning) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Click(At<QRadioButton>(ids::main::kEventRadio));
    TypeAndLeave(At<QLineEdit>(ids::main::kEventCodeEdit), QStringLiteral("4"));
    auto* text = At<QLineEdit>(ids::main::kEventTextEdit);
    const QString expected = QStringLiteral("Configuration file not found, defaults used");
    ASSERT_EQ(text->text(), expected);
    // Longer than the field, so only a part of it can show: the beginning.
    ASSERT_GT(text->fontMetrics().horizontalAdvance(expected), text->width());
    EXPECT_EQ(text->cursorPosition(), 0);
    // The position alone says nothing about scrolling. The rectangle is in the field's own
    // coordinates, so a small left edge shows that the first character is in view.
    EXPECT_LT(text->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), text->width() / 4);
    // And again for the next code typed.
    TypeAndLeave(At<QLineEdit>(ids::main::kEventCodeEdit), QStringLiteral("0x8"));
    EXPECT_EQ(text->text(), QStringLiteral("Watchdog triggered, CPU restart"));
    EXPECT_EQ(text->cursorPosition(), 0);
}

// The priority is the top nibble of the event word, and each box takes effect on the list at once,
// without another click on the radio button.
TEST_F(FilterPanelTest, PriorityFilterFollowsTheCheckBoxes) {
    Click(At<QRadioButton>(ids::main::kPriorityRadio));
    EXPECT_EQ(EnabledFilterControls(),
              (std::vector<int>{ids::main::kDetailCheck, ids::main::kInformationCheck,
                                ids::main::kWarningCheck, ids::main::kErrorCheck,
                                ids::main::kFatalErrorCheck, ids::main::kUnknownCodeCheck}));
    EXPECT_EQ(ShownTags(*window), (Tags{8, 7, 6, 4, 3, 2, 1}));
    Click(At<QCheckBox>(ids::main::kDetailCheck));  // Detail
    EXPECT_EQ(ShownTags(*window), (Tags{8, 7, 6, 5, 4, 3, 2, 1}));
    // Detail was ticked just above and the other four were ticked from the start, so one click
    // each unticks all five.
    for (const int id :
         {ids::main::kDetailCheck, ids::main::kInformationCheck, ids::main::kWarningCheck,
          ids::main::kErrorCheck, ids::main::kFatalErrorCheck}) {
        Click(At<QCheckBox>(id));
    }
    EXPECT_EQ(ShownTags(*window), (Tags{7, 6}));  // unknown codes 0 and 15 only
    Click(At<QCheckBox>(ids::main::kUnknownCodeCheck));
    EXPECT_TRUE(ShownTags(*window).empty());
    EXPECT_EQ(InfoLines(*window).back(), "  Events : 0 / new: 0");
}

// The field and the combo show the same task id and must follow each other: choosing an item
// writes the id into the field, and leaving the field selects the item. Unlike the event code, a
// typed id filters the list as soon as the field is left.
TEST_F(FilterPanelTest, TaskFilterByComboAndByTypedId) {
    Click(At<QRadioButton>(ids::main::kTaskIdRadio));
    EXPECT_EQ(EnabledFilterControls(),
              (std::vector<int>{ids::main::kTaskIdEdit, ids::main::kTaskCombo}));
    // Choosing the mode selects the first task.
    EXPECT_EQ(Combo(ids::main::kTaskCombo)->currentIndex(), 0);
    EXPECT_EQ(At<QLineEdit>(ids::main::kTaskIdEdit)->text(), QStringLiteral("0x00"));
    EXPECT_EQ(ShownTags(*window), (Tags{1}));

    ChooseItem(Combo(ids::main::kTaskCombo), 3);
    EXPECT_EQ(At<QLineEdit>(ids::main::kTaskIdEdit)->text(), QStringLiteral("0x03"));
    EXPECT_EQ(ShownTags(*window), (Tags{5, 4}));

    TypeAndLeave(At<QLineEdit>(ids::main::kTaskIdEdit), QStringLiteral("2"));
    EXPECT_EQ(Combo(ids::main::kTaskCombo)->currentIndex(), 2);
    EXPECT_EQ(ShownTags(*window), (Tags{8, 3}));
    // Past the items: "<< not available >>", the last one; the item count
    // itself selects nothing.
    TypeAndLeave(At<QLineEdit>(ids::main::kTaskIdEdit), QStringLiteral("99"));
    EXPECT_EQ(At<QLineEdit>(ids::main::kTaskIdEdit)->text(), QStringLiteral("0x63"));
    EXPECT_EQ(Combo(ids::main::kTaskCombo)->currentIndex(), 16);
    // 99 lies beyond the items, so the filter takes the index of the last one, while the field
    // still shows what was typed, as 0x63.
    EXPECT_EQ(window->Filter().taskId, 16);
    TypeAndLeave(At<QLineEdit>(ids::main::kTaskIdEdit), QStringLiteral("17"));
    // The items run from 0 to 16, so 17 is their count. The combo is left without a choice, but
    // the filter takes the typed number.
    EXPECT_EQ(Combo(ids::main::kTaskCombo)->currentIndex(), -1);
    EXPECT_EQ(window->Filter().taskId, 17);
}

// Event has a typed code waiting for its second click; Priority has nothing waiting, so its second
// click must leave the list and the info lines alone.
TEST_F(FilterPanelTest, ClickingTheChosenModeAgainChangesNothingAndDisableRestoresAll) {
    Click(At<QRadioButton>(ids::main::kPriorityRadio));
    Click(At<QCheckBox>(ids::main::kInformationCheck));  // Information off
    EXPECT_EQ(ShownTags(*window), (Tags{7, 6, 4, 3, 2}));
    const std::string before = InfoLines(*window).back();
    Click(At<QRadioButton>(ids::main::kPriorityRadio));
    EXPECT_EQ(InfoLines(*window).back(), before);  // no refresh: the new count would change

    Click(At<QRadioButton>(ids::main::kDisableRadio));
    EXPECT_TRUE(EnabledFilterControls().empty());
    // The starting list again: the unticked Information box no longer counts, and the Debug event
    // stays hidden.
    EXPECT_EQ(ShownTags(*window), (Tags{8, 7, 6, 4, 3, 2, 1}));
}

TEST_F(FilterPanelTest, NewEventsOfAReloadAreHighlighted) {
    // Three events more on disk; the reload marks exactly those.
    WriteBytes(window->History().source.localPath,
               TaggedEventFile(0x10, {{9, 0, 0x5001, 0}, {10, 0, 0x5001, 0}, {11, 0, 0x5001, 0}}));
    Click(At<QAbstractButton>(ids::main::kUpdate));
    // Eight records and three new ones make eleven; the hidden Debug event brings that down to
    // ten.
    EXPECT_EQ(InfoLines(*window).back(), "  Events : 10 / new: 3");
    const CEventList& rows = window->EventList()->Rows();
    ASSERT_EQ(rows.RowCount(), 10u);
    for (size_t row = 0; row < rows.RowCount(); ++row) {
        const QVariant background = window->EventList()->model()->data(
            window->EventList()->model()->index(static_cast<int>(row), 0), Qt::BackgroundRole);
        // Newest first puts tags 11, 10 and 9 into rows 0 to 2. The other rows must give an
        // invalid variant, which means no background of their own.
        EXPECT_EQ(background.isValid(), row < 3) << row;
    }
}

}  // namespace
