// File -> Report..., Save Report as PDF... and Print Report...: the page is
// the one quellon-cli report writes for the same filter and time range, the
// comparison with an earlier file tells what is new, the PDF and the
// printout hold A4 pages that poppler reads (the text and the timeline), and
// the report's colours are the desktop program's own.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPrinter>
#include <QRadioButton>
#include <regex>

#include "core/report/report_style.h"
#include "core/text/cp1252.h"
#include "core/view/save_event_file.h"
#include "gui/app/main_window_template.h"
#include "gui/app/service_report_feature.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/severity_colours.h"
#include "gui_test_support.h"
#include "process.h"

namespace {

// Drives the report commands by triggering their menu actions, with a scripted file chooser and a
// recorded message list standing in for the user, and checks what lands on disk. HTML pages are
// compared with the output of the command-line tool run on the same file, while PDFs go through
// poppler's tools, once as text and once as pixels. Each fixture test gets its own window on its
// own copy of the sample; the colour check at the end needs neither.
constexpr int kReportCommand = kCmdReport;
constexpr int kPrintReportCommand = kCmdPrintReport;
constexpr int kSaveReportPdfCommand = kCmdSaveReportPdf;
constexpr int kCompareCommand = 40108;

// The page without what tells when, by which program and from which path
// it was made.
std::string WithoutMaker(const std::string& page) {
    // The table rows use `.`, which stops at a line end, while `[^]` also matches line ends, so a
    // footer may span lines. The lazy `*?` stops at the first closing tag; a greedy match would
    // swallow the rows that follow and hide differences in them.
    static const std::regex kMaker(
        "<meta name=\"generator\"[^>]*>|<tr><th>Source</th>.*?</tr>|<tr><th>Made</th>.*?</tr>|"
        "<footer>[^]*?</footer>");
    return std::regex_replace(page, kMaker, "");
}

class ServiceReportTest : public CGuiTest {
  protected:
    void SetUp() override {
        // The window gets a copy because one test offers the loaded file as the save target and
        // then compares it with the original.
        sample = WriteFile("sample.bin", ReadBytes(QUELLON_SAMPLE_FILE));
        window = Start(sample);
        ASSERT_GT(window->EventList()->Rows().RowCount(), 0u);
    }
    std::string Run(int command, const std::string& target) {
        // The answer must be set before the trigger, since the command asks the chooser while
        // trigger() is still running. The message list has to be empty beforehand too: an older
        // message would fail the check below.
        chooser.Answer(target);
        Command(window.get(), command)->trigger();
        EXPECT_TRUE(messages.messages.empty())
            << (messages.messages.empty() ? "" : messages.messages.front().text);
        return ReadBytes(target);
    }
    static std::string CliReport(std::vector<std::string> options) {
        std::vector<std::string> argv = {QUELLON_CLI, "report"};
        argv.insert(argv.end(), options.begin(), options.end());
        // With `-` as the target the tool writes the page to its standard output, which is
        // returned from here.
        argv.insert(argv.end(), {"--html", "-"});
        const CProcessResult cli = RunProcess(argv);
        EXPECT_EQ(cli.exitCode, 0) << cli.err;
        return cli.out;
    }
    // What poppler reads of a PDF: its facts, and its text as one line, each
    // line of the page in its turn.
    static std::string PdfInfo(const std::string& pdf) {
        // The exit code is not looked at; a tool that fails shows up as text the caller does not
        // find.
        return RunProcess({"/usr/bin/pdfinfo", pdf}).out;
    }
    static std::string PdfText(const std::string& pdf) {
        std::string text = RunProcess({"/usr/bin/pdftotext", pdf, "-"}).out;
        // Line ends, form feeds and runs of blanks become one blank, so table cells that poppler
        // prints on separate lines can be searched for as one phrase.
        return std::regex_replace(text, std::regex("\\s+"), " ");
    }

