// The CPU selection dialog on its own: what it offers, the file buttons and
// their tips, the address field as the user types into it, and what OK
// hands back.
#include "gui/device/open_cpu.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "gui/app/mnemonic_keys.h"
#include "gui/device/ip_address_field.h"
#include "gui/kit/tooltip.h"
#include "gui_test_support.h"

namespace {

// The application exists before the fixture's dialog.
struct CApplicationFirst {
    // Runs EnsureApplication from a constructor, so the call can be placed ahead of another
    // object's construction by making this struct a base class.
    CApplicationFirst() { EnsureApplication(); }
};

// C++ constructs base classes before data members, so deriving from CApplicationFirst runs
// EnsureApplication before the dialog member is built. Qt needs a QApplication before a widget can
// be constructed, so turning the base into a member declared after the dialog, or calling
// EnsureApplication in SetUp, would be too late.
class OpenCpuTest : public ::testing::Test, private CApplicationFirst {
  protected:
    // Tests that send keys to the focused control call this first, because
    // QApplication::focusWidget returns null unless a window of the application is active. Tests
    // that just click and read values work on the hidden dialog.
    void ShowActive() {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    // Keys as the user presses them, each to whichever control has the focus
    // then ("\b" is Backspace, "<" and ">" the arrow keys).
    static void Type(const std::string& keys) {
        for (const char key : keys) {
            // The focus is looked up again for each key, since the key before may have moved it:
            // in "1.2" the dot sends the 2 to the second octet.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            switch (key) {
                case '\b':
                    QTest::keyClick(focus, Qt::Key_Backspace);
                    break;
                case '<':
                    QTest::keyClick(focus, Qt::Key_Left);
                    break;
                case '>':
                    QTest::keyClick(focus, Qt::Key_Right);
                    break;
                default:
                    QTest::keyClick(focus, key);
                    break;
            }
        }
    }
    CIpAddressField* Address() {
        return Control<CIpAddressField>(&dialog, ids::open_cpu::kAddress);
    }
    QLineEdit* User() { return Control<QLineEdit>(&dialog, ids::open_cpu::kUserName); }
    // Returns the id of the checked file button, or 0 when none is checked. It walks the whole
    // table instead of stopping at the first hit, so that a second checked button is reported as a
    // failure.
    int CheckedRadio() {
        int checked = 0;
        for (const CCpuFileRadio& radio : kCpuFileRadios) {
            if (Control<QRadioButton>(&dialog, radio.radioId)->isChecked()) {
                EXPECT_EQ(checked, 0) << "two file buttons checked";
                checked = radio.radioId;
            }
        }
        return checked;
    }

