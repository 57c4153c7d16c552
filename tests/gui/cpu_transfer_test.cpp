// Open CPU and Update in the desktop program against a real FTP server on
// 127.0.0.1: the choice in the selection dialog, the session, the list it
// fills, what a failure keeps, and what the settings keep of the choice.
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "core/config/ini_file.h"
#include "ftp_test_server.h"
#include "gui/device/ip_address_field.h"
#include "gui/device/open_cpu.h"
#include "gui/kit/qt_text.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui_test_support.h"

namespace {

// Written to deployment.ini as the default password and given to the test server for the user
// "service", so both sides agree until a test changes one of them.
constexpr const char* kStationPassword = "Secret7";
constexpr const char* kTitle =
    "7316 - RZ5 Ethernet CPU - Orvanel <IP: 127.0.0.1> <File: CpuEventRam_cr.bin>";

// What the selection dialog showed, and what the user does in it.
struct CCpuChoice {
    // As input this is typed into the field as it stands, so an empty string clears it; as a
    // result it is what the field showed before that.
    std::string address;
    // A button id from ids::open_cpu. Zero as input leaves the offered button as it is; zero as a
    // result means that no button was checked.
    int radio = 0;
    std::string user;
};

// The ways to end the selection dialog. Only kOk may store the choice and start a fetch, which the
// tests check against the other three.
enum class EEnd { kOk, kCancel, kEscape, kCloseBox };

// Fixture for one station folder, one FTP server and the windows under test. Each test sets
// ftpPort, through StartServer() or by hand, before it starts the window that is to connect.
class CpuTransferTest : public CGuiTest {
  protected:
    // The deployment file has to exist before a test starts its first window, so that the logon
    // finds its password without a visit to the settings dialog.
    CpuTransferTest() {
        WriteBytes(ProgramDir() + "/deployment.ini",
                   std::string("[FTP]\r\nDefaultPassword=") + kStationPassword + "\r\n");
    }

    // The name is the full station path as RETR sends it, backslash included, such as
    // "E:\CpuEventRam_cr.bin". Serving a name again replaces its bytes, also while a server is
    // running.
    void Serve(const std::string& name, const std::string& bytes) const {
        WriteBytes(m_station.File(name), bytes);
    }
    // The switches make the server fail in a chosen way, such as "refuse-logon". The caller owns
    // the server and has to hold it for as long as the window may connect; a further call points
    // ftpPort at the newer one.
    std::unique_ptr<CFtpTestServer> StartServer(const std::vector<std::string>& switches = {}) {
        auto server = std::make_unique<CFtpTestServer>(
            m_station.Str(), switches,
            std::vector<std::string>{std::string("service:") + kStationPassword});
        ftpPort = server->Port();
        return server;
    }

    // Open CPU from the button: returns what the dialog offered, after the
    // user entered the choice and ended the dialog.
    static CCpuChoice OpenCpu(CQuellonDlg& window, const CCpuChoice& choice, EEnd end = EEnd::kOk,
                              int source = ids::main::kOpenCpu) {
        // Filled by reference from inside the dialog callback and returned after the dialog has
        // ended.
        CCpuChoice offered;
        const auto open = [&] {
            // The button and the menu command have different ids, 1032 and 40014. Any source other
            // than the button's id is triggered as a menu command.
            if (source == ids::main::kOpenCpu) {
                Click(Control<QAbstractButton>(&window, ids::main::kOpenCpu));
            } else {
                Command(&window, source)->trigger();
            }
        };
        // The opening call blocks while the modal dialog is up, so the second callback has to end
        // the dialog on every path. The tests read the messages and the list as soon as this
        // returns.
        const bool shown = WithModalDialog(open, [&](QWidget& dialog) {
            EXPECT_EQ(dialog.objectName(), QString::number(ids::open_cpu::kDialog));
            auto* address = Control<CIpAddressField>(&dialog, ids::open_cpu::kAddress);
            auto* user = Control<QLineEdit>(&dialog, ids::open_cpu::kUserName);
            // The offered values have to be read before the fields are overwritten below, or the
            // caller would get its own input back.
            offered.address = FromQString(address->Text());
            offered.user = FromQString(user->text());
            for (const CCpuFileRadio& radio : kCpuFileRadios) {
                if (Control<QRadioButton>(&dialog, radio.radioId)->isChecked()) {
                    offered.radio = radio.radioId;
                }
            }
            // Both texts are set even when empty, so a default choice clears the two fields. That
            // is why the tests pass {} together with kCancel when they only want to see the offer.
            address->SetText(QString::fromStdString(choice.address));
            user->setText(QString::fromStdString(choice.user));
            if (choice.radio != 0) {
                Click(Control<QRadioButton>(&dialog, choice.radio));
            }
            switch (end) {
                case EEnd::kOk:
                    Click(Control<QPushButton>(&dialog, ids::open_cpu::kOk));
                    break;
                case EEnd::kCancel:
                    Click(Control<QPushButton>(&dialog, ids::open_cpu::kCancel));
                    break;
                case EEnd::kEscape:
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                    break;
                case EEnd::kCloseBox:
                    // Goes through the close event, as the title bar's close box does, and not
                    // through a button or key.
                    dialog.close();
                    break;
            }
        });
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(shown) << "no CPU selection dialog";
        return offered;
    }