    std::string sample;
    std::unique_ptr<CQuellonDlg> window;
};

TEST_F(ServiceReportTest, ThePageIsTheCommandLineToolsForWhatTheWindowShows) {
    const std::string catalogue = ProgramDir();
    // The same choice made twice: `choose` makes it in the window, `cliOptions` states it for the
    // tool.
    struct CCase {
        const char* name;
        std::function<void()> choose;
        std::vector<std::string> cliOptions;
    };
    // The cases share one window and nothing resets it between them, so the unfiltered case has to
    // come first.
    const std::vector<CCase> cases = {
        {"no filter", [] {}, {}},
        {"the priority filter and a time range",
         [this] {
             Click(Control<QRadioButton>(window.get(), ids::main::kPriorityRadio));
             const CStationTime from = ParseTimeBound("2013-09-17 08:00", EBoundSide::kFrom)->at;
             const CStationTime to =
                 ParseTimeBound("2013-09-17 15:59:59.999999", EBoundSide::kTo)->at;
             // Both ends belong to the range, so 15:59:59.999999 is the last microsecond before
             // 16:00 and an event at 16:00 sharp stays out.
             window->TimelineController().SetRange(
                 CTimeRange{MicrosecondsOf(from), MicrosecondsOf(to)});
         },
         {"--priority", "Info,Warn,Error,Fatal,Unknown", "--since", "2013-09-17 08:00:00",
          "--until", "2013-09-17 15:59:59.999999"}},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.name);
        test.choose();
        const std::string page = Run(kReportCommand, Path("report.html"));
        EXPECT_EQ(chooser.saveRequests.back().defaultExtension, ".html");
        // The default name is held in Windows-1252 and the chooser's in UTF-8, hence the
        // conversion before comparing.
        EXPECT_EQ(chooser.saveRequests.back().proposedName,
                  Cp1252ToUtf8(DefaultFileName(window->History())) + ".html");
        std::vector<std::string> options = {sample, "--catalog", catalogue};
        options.insert(options.end(), test.cliOptions.begin(), test.cliOptions.end());
        EXPECT_EQ(WithoutMaker(page), WithoutMaker(CliReport(options)));
        // Searched in the untrimmed page, so the check holds even where the text lies in a part
        // that WithoutMaker drops.
        EXPECT_NE(page.find("by quellon " QUELLON_VERSION), std::string::npos);
        EXPECT_NE(page.find("file <span class=\"mono\">" + sample + "</span>, read "),
                  std::string::npos);
    }
}

TEST_F(ServiceReportTest, AfterCompareWithThePageTellsWhatIsNew) {
    // Same bytes as the loaded sample, so the comparison must find 0 new events; the page names
    // the file without its directory.
    const std::string earlier = WriteFile("earlier.bin", ReadBytes(sample));
    chooser.Answer(earlier);
    Command(window.get(), kCompareCommand)->trigger();
    const std::string page = Run(kReportCommand, Path("report.html"));
    EXPECT_NE(page.find("<span class=\"k\">New since earlier.bin</span> <b>0</b>"),
              std::string::npos);
    EXPECT_EQ(
        WithoutMaker(page),
        WithoutMaker(CliReport({sample, "--catalog", ProgramDir(), "--since-file", earlier})));
}

