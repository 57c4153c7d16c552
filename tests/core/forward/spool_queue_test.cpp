// The delivery queue's spool file: what was appended survives reopening,
// torn and broken tails, a head file that lags or lies, a full queue, the
// copy into a new generation, a second process, and a SIGKILL at any moment.
#include "core/forward/spool_queue.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<CSpoolQueue> OpenQueue(const CTempDir& dir, uint64_t limit = kDefaultQueueLimit,
                                       const std::string& name = "q") {
    CResult<std::unique_ptr<CSpoolQueue>> queue = CSpoolQueue::Open(dir.Str(), name, limit);
    EXPECT_TRUE(queue.IsOk()) << queue.Message().text << " " << queue.Status().Diagnosis();
    return queue ? std::move(queue).Value() : nullptr;
}

std::vector<std::string> Contents(const IDeliveryQueue& queue) {
    std::vector<std::string> texts;
    for (const CQueuedMessage& message : queue.Front(1u << 20, 1u << 30)) {
        texts.push_back(message.bytes);
    }
    return texts;
}

std::vector<std::string> Numbered(int first, int last, size_t size = 0) {
    std::vector<std::string> texts;
    for (int n = first; n <= last; ++n) {
        std::string text = "event " + std::to_string(n);
        text.resize(std::max(size, text.size()), '.');
        texts.push_back(text);
    }
    return texts;
}

TEST(SpoolQueue, WhatIsAppendedStaysUntilDeliveredAcrossReopening) {
    const CTempDir dir;
    {
        auto queue = OpenQueue(dir);
        ASSERT_TRUE(queue->Append(Numbered(1, 3)).IsOk());
        const std::vector<CQueuedMessage> front = queue->Front(2, 1u << 20);
        ASSERT_EQ(front.size(), 2u);
        EXPECT_EQ(front[1].bytes, "event 2");
        ASSERT_TRUE(queue->Remove(front[1].sequence).IsOk());
        EXPECT_EQ(Contents(*queue), Numbered(3, 3));
        EXPECT_EQ(queue->Bytes(), 7u);
    }
    auto queue = OpenQueue(dir);
    EXPECT_EQ(Contents(*queue), Numbered(3, 3));
    ASSERT_TRUE(queue->Append(Numbered(4, 5)).IsOk());
    EXPECT_EQ(Contents(*queue), Numbered(3, 5));
    // The oldest in one batch, up to its bytes (always one at least).
    EXPECT_EQ(queue->Front(10, 10).size(), 1u);
    EXPECT_EQ(queue->Front(10, 14).size(), 2u);
}

