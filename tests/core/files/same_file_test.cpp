/*
 * Checks that IsSameFile judges by the file behind a path, not by its spelling or content, using
 * links, a copy and a folder in a temporary directory.
 */
#include "core/files/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(SameFile, SameDeviceAndFileNumberWhateverTheName) {
    CTempDir dir;
    const std::string events = dir.File("events.bin");
    WriteBytes(events, "history");
    WriteBytes(dir.File("copy.bin"), "history");
#if !defined(_WIN32)
    // Windows lets only administrators (or developer mode) make symbolic links.
    fs::create_symlink("events.bin", dir.File("link.bin"));
#endif
    fs::create_hard_link(events, dir.File("hard.bin"));
    fs::create_directory(dir.File("sub"));
    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {events, true},
        {dir.File("sub/../events.bin"), true},
#if !defined(_WIN32)
        {dir.File("link.bin"), true},
#endif
        {dir.File("hard.bin"), true},
        {dir.File("copy.bin"), false},  // the same bytes, another file
        {dir.File("missing.bin"), false},
        {dir.File("sub"), false},
    };
    // Each pair runs in both orders, since the answer must not depend on which path comes first.
    for (const auto& c : cases) {
        EXPECT_EQ(IsSameFile(c.other, events), c.same) << c.other;
        EXPECT_EQ(IsSameFile(events, c.other), c.same) << c.other;
    }
    // Equal spellings are not enough: a path with no file behind it is not even the same as
    // itself.
    EXPECT_FALSE(IsSameFile(dir.File("missing.bin"), dir.File("missing.bin")));
}

}  // namespace
