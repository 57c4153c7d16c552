
namespace {

// Every option of every subcommand says what it takes with an example.
TEST_F(CliQuery, EveryOptionInTheHelpHasAnExample) {
    for (const char* command : {"show", "export", "stats", "fetch"}) {
        const CProcessResult help = Run({command, "--help"});
        ASSERT_EQ(help.exitCode, 0);
        const std::string options = help.out.substr(help.out.find("Options:"));
        std::vector<std::string> entries;
        for (const std::string& line : Lines(options)) {
            if (line.rfind("  -", 0) == 0) {
                entries.push_back(line);
            } else if (!entries.empty() && line.rfind("    ", 0) == 0) {
                entries.back() += line;
            }
        }
        EXPECT_GE(entries.size(), 6u) << command;
        for (const std::string& entry : entries) {
            if (entry.find("--help") == std::string::npos) {
                EXPECT_NE(entry.find("e.g."), std::string::npos) << command << ": " << entry;
            }
        }
    }
}

}  // namespace