    static int Rows(const CQuellonDlg& window) { return window.EventList()->model()->rowCount(); }
    // Compares whole command lines, so the argument counts too: "PASS Secret7" does not count a
    // "PASS Changed".
    static int Count(const std::vector<std::string>& commands, const std::string& command) {
        return static_cast<int>(std::count(commands.begin(), commands.end(), command));
    }
    // Reads the file on disk, not the window's settings, so the window must have saved first. The
    // default "<missing>" tells an absent key from an empty value.
    std::string Setting(const std::string& key) const {
        CIniFile file;
        file.SetFile(ProgramDir(), "quellon.ini");
        return file.ReadString("Setting", key, "<missing>");
    }
    // Where a fetched file ends up when the program keeps its files in its own folder; the
    // installed layout must leave this path unused.
    std::string DiagTmp() const { return ProgramDir() + "/diag.tmp"; }

    // The rows of the same bytes opened from disk.
    std::vector<int> TagsOpenedLocally(const std::string& bytes) {
        // A second window opens the bytes through File Open, which gives the expected rows without
        // a list of tags written out in the test.
        const auto local = Start();
        chooser.Answer(WriteFile("local.bin", bytes));
        Command(local.get(), ids::menu::kOpenFile)->trigger();
        return ShownTags(*local);
    }