    // GoogleTest builds a new fixture for each test, so every test starts with a dialog that no
    // other test has touched.
    COpenCpu dialog;
};

TEST_F(OpenCpuTest, WithNothingStoredItOffersTheCompleteHistoryAsAnonymous) {
    // Radio id 0 belongs to no file button and the user is empty, so both defaults have to come
    // from the dialog: the complete history and "anonymous".
    dialog.SetInitialValues("", 0, "");
    EXPECT_EQ(dialog.objectName(), QString::number(ids::open_cpu::kDialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("7316 - RZ5 Ethernet CPU - Select CPU data"));
    EXPECT_EQ(Address()->Text(), QString());
    for (int i = 0; i < CIpAddressField::kOctetCount; ++i) {
        EXPECT_TRUE(Address()->Octet(i)->text().isEmpty());
    }
    EXPECT_EQ(CheckedRadio(), ids::open_cpu::kAll);
    EXPECT_EQ(User()->text(), QStringLiteral("anonymous"));
    auto* ok = Control<QPushButton>(&dialog, ids::open_cpu::kOk);
    EXPECT_EQ(ok->text(), QStringLiteral("&Open CPU"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(Control<QPushButton>(&dialog, ids::open_cpu::kCancel)->text(),
              QStringLiteral("&Cancel"));

    Click(ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Address(), "");
    EXPECT_EQ(dialog.RadioId(), ids::open_cpu::kAll);
    EXPECT_EQ(dialog.FileCode(), 0x10);
    EXPECT_EQ(dialog.UserName(), "anonymous");
}

TEST_F(OpenCpuTest, TheInitialValuesAreShownAndReadBackOnOk) {
    const struct {
        std::string address;
        int radio;
        std::string user;
        std::string shownAddress;
        int shownRadio;
        int fileCode;
        std::string shownUser;
    } cases[] = {
        {"192.168.1.10", ids::open_cpu::kCpuFlash, "service", "192.168.1.10",
         ids::open_cpu::kCpuFlash, 0x21, "service"},
        {"10.0.0.1", ids::open_cpu::kCpuRam, "", "10.0.0.1", ids::open_cpu::kCpuRam, 0x11,
         "anonymous"},
        {"010.001.000.255", ids::open_cpu::kSocketFlash, "x", "10.1.0.255",
         ids::open_cpu::kSocketFlash, 0x22, "x"},
        {"0.0.0.0", ids::open_cpu::kSocketRam, " a b ", "0.0.0.0", ids::open_cpu::kSocketRam, 0x12,
         " a b "},
        // What is no address leaves the field blank; what is no file button
        // leaves the complete history chosen.
        {"not an address", ids::open_cpu::kAll, "u", "", ids::open_cpu::kAll, 0x10, "u"},
        {"1.2.3.256", 999, "u", "", ids::open_cpu::kAll, 0x10, "u"},
        {"1.2.3", 1040, "u", "", ids::open_cpu::kAll, 0x10, "u"},
    };
    for (const auto& c : cases) {
        // A new dialog for each case keeps a value from the case before from standing in for a
        // default, which matters for the rows that expect a blank address or the complete history.
        COpenCpu shown;
        shown.SetInitialValues(c.address, c.radio, c.user);
        EXPECT_EQ(Control<CIpAddressField>(&shown, ids::open_cpu::kAddress)->Text(),
                  QString::fromLatin1(c.shownAddress))
            << c.address;
        EXPECT_EQ(Control<QLineEdit>(&shown, ids::open_cpu::kUserName)->text(),
                  QString::fromLatin1(c.shownUser));
        Click(Control<QPushButton>(&shown, ids::open_cpu::kOk));
        EXPECT_EQ(shown.Address(), c.shownAddress) << c.address;
        EXPECT_EQ(shown.RadioId(), c.shownRadio) << c.address;
        EXPECT_EQ(shown.FileCode(), c.fileCode) << c.address;
        EXPECT_EQ(shown.UserName(), c.shownUser) << c.address;
    }
}

TEST_F(OpenCpuTest, EveryFileButtonChoosesItsFileAndNamesItInItsTip) {
    const std::pair<int, const char*> tips[] = {
        {ids::open_cpu::kAll, "Complete event history from RAM.\n<<E:\\AllEventRam_ar.bin>"},
        {ids::open_cpu::kCpuRam, "Cpu events from RAM.\n<<E:\\CpuEventRam_cr.bin>"},
        {ids::open_cpu::kSocketRam, "Socket events from RAM.\n<<E:\\SocEventRam_sr.bin>"},
        {ids::open_cpu::kCpuFlash, "Cpu events from Flash.\n<<A:\\CpuEventFlash_cf.bin>"},
        {ids::open_cpu::kSocketFlash, "Socket events from Flash.\n<<B:\\SocEventFlash_sf.bin>"},
    };
    // Runs parallel to tips: the loop takes the file code by the same index, so both arrays need
    // the same buttons in the same order.
    const std::pair<int, int> codes[] = {{ids::open_cpu::kAll, 0x10},
                                         {ids::open_cpu::kCpuRam, 0x11},
                                         {ids::open_cpu::kSocketRam, 0x12},
                                         {ids::open_cpu::kCpuFlash, 0x21},
                                         {ids::open_cpu::kSocketFlash, 0x22}};
    for (size_t i = 0; i < std::size(tips); ++i) {
        const int id = tips[i].first;
        auto* radio = Control<QRadioButton>(&dialog, id);
        EXPECT_EQ(radio->toolTip(), ToolTipHtml(QString::fromUtf8(tips[i].second))) << id;
        // The tip is rich text, where a raw "<<E:" could be taken for markup, so the angle
        // brackets have to arrive escaped.
        EXPECT_TRUE(radio->toolTip().contains(QStringLiteral("&lt;"))) << id;
        EXPECT_FALSE(radio->focusPolicy() & Qt::TabFocus) << id;
        Click(radio);
        EXPECT_EQ(CheckedRadio(), id);
        // The same dialog goes through OK once per button, so each OK must take over the current
        // choice and not keep the one from the round before.
        Click(Control<QPushButton>(&dialog, ids::open_cpu::kOk));
        EXPECT_EQ(dialog.RadioId(), id);
        EXPECT_EQ(dialog.FileCode(), codes[i].second) << id;
    }
}

TEST_F(OpenCpuTest, ItOpensInTheAddressAndTabGoesOnToTheUserNameAndTheButtons) {
    dialog.SetInitialValues("192.168.0.1", ids::open_cpu::kSocketRam, "service");
    ShowActive();
    // The address is what the user has come to type.
    EXPECT_EQ(QApplication::focusWidget(), Address()->Octet(0));
    auto* ok = Control<QPushButton>(&dialog, ids::open_cpu::kOk);
    // The expected stops after the first octet. The four octets count as one tab stop, so Tab goes
    // from octet 0 straight to the user name, and from Cancel it wraps round to octet 0.
    const QWidget* order[] = {User(), ok, Control<QPushButton>(&dialog, ids::open_cpu::kCancel),
                              Address()->Octet(0)};
    for (const QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Leaving the address from its last octet goes on to the user name too.
    Click(Control<QRadioButton>(&dialog, ids::open_cpu::kAll));
    Address()->Octet(3)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), User());
    // Enter in an edit is OK.
    QTest::keyClick(User(), Qt::Key_Return);
    // Return reaches OK because that is the dialog's default button. The radio id then shows that
    // the click on the complete history replaced the initial kSocketRam.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.RadioId(), ids::open_cpu::kAll);
}

TEST_F(OpenCpuTest, EachFileButtonIsChosenByItsAltLetter) {
    // They are no tab stops: their letters are how the keyboard gets there.
    dialog.SetInitialValues("192.168.0.1", ids::open_cpu::kAll, "service");
    ShowActive();
    for (const CCpuFileRadio& radio : kCpuFileRadios) {
        auto* button = Control<QRadioButton>(&dialog, radio.radioId);
        // The key is derived from the button's own label, so a changed letter needs no change
        // here; 0 means that the label has no mnemonic.
        const int key = CMnemonicKeys::MnemonicKey(button->text());
        ASSERT_NE(key, 0) << radio.radioId;
        // The key goes to the dialog, not to the button, so the letter has to work wherever the
        // focus is.
        QTest::keyClick(&dialog, static_cast<Qt::Key>(key), Qt::AltModifier);
        // As a click: pressed a moment, then released.
        EXPECT_TRUE(QTest::qWaitFor([&] { return CheckedRadio() == radio.radioId; }))
            << radio.radioId;
    }
    Click(Control<QPushButton>(&dialog, ids::open_cpu::kOk));
    // The loop went through the table in order, so its last button is the one still checked when
    // OK is clicked.
    EXPECT_EQ(dialog.RadioId(), kCpuFileRadios.back().radioId);
    EXPECT_EQ(dialog.FileCode(), kCpuFileRadios.back().fileCode);
}

TEST_F(OpenCpuTest, TheAddressFieldTakesOctetsAndNothingElse) {
    const struct {
        std::string keys;
        const char* text;
    } cases[] = {
        {"192.168.0.10", "192.168.0.10"},
        {"1921680", "192.168.0.0"},  // a full octet moves on by itself
        {"300", "30.0.0.0"},         // no octet above 255
        {"2551", "255.1.0.0"},
        {"abc-+/", ""},              // no letters or signs
        {"1..2", "1.2.0.0"},         // a dot in a blank octet stays there
        {"1.2.3.4.5", "1.2.3.45"},   // no fifth octet
        {"10.2\b\b7", "107.0.0.0"},  // Backspace deletes, then crosses back
        {"12<<1", "112.0.0.0"},      // the arrows move the cursor in an octet
        {"12<<9", "12.0.0.0"},
        {"1.2<<3", "13.2.0.0"},  // and across the octets' edges
        {"1.>5", "1.0.5.0"},
        {"1,2 3.4", "1.2.3.4"},  // comma and blank move on as a dot does
    };
    ShowActive();
    for (const auto& c : cases) {
        Address()->Clear();
        // The case before may have ended in another octet. Focusing the field as a whole has to
        // lead back to the first one, because the expected texts fill up from the left.
        Address()->setFocus();
        Type(c.keys);
        EXPECT_EQ(Address()->Text(), QString::fromLatin1(c.text)) << c.keys;
    }
    // A whole address pasted anywhere fills all four octets; a text that is
    // no address does not get in.
    QApplication::clipboard()->setText(QStringLiteral(" 172.16.254.3 "));
    Address()->Clear();
    // Pasting starts in the third octet to show that the address is spread from the first octet
    // on, wherever the cursor is. The blanks around the copied text are dropped.
    Address()->Octet(2)->setFocus();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
    EXPECT_EQ(Address()->Text(), QStringLiteral("172.16.254.3"));
    QApplication::clipboard()->setText(QStringLiteral("station-1"));
    Address()->Clear();
    Address()->setFocus();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Paste);
    EXPECT_EQ(Address()->Text(), QString());

    Address()->SetText(QStringLiteral("8.8.4.4"));
    // The user name is emptied in the control itself, without SetInitialValues, so the fallback to
    // "anonymous" must also apply when OK reads the field.
    User()->clear();
    Click(Control<QPushButton>(&dialog, ids::open_cpu::kOk));
    EXPECT_EQ(dialog.Address(), "8.8.4.4");
    EXPECT_EQ(dialog.UserName(), "anonymous");
}

TEST_F(OpenCpuTest, CancelEscapeAndTheCloseBoxEndWithCancel) {
    // Each entry ends the dialog it is given in a different way; all of them must make exec return
    // Rejected.
    const std::function<void(COpenCpu&)> ways[] = {
        [](COpenCpu& shown) { Click(Control<QPushButton>(&shown, ids::open_cpu::kCancel)); },
        [](COpenCpu& shown) { QTest::keyClick(&shown, Qt::Key_Escape); },
        [](COpenCpu& shown) { shown.close(); },
    };
    for (const auto& end : ways) {
        COpenCpu shown;
        shown.SetInitialValues("1.2.3.4", ids::open_cpu::kCpuRam, "service");
        // Neither Rejected (0) nor Accepted (1), so the check below cannot pass unless exec has
        // returned and stored its result.
        int result = -1;
        // exec blocks in its own event loop until the dialog ends, so the edit and the closing are
        // done from the second callback while the first is still inside exec.
        EXPECT_TRUE(WithModalDialog([&] { result = shown.exec(); },
                                    [&](QWidget&) {
                                        // The address is changed first, so that the dialog is
                                        // cancelled with an unsaved edit in it.
                                        Control<CIpAddressField>(&shown, ids::open_cpu::kAddress)
                                            ->SetText(QStringLiteral("5.6.7.8"));
                                        end(shown);
                                    }));
        EXPECT_EQ(result, QDialog::Rejected);
    }
}

}  // namespace
