// The user's file of annotations of events from files: what is written
// reads back as it was (any text of a note), what another window wrote
// meanwhile is kept, lines of a later program are left as they are, and a
// file that cannot be written leaves the annotations as they were.
#include "core/session/annotation_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace {

CEventAnnotation Full() {
    CEventAnnotation annotation;
    annotation.bookmark = true;
    annotation.note = "tab\there\nline two\r\\ back \xC3\xA4";
    annotation.noteBy = "alice\tsmith";
    annotation.noteAt = 1'700'000'000'000'001;
    annotation.acknowledged = CAcknowledgement{"bob", 1'700'000'000'000'002};
    return annotation;
}

TEST(AnnotationFile, WhatIsWrittenReadsBackAsItWas) {
    CTempDir dir;
    const std::string path = dir.File("annotations.tsv");
    CAnnotationFile file(path);
    ASSERT_TRUE(file.Load());  // missing: nothing
    EXPECT_TRUE(file.IsEmpty());
    CEventAnnotation bookmarkOnly;
    bookmarkOnly.bookmark = true;
    ASSERT_TRUE(file.Apply({{"192.168.0.10", "0123456789abcdef", Full()},
                            {"192.168.0.10", "0123456789abcdef-2", bookmarkOnly},
                            {"press\t7", "fedcba9876543210", bookmarkOnly}}));
    CAnnotationFile again(path);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.Of("192.168.0.10").at("0123456789abcdef"), Full());
    EXPECT_EQ(again.Of("192.168.0.10").at("0123456789abcdef-2"), bookmarkOnly);
    EXPECT_EQ(again.Of("press\t7").at("fedcba9876543210"), bookmarkOnly);
    EXPECT_TRUE(again.Of("10.0.0.1").empty());
    // One line per event, whatever its note holds.
    const std::string text = ReadBytes(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 3);

    // An empty annotation removes the event's, and a station without any goes.
    ASSERT_TRUE(again.Apply({{"press\t7", "fedcba9876543210", {}}}));
    CAnnotationFile last(path);
    ASSERT_TRUE(last.Load());
    EXPECT_TRUE(last.Of("press\t7").empty());
    EXPECT_EQ(last.Of("192.168.0.10").size(), 2u);
}

TEST(AnnotationFile, AnotherWindowsChangesAndUnknownLinesAreKept) {
    CTempDir dir;
    const std::string path = dir.File("annotations.tsv");
    WriteBytes(path,
               "# a comment\n"
               "192.168.0.10\t0123456789abcdef\t1\t\t\t\t\t\n"
               "a line of a later program\twith\tmore\tfields\tthan\tthis\tone\treads\tnow\n");
    CAnnotationFile first(path), second(path);
    ASSERT_TRUE(first.Load());
    ASSERT_TRUE(second.Load());
    EXPECT_TRUE(first.Of("192.168.0.10").at("0123456789abcdef").bookmark);
    CEventAnnotation noted;
    noted.note = "from the first window";
    ASSERT_TRUE(first.Apply({{"192.168.0.10", "1111111111111111", noted}}));
    CEventAnnotation acked;
    acked.acknowledged = CAcknowledgement{"carol", 3};
    ASSERT_TRUE(second.Apply({{"192.168.0.10", "2222222222222222", acked}}));
    EXPECT_EQ(second.Of("192.168.0.10").size(), 3u);
    EXPECT_EQ(second.Of("192.168.0.10").at("1111111111111111"), noted);
    EXPECT_NE(ReadBytes(path).find("a line of a later program\twith"), std::string::npos);
}

TEST(AnnotationFile, AFileThatCannotBeWrittenLeavesTheAnnotationsAsTheyWere) {
    CTempDir dir;
    // The file's folder is a file: nothing can be written there.
    WriteBytes(dir.File("blocked"), "");
    CAnnotationFile file(dir.File("blocked") + "/annotations.tsv");
    ASSERT_TRUE(file.Load());
    const CStatus written = file.Apply({{"192.168.0.10", "0123456789abcdef", Full()}});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.Kind(), EStatusKind::kWriteFailed);
    EXPECT_TRUE(file.Of("192.168.0.10").empty());
}

}  // namespace