    // The folder the server serves. It lasts for the whole test, so files served in one round of a
    // loop are still there in the next.
    CTempDir m_station;
    // The choice that succeeds when the file is served: its user is the one StartServer() gives
    // the password to.
    const CCpuChoice service{"127.0.0.1", ids::open_cpu::kCpuRam, "service"};
};

TEST_F(CpuTransferTest, OpenCpuFetchesTheChosenFileAndListsIt) {
    // The code in the file goes with the name it is served under: 0x11 here with
    // CpuEventRam_cr.bin, 0x10 with Event.bin and 0x21 with CpuEventFlash_cf.bin further down.
    const std::string file = TaggedEventFile(0x11);
    Serve("E:\\CpuEventRam_cr.bin", file);
    const auto server = StartServer();
    const auto window = Start();
    // The one test that opens the dialog from the menu; the others take the button.
    OpenCpu(*window, service, EEnd::kOk, ids::menu::kOpenCpu);

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(WindowTitle(*window), kTitle);
    const std::vector<std::string> lines = InfoLines(*window);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  IP Adr: 127.0.0.1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  File : CpuEventRam_cr.bin"), lines.end());
    EXPECT_EQ(ShownTags(*window), TagsOpenedLocally(file));
    EXPECT_EQ(ReadBytes(DiagTmp()), file);
    EXPECT_EQ(window->History().source.sourceFlag, kSourceCpu);
    // The bytes lie in diag.tmp, yet the history names no local path: its source is the station,
    // which is what Update goes back to.
    EXPECT_EQ(window->History().source.localPath, "");
    EXPECT_EQ(window->Progress().Window(), nullptr);

    std::vector<std::string> commands = server->Commands();
    // Fatal, because the fifth command is indexed next.
    ASSERT_EQ(commands.size(), 7u);
    // The last two numbers of PORT give the client's data port, which differs from run to run.
    // Only the fixed start is checked, then the command is cut to "PORT" so that the whole session
    // can be compared in order.
    EXPECT_EQ(commands[4].rfind("PORT 127,0,0,1,", 0), 0u) << commands[4];
    commands[4] = "PORT";
    EXPECT_EQ(commands, (std::vector<std::string>{"USER service", "PASS Secret7", "CWD /", "TYPE I",
                                                  "PORT", "RETR E:\\CpuEventRam_cr.bin", "QUIT"}));
}

TEST_F(CpuTransferTest, InstalledTheFetchedFileLiesInTheUsersCacheFolder) {
    // <root>/usr/bin with the share folder beside it; the deployment file in
    // <root>/etc/quellon, the user's folders where the XDG variables point.
    namespace fs = std::filesystem;
    const fs::path root = Path("root");
    fs::create_directories(root / "usr" / "bin");
    fs::create_directories(root / "usr" / "share" / "quellon");
    fs::create_directories(root / "etc" / "quellon");
    WriteBytes((root / "etc" / "quellon" / "deployment.ini").string(),
               std::string("[FTP]\r\nDefaultPassword=") + kStationPassword + "\r\n");
    // The fixture's constructor put this file beside the program. With it gone, the password can
    // only come from etc/quellon, which the PASS command below proves.
    fs::remove(ProgramDir() + "/deployment.ini");
    CLayoutInputs inputs;
    inputs.programDirectory = (root / "usr" / "bin").string();
    inputs.xdgDataHome = Path("data");
    inputs.xdgConfigHome = Path("config");
    inputs.xdgCacheHome = Path("cache");
    // Replaces the fixture's layout, so it has to happen before Start() creates the window.
    layout = CFileLayout::Decide(inputs);

    const std::string file = TaggedEventFile(0x11);
    Serve("E:\\CpuEventRam_cr.bin", file);
    const auto server = StartServer();
    const auto window = Start();
    OpenCpu(*window, service);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(server->Commands().at(1), std::string("PASS ") + kStationPassword);
    const fs::path cache = Path("cache/quellon");
    EXPECT_EQ(ReadBytes((cache / "diag.tmp").string()), file);
    // The folder is open to its owner alone (0700). The mask drops the set-id and sticky bits from
    // the comparison.
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
    // The fetch's own copy is gone once it became "diag.tmp"; nothing lies
    // beside the program.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), fs::directory_iterator()), 1);
    EXPECT_TRUE(fs::is_empty(root / "usr" / "bin"));
    EXPECT_FALSE(fs::exists(DiagTmp()));
}

TEST_F(CpuTransferTest, UpdateFetchesTheStationsFileAgain) {
    Serve("E:\\CpuEventRam_cr.bin", TaggedEventFile(0x11));
    const auto server = StartServer();
    const auto window = Start();
    OpenCpu(*window, service);
    ASSERT_EQ(server->ConnectionCount(), 1);
    // Kept to show that the row count really changed, and that the first file did not happen to
    // have two rows as well.
    const int before = Rows(*window);

    // The station has logged more since.
    const std::string grown =
        CEventFileBuilder(2, 0, {192, 168, 0, 10}, 0x11).Record({}).Record({}).Empty(1).Bytes();
    Serve("E:\\CpuEventRam_cr.bin", grown);
    // Update shows no dialog: it takes address, file and logon from the last Open CPU, so the
    // connection count rises from 1 to 2.
    Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
    EXPECT_EQ(server->ConnectionCount(), 2);
    // The grown file holds two records and an empty part, and the empty part makes no row.
    EXPECT_EQ(Rows(*window), 2);
    EXPECT_NE(Rows(*window), before);
    EXPECT_EQ(ReadBytes(DiagTmp()), grown);

    // Close keeps the source: Update after it fetches once more.
    Command(window.get(), ids::menu::kClose)->trigger();
    EXPECT_EQ(Rows(*window), 0);
    Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
    EXPECT_EQ(server->ConnectionCount(), 3);
    EXPECT_EQ(Rows(*window), 2);
    EXPECT_EQ(WindowTitle(*window), kTitle);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(CpuTransferTest, AFailedFetchKeepsTheHistoryShownBefore) {
    const struct {
        const char* name;
        std::vector<std::string> switches;
        // Empty means that the file is not served at all. The "x" of the refused logon is never
        // fetched, so its content does not matter.
        std::string served;  // the station file, served as "E:\CpuEventRam_cr.bin"
        int radio;
        // The text tells the causes apart: a missing single file names the station and the path,
        // while a missing complete history has a short message of its own.
        std::string message;
    } cases[] = {
        {"logon refused", {"refuse-logon"}, "x", ids::open_cpu::kCpuRam, "CPU login not possible."},
        {"file missing",
         {},
         "",
         ids::open_cpu::kSocketRam,
         "No data transfered from \ncpu : 127.0.0.1\nfile:\nE:\\SocEventRam_sr.bin"},
        {"complete history missing", {}, "", ids::open_cpu::kAll, "Event file not found"},
        {"connection dropped",
         {"drop-mid-transfer"},
         TaggedEventFile(0x11),
         ids::open_cpu::kCpuRam,
         "Transfer of the event file failed.\ncpu : 127.0.0.1\nfile:\nE:\\CpuEventRam_cr.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The station folder outlives each round, so the file of an earlier case would otherwise
        // still be served in the cases that need it missing.
        std::filesystem::remove(m_station.File("E:\\CpuEventRam_cr.bin"));
        if (!c.served.empty()) {
            Serve("E:\\CpuEventRam_cr.bin", c.served);
        }
        const auto server = StartServer(c.switches);
        const auto window = Start();
        // A good file is loaded first, so that there is a history for the failed fetch to keep.
        chooser.Answer(WriteFile("good.bin", TaggedEventFile()));
        Command(window.get(), ids::menu::kOpenFile)->trigger();
        const std::vector<std::string> lines = InfoLines(*window);
        const std::string title = WindowTitle(*window);
        const std::vector<int> tags = ShownTags(*window);
        const CEventBufferPtr buffer = window->History().buffer;
        // Without rows, the comparison after the failure would hold even if the list had been
        // cleared.
        ASSERT_FALSE(tags.empty());

        messages.messages.clear();
        OpenCpu(*window, {"127.0.0.1", c.radio, "service"});
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text, c.message);
        EXPECT_EQ(messages.messages[0].caption, "7316 - RZ5 Ethernet CPU - Error");
        EXPECT_EQ(InfoLines(*window), lines);
        EXPECT_EQ(WindowTitle(*window), title);
        EXPECT_EQ(ShownTags(*window), tags);
        // The same buffer object, not just equal rows: the failed fetch must not have replaced or
        // reloaded it.
        EXPECT_EQ(window->History().buffer, buffer);
        EXPECT_EQ(window->Progress().Window(), nullptr);
        // Holds for the dropped connection too, where part of the file may have arrived: an
        // incomplete fetch never becomes diag.tmp.
        EXPECT_FALSE(std::filesystem::exists(DiagTmp()));

        // The choice stays: Update retries it, Open CPU offers it again.
        const int sessions = server->ConnectionCount();
        Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
        EXPECT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(server->ConnectionCount(), sessions + 1);
        const CCpuChoice offered = OpenCpu(*window, {}, EEnd::kCancel);
        EXPECT_EQ(offered.address, "127.0.0.1");
        EXPECT_EQ(offered.radio, c.radio);
        EXPECT_EQ(offered.user, "service");
    }
}

TEST_F(CpuTransferTest, NoServerAtTheAddressIsNoLogon) {
    // Stands in for StartServer(): nothing listens on this port, and the failed connection is
    // reported with the same text as a refused logon.
    ftpPort = UnusedLocalPort();
    const auto window = Start();
    OpenCpu(*window, service);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "CPU login not possible.");
    EXPECT_EQ(Rows(*window), 0);
    EXPECT_EQ(WindowTitle(*window), "7316 - RZ5 Ethernet CPU - Orvanel");
}

TEST_F(CpuTransferTest, TheDialogOffersTheLastChoiceAndCancelKeepsEverything) {
    Serve("E:\\CpuEventRam_cr.bin", TaggedEventFile(0x11));
    const auto server = StartServer();
    const auto window = Start();

    // Nothing stored yet.
    const CCpuChoice first =
        OpenCpu(*window, {"10.1.1.1", ids::open_cpu::kSocketFlash, "x"}, EEnd::kCancel);
    // The defaults of a first start: no address, the complete history and the anonymous user.
    EXPECT_EQ(first.address, "");
    EXPECT_EQ(first.radio, ids::open_cpu::kAll);
    EXPECT_EQ(first.user, "anonymous");
    EXPECT_EQ(server->ConnectionCount(), 0);
    // The cancelled choice has not become the history's source either.
    EXPECT_FALSE(window->History().IsFileKnown());

    OpenCpu(*window, service);
    ASSERT_TRUE(messages.messages.empty());
    const std::vector<int> tags = ShownTags(*window);
    const std::string title = WindowTitle(*window);

    // Every way out but OK changes nothing and fetches nothing.
    for (const EEnd end : {EEnd::kCancel, EEnd::kEscape, EEnd::kCloseBox}) {
        // The values typed differ from the stored ones in all three fields, so a choice kept by
        // mistake shows in the next round's offer, or after the last round in the source and
        // settings checked below.
        const CCpuChoice offered =
            OpenCpu(*window, {"10.9.9.9", ids::open_cpu::kSocketRam, "other"}, end);
        EXPECT_EQ(offered.address, "127.0.0.1");
        EXPECT_EQ(offered.radio, ids::open_cpu::kCpuRam);
        EXPECT_EQ(offered.user, "service");
    }
    // The single connection is that of the OK before the loop.
    EXPECT_EQ(server->ConnectionCount(), 1);
    EXPECT_EQ(ShownTags(*window), tags);
    EXPECT_EQ(WindowTitle(*window), title);
    EXPECT_EQ(window->History().source.cpuAddress, "127.0.0.1");
    EXPECT_EQ(window->History().source.fileCode, 0x11);
    EXPECT_EQ(window->Settings().lastIp, "127.0.0.1");
    EXPECT_EQ(window->Settings().ftpFile, ids::open_cpu::kCpuRam);
}

TEST_F(CpuTransferTest, AnEmptyUserNameLogsOnAsAnonymous) {
    Serve("E:\\Event.bin", TaggedEventFile(0x10));
    const auto server = StartServer();
    const auto window = Start();
    // The complete history is fetched as "E:\Event.bin", unlike the single files with their longer
    // names.
    OpenCpu(*window, {"127.0.0.1", ids::open_cpu::kAll, ""});
    EXPECT_TRUE(messages.messages.empty());
    const std::vector<std::string> commands = server->Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands[0], "USER anonymous");
    EXPECT_EQ(Count(commands, "RETR E:\\Event.bin"), 1);
    EXPECT_GT(Rows(*window), 0);
    // The dialog offers the name that was used for the logon, not the empty text that was typed.
    EXPECT_EQ(OpenCpu(*window, {}, EEnd::kCancel).user, "anonymous");
}