// What a kill leaves at the end of the spool: a record cut off in its
// header or its bytes, a record whose bytes were not all written (the
// checksum fails), bytes that are no record at all.
TEST(SpoolQueue, ATornOrBrokenTailIsCutAway) {
    const struct {
        const char* what;
        int cut;               // bytes taken off the end
        int flipFromEnd;       // a byte changed this far from the end (0: none)
        std::string appended;  // bytes added at the end
    } cases[] = {
        {"cut in the bytes", 3, 0, ""},
        {"cut in the header", 12, 0, ""},
        {"checksum fails", 0, 2, ""},
        {"garbage after", 0, 0, std::string("\xff\xff\xff\x7f garbage", 12)},
        {"a header's worth of zeros", 0, 0, std::string(8, '\0') + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CTempDir dir;
        std::string spool;
        {
            auto queue = OpenQueue(dir);
            ASSERT_TRUE(queue->Append(Numbered(1, 2)).IsOk());
            ASSERT_TRUE(queue->Append(Numbered(3, 3)).IsOk());
            spool = queue->SpoolPath();
        }
        std::string bytes = ReadBytes(spool);
        bytes.resize(bytes.size() - static_cast<size_t>(c.cut));
        if (c.flipFromEnd > 0) {
            bytes[bytes.size() - static_cast<size_t>(c.flipFromEnd)] ^= 0x20;
        }
        bytes += c.appended;
        WriteBytes(spool, bytes);
        const bool thirdKept = c.cut == 0 && c.flipFromEnd == 0;
        {
            auto queue = OpenQueue(dir);
            EXPECT_EQ(Contents(*queue), Numbered(1, thirdKept ? 3 : 2));
            ASSERT_TRUE(queue->Append(Numbered(4, 4)).IsOk());
        }
        auto queue = OpenQueue(dir);
        std::vector<std::string> expected = Numbered(1, thirdKept ? 3 : 2);
        expected.push_back("event 4");
        EXPECT_EQ(Contents(*queue), expected);
    }
}

// The head file is written a few times a second: one that lags gives the
// delivered ones again (at least once), one that is broken or points into
// a record gives everything again; none ever skips an undelivered one.
TEST(SpoolQueue, AHeadThatLagsOrLiesNeverSkips) {
    const CTempDir dir;
    const CTempDir copy;
    {
        auto queue = OpenQueue(dir);
        ASSERT_TRUE(queue->Append(Numbered(1, 4)).IsOk());
        // Long enough after the queue began that this removal is written at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(queue->Remove(queue->Front(1, 100)[0].sequence).IsOk());
        ASSERT_TRUE(queue->Remove(queue->Front(1, 100)[0].sequence).IsOk());  // too soon: not yet
        // A crash now: the files as they lie.
        for (const auto& entry : fs::directory_iterator(dir.Path())) {
            fs::copy_file(entry.path(), copy.Path() / entry.path().filename());
        }
    }
    EXPECT_EQ(Contents(*OpenQueue(dir)), Numbered(3, 4));
    EXPECT_EQ(Contents(*OpenQueue(copy)), Numbered(2, 4));
    // Broken, inside the first record, past the end, of another generation, empty.
    for (const std::string& head :
         {std::string("garbage"), std::string("1 30\n"), std::string("1 99999\n"),
          std::string("7 24\n"), std::string("")}) {
        SCOPED_TRACE(head);
        WriteBytes(copy.File("q.head"), head);
        EXPECT_EQ(Contents(*OpenQueue(copy)), Numbered(1, 4));
    }
}

TEST(SpoolQueue, AFullQueueDropsItsOldestAndCountsThem) {
    const CTempDir dir;
    {
        auto queue = OpenQueue(dir, 4096);
        ASSERT_TRUE(queue->Append(Numbered(1, 3, 1000)).IsOk());
        ASSERT_TRUE(queue->Append(Numbered(4, 6, 1000)).IsOk());
        EXPECT_EQ(queue->Dropped(), 2u);
        EXPECT_EQ(Contents(*queue), Numbered(3, 6, 1000));
        EXPECT_LE(queue->Bytes(), 4096u);
    }
    // A smaller limit at the next run drops what no longer fits.
    auto queue = OpenQueue(dir, 2048);
    EXPECT_EQ(queue->Dropped(), 2u);
    EXPECT_EQ(Contents(*queue), Numbered(5, 6, 1000));
}

// Once most of the spool is delivered the rest moves into a new file; a
// head file left from the old one then counts for nothing.
TEST(SpoolQueue, TheDeliveredPartIsCopiedAwayInOrder) {
    const CTempDir dir;
    const std::string oldHead = dir.File("old.head");
    uint64_t sizeBefore = 0;
    {
        auto queue = OpenQueue(dir);
        ASSERT_TRUE(queue->Append(Numbered(1, 3000, 500)).IsOk());
        sizeBefore = fs::file_size(queue->SpoolPath());
        ASSERT_TRUE(queue->Remove(queue->Front(2990, 1u << 30).back().sequence).IsOk());
        ASSERT_TRUE(queue->Flush().IsOk());
        EXPECT_LT(fs::file_size(queue->SpoolPath()), sizeBefore / 100);
        EXPECT_EQ(Contents(*queue), Numbered(2991, 3000, 500));
    }
    EXPECT_EQ(Contents(*OpenQueue(dir)), Numbered(2991, 3000, 500));
    // The old generation's head, far into what is now the end of the file.
    WriteBytes(dir.File("q.head"), "1 " + std::to_string(sizeBefore - 1000) + "\n");
    EXPECT_EQ(Contents(*OpenQueue(dir)), Numbered(2991, 3000, 500));
}

TEST(SpoolQueue, OneProcessAtATime) {
    const CTempDir dir;
    auto first = OpenQueue(dir);
    const pid_t child = ::fork();
    if (child == 0) {
        const CResult<std::unique_ptr<CSpoolQueue>> second =
            CSpoolQueue::Open(dir.Str(), "q", 4096);
        const bool refused =
            !second.IsOk() && second.Message().text.rfind(
                                  "The delivery queue is in use by another quellon-cli:", 0) == 0;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Another receiver's queue in the same directory is its own.
    EXPECT_NE(OpenQueue(dir, 4096, "other"), nullptr);
}

// A process that appends and removes is killed at random moments: every
// message it was told is queued is there after it, in order, whole; nothing
// it had not yet delivered is missing.
TEST(SpoolQueue, SurvivesSigkillAtAnyMoment) {
    const CTempDir dir;
    std::mt19937 random(20240331);
    int appended = 0;  // acknowledged to the parent over all runs
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const int first = appended + 1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            CResult<std::unique_ptr<CSpoolQueue>> opened =
                CSpoolQueue::Open(dir.Str(), "q", 1u << 30);
            if (!opened) {
                ::_exit(2);
            }
            CSpoolQueue& queue = *opened.Value();
            std::mt19937 own(static_cast<unsigned>(round));
            for (int next = first;;) {
                const int count = 1 + static_cast<int>(own() % 40);
                if (!queue.Append(Numbered(next, next + count - 1, own() % 300)).IsOk()) {
                    ::_exit(3);
                }
                next += count;
                const int last = next - 1;
                if (::write(report[1], &last, sizeof last) != sizeof last) {
                    ::_exit(4);
                }
                // Delivered: the older half of what is queued.
                const std::vector<CQueuedMessage> front = queue.Front(queue.Length() / 2, 1u << 30);
                if (!front.empty()) {
                    (void)queue.Remove(front.back().sequence);
                }
            }
        }
        ::close(report[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << WEXITSTATUS(status);
        int last = appended;
        for (int value = 0; ::read(report[0], &value, sizeof value) == sizeof value;) {
            last = value;
        }
        ::close(report[0]);

        auto queue = OpenQueue(dir, 1u << 30);
        const std::vector<std::string> contents = Contents(*queue);
        if (contents.empty()) {
            // Killed before its first append came back: nothing was acknowledged.
            ASSERT_EQ(last, appended);
            continue;
        }
        // What is there is a run of whole messages without a gap, ending at
        // or after the last one acknowledged. A child killed after its first
        // append was on the disk but before it said so leaves messages that
        // were never acknowledged: where nothing was before, they begin at
        // its first.
        const int oldest = std::stoi(contents.front().substr(6));
        const int newest = std::stoi(contents.back().substr(6));
        EXPECT_GE(newest, last);
        EXPECT_LE(oldest, last == 0 ? first : last);
        for (size_t i = 0; i < contents.size(); ++i) {
            const std::string expected = "event " + std::to_string(oldest + static_cast<int>(i));
            ASSERT_EQ(contents[i].substr(0, expected.size()), expected);
            ASSERT_TRUE(contents[i].size() == expected.size() ||
                        contents[i].find_first_not_of('.', expected.size()) == std::string::npos);
        }
        appended = newest;
    }
}

}  // namespace