TEST_F(ServiceReportTest, PdfAndPrintoutAreA4PagesOfTheSameContent) {
    const std::string pdf = Path("report.pdf");
    const std::string written = Run(kSaveReportPdfCommand, pdf);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    ASSERT_EQ(written.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(chooser.saveRequests.back().defaultExtension, ".pdf");

    const std::string printed = Path("printed.pdf");
    // Takes the place of the user's printer choice: true goes on with printing, false cancels.
    // Sending the printer to a PDF file lets the printout pass the same checks as the saved PDF.
    window->ServiceReport()->SetPrinterSetup([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printed));
        return true;
    });
    Command(window.get(), kPrintReportCommand)->trigger();
    ASSERT_TRUE(messages.messages.empty());

    for (const std::string& file : {pdf, printed}) {
        SCOPED_TRACE(file);
        const std::string info = PdfInfo(file);
        EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
        const std::string text = PdfText(file);
        // The six severity names are followed by their counts in the same order, and 2 + 8 + 12 +
        // 41 + 0 + 3 gives the 66 events shown.
        for (const char* expected :
             {"Station 192.168.0.10", "Summary",
              "Fatal Error Warn Info Debug Unknown 2 8 12 41 0 3", "Events shown 66 of 71",
              "Events over time", "Most frequent event codes", "Ethernet link up",
              "Addresses with the most Fatal and Error events", "Tasks",
              "Most recent Fatal and Error events", "Watchdog triggered, CPU restart"}) {
            EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
        }
        // pdftoppm draws the first page; the timeline on it in the severities' colours.
        const std::string pictures = Path("page");
        const CProcessResult drawn = RunProcess(
            {"/usr/bin/pdftoppm", "-r", "100", "-png", "-f", "1", "-l", "1", file, pictures});
        ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
        // pdftoppm appends the page number to the prefix, padded to the width of the page count,
        // so `-1.png` holds for fewer than ten pages. The second file's picture replaces the
        // first's.
        const QImage page(QString::fromStdString(pictures + "-1.png"));
        ASSERT_FALSE(page.isNull());
        std::array<int, kSeverityClassCount> pixels{};
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor colour = page.pixelColor(x, y);
                for (size_t i = 0; i < kSeverityClassCount; ++i) {
                    // Only exact matches count, so blended pixels at the edges of a shape are left
                    // out.
                    pixels[i] += colour == QColor(kReportSeverityFills[i]) ? 1 : 0;
                }
            }
        }
        for (size_t i = 0; i < kSeverityClassCount; ++i) {
            // Debug counts 0 events above and must still pass, so its colour has to be on the page
            // without an event behind it.
            EXPECT_GT(pixels[i], 10) << kReportSeverityNames[i];
        }
    }

    // A cancelled print prints nothing.
    window->ServiceReport()->SetPrinterSetup([](QPrinter&, QWidget*) { return false; });
    // Cancelling is the user's choice and no error, so no message may appear.
    Command(window.get(), kPrintReportCommand)->trigger();
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ServiceReportTest, NothingLoadedOrTheEventFileAsTargetIsRefused) {
    // A report to an ordinary target succeeds first, which pins the refusal that follows on the
    // target alone.
    Run(kReportCommand, Path("first.html"));
    chooser.Answer(sample);
    Command(window.get(), kReportCommand)->trigger();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(ReadBytes(sample), ReadBytes(QUELLON_SAMPLE_FILE));
    // Cleared so that the count of 3 below covers just the commands triggered after Close, one
    // message each.
    messages.messages.clear();

    Command(window.get(), ids::menu::kClose)->trigger();
    for (const int command : {kReportCommand, kSaveReportPdfCommand, kPrintReportCommand}) {
        Command(window.get(), command)->trigger();
    }
    ASSERT_EQ(messages.messages.size(), 3u);
    for (const CMessage& message : messages.messages) {
        EXPECT_EQ(message.text, "No data for export loaded");
    }
}

TEST(ServiceReportColours, TheReportsColoursAreTheDesktopsOnItsLightPalette) {
    EnsureApplication();
    QPalette light;
    // Fixed colours keep the result independent of the theme of the machine that runs the test.
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    const CSeverityColours colours = SeverityColoursFor(light);
    for (size_t i = 0; i < kSeverityClassCount; ++i) {
        // QColor::name() gives lower-case `#rrggbb`, so the report's fills must be spelled in that
        // form.
        EXPECT_EQ(colours.fill[i].name().toStdString(), kReportSeverityFills[i])
            << kReportSeverityNames[i];
    }
}

}  // namespace