TEST_F(CpuTransferTest, ThePasswordCountsAsItWasAtOpenCpu) {
    Serve("E:\\CpuEventRam_cr.bin", TaggedEventFile(0x11));
    const auto server = StartServer();
    const auto window = Start();
    OpenCpu(*window, service);
    ASSERT_TRUE(messages.messages.empty());

    const bool changed = WithModalDialog(
        [&] { Command(window.get(), ids::menu::kSettings)->trigger(); },
        [](QWidget& dialog) {
            Control<QLineEdit>(&dialog, ids::settings::kPassword)->setText("Changed");
            Click(Control<QPushButton>(&dialog, ids::settings::kOk));
        });
    ASSERT_TRUE(changed);
    // Makes sure the new password is in the settings before Update runs; otherwise the next check
    // would prove nothing.
    ASSERT_EQ(window->Settings().diag.GetPassword(), "Changed");

    // Update keeps the logon of Open CPU.
    Click(Control<QAbstractButton>(window.get(), ids::main::kUpdate));
    EXPECT_TRUE(messages.messages.empty());
    // One from Open CPU and one from Update, both with the password from before the change.
    EXPECT_EQ(Count(server->Commands(), "PASS Secret7"), 2);

    // The next Open CPU takes the new one, which the station refuses.
    OpenCpu(*window, service);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, "CPU login not possible.");
    // The server still knows only the old password, so this logon fails, and its PASS shows that
    // the new one was sent.
    EXPECT_EQ(Count(server->Commands(), "PASS Changed"), 1);
}

TEST_F(CpuTransferTest, TheChoiceIsSavedAndOfferedAtTheNextStart) {
    Serve("A:\\CpuEventFlash_cf.bin", TaggedEventFile(0x21));
    const auto server = StartServer();
    {
        // The inner block destroys this window before the second one starts, so the second can
        // only know the choice from the settings file.
        const auto window = Start();
        OpenCpu(*window, {"127.0.0.1", ids::open_cpu::kCpuFlash, "service"});
        ASSERT_TRUE(messages.messages.empty());
        // Ends the window as the user would, which writes the settings that are read from disk
        // next.
        window->done(0);
    }
    EXPECT_EQ(Setting("LastIp"), "127.0.0.1");
    // The stored value is the id of the radio button, here kCpuFlash, so a changed id would no
    // longer match files saved before.
    EXPECT_EQ(Setting("FtpFile"), "1041");
    // The user name is no setting.
    EXPECT_EQ(ReadBytes(SettingsPath()).find("service"), std::string::npos);

    const auto window = Start();
    const CCpuChoice offered = OpenCpu(*window, {}, EEnd::kCancel);
    EXPECT_EQ(offered.address, "127.0.0.1");
    EXPECT_EQ(offered.radio, ids::open_cpu::kCpuFlash);
    // Back to the default, since the name was not saved, while address and file come back from the
    // settings.
    EXPECT_EQ(offered.user, "anonymous");
}

}  // namespace
