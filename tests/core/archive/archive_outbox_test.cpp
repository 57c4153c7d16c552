// Forwarding's queue as the archive's outbox: messages kept in order with
// their identities across connections, a full outbox that drops its oldest,
// exactly what was handed out removed, an add's new events queued in the
// add's own transaction, the station's zone, and an archive of the schema
// before the outboxes brought up to this one.
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "core/archive/outbox_rules.h"
#include "core/forward/outbox_queue.h"

namespace {

using ArchiveOutboxTest = ArchiveEngineTest;

constexpr const char* kReceiver = "mqtt://broker/plant";

std::vector<std::string> Messages(int first, int last, size_t size = 0) {
    std::vector<std::string> messages;
    for (int n = first; n <= last; ++n) {
        std::string message = "message " + std::to_string(n);
        message.resize(std::max(size, message.size()), '.');
        messages.push_back(message);
    }
    return messages;
}

std::vector<std::string> Ids(int first, int last) {
    std::vector<std::string> ids;
    for (int n = first; n <= last; ++n) {
        ids.push_back("id-" + std::to_string(n));
    }
    return ids;
}

std::vector<std::string> BytesOf(const std::vector<CQueuedMessage>& messages) {
    std::vector<std::string> bytes;
    for (const CQueuedMessage& message : messages) {
        bytes.push_back(message.bytes);
    }
    return bytes;
}

class OutboxQueueTest : public ArchiveEngineTest {
  protected:
    std::unique_ptr<COutboxQueue> Queue(const std::vector<std::string>& stations = {"10.1.2.3"},
                                        uint64_t limit = 1 << 20) {
        const std::string name = archiveName;
        CResult<std::unique_ptr<COutboxQueue>> queue =
            COutboxQueue::Open([name] { return OpenEventArchive(name, EArchiveAccess::kWrite); },
                               kReceiver, stations, limit);
        if (!queue) {
            ADD_FAILURE() << queue.Message().text;
            return nullptr;
        }
        return std::move(queue).Value();
    }

    void ExpectCheckClean() {
        const CResult<std::vector<std::string>> problems = Open(EArchiveAccess::kRead)->Check();
        ASSERT_TRUE(problems) << problems.Message().text;
        EXPECT_TRUE(problems->empty()) << problems->front();
    }
};

TEST_P(OutboxQueueTest, MessagesStayInOrderUntilDeliveredAcrossConnections) {
    {
        auto queue = Queue();
        ASSERT_TRUE(queue->AppendWithIds(Messages(1, 3), Ids(1, 3)));
        ASSERT_TRUE(queue->Append(Messages(4, 5)));
        EXPECT_EQ(queue->Length(), 5u);
        const std::vector<CQueuedMessage> front = queue->Front(3, 1 << 20);
        EXPECT_EQ(BytesOf(front), Messages(1, 3));
        ASSERT_TRUE(queue->Remove(front[1].sequence));
        EXPECT_EQ(queue->Length(), 3u);
        EXPECT_EQ(queue->Bytes(), 3 * Messages(3, 3)[0].size());
    }
    // Another run (another connection) goes on where this one stopped.
    auto again = Queue();
    EXPECT_EQ(BytesOf(again->Front(10, 1 << 20)), Messages(3, 5));
    EXPECT_EQ(RunSql("SELECT event_id FROM outbox ORDER BY seq LIMIT 1"), "id-3");
    // A batch is bounded by its bytes, but holds one message at least.
    EXPECT_EQ(again->Front(10, 1).size(), 1u);
    ExpectCheckClean();
}

// Only what was handed out and delivered leaves: messages another program
// appended meanwhile stay, whatever their seqs.
TEST_P(OutboxQueueTest, RemovesExactlyWhatWasHandedOut) {
    auto worker = Queue();
    auto other = Queue();
    ASSERT_TRUE(worker->Append(Messages(1, 2)));
    const std::vector<CQueuedMessage> front = worker->Front(10, 1 << 20);
    ASSERT_TRUE(other->Append(Messages(3, 4)));
    ASSERT_TRUE(worker->Remove(UINT64_MAX));
    EXPECT_EQ(BytesOf(Queue()->Front(10, 1 << 20)), Messages(3, 4));
}

TEST_P(OutboxQueueTest, AFullOutboxDropsItsOldestAndCountsThem) {
    const struct {
        const char* name;
        int appends;  // of 3 messages of 1000 bytes each
        size_t kept;
        uint64_t dropped;
    } cases[] = {
        {"within the limit", 1, 3, 0},
        {"over it by one append", 2, 4, 2},
        {"many appends", 5, 4, 11},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archiveName = IsSqlite() ? dir.File("full" + std::to_string(++run) + ".db")
                                 : CPostgresServer::Shared().NewDatabase();
        auto queue = Queue({"10.1.2.3"}, 4096);
        for (int i = 0; i < c.appends; ++i) {
            ASSERT_TRUE(queue->Append(Messages(3 * i + 1, 3 * i + 3, 1000)));
        }
        const std::vector<std::string> kept = BytesOf(queue->Front(100, 1 << 20));
        ASSERT_EQ(kept.size(), c.kept);
        EXPECT_EQ(kept.back(), Messages(3 * c.appends, 3 * c.appends, 1000)[0]);
        EXPECT_EQ(queue->Dropped(), c.dropped);
        EXPECT_LE(queue->Bytes(), 4096u);
        ExpectCheckClean();
    }
    // A queue opened later counts from there on.
    EXPECT_EQ(Queue({"10.1.2.3"}, 4096)->Dropped(), 0u);
}

// A fleet's queue serves the outboxes of several stations in the order
// their messages came; its own appends go to the station named first.
TEST_P(OutboxQueueTest, OneQueueServesSeveralStationsInOrder) {
    auto first = Queue({"10.0.0.1"});
    auto second = Queue({"10.0.0.2"});
    ASSERT_TRUE(first->Append(Messages(1, 1)));
    ASSERT_TRUE(second->Append(Messages(2, 3)));
    ASSERT_TRUE(first->Append(Messages(4, 4)));
    auto fleet = Queue({"10.0.0.2", "10.0.0.1", "10.0.0.3"});
    EXPECT_EQ(fleet->Length(), 4u);
    EXPECT_EQ(BytesOf(fleet->Front(10, 1 << 20)), Messages(1, 4));
    ASSERT_TRUE(fleet->Append(Messages(5, 5)));
    EXPECT_EQ(BytesOf(second->Front(10, 1 << 20)),
              (std::vector<std::string>{Messages(2, 2)[0], Messages(3, 3)[0], Messages(5, 5)[0]}));
}

// What an add writes beside its events is committed with them, or not at
// all: a failure in it undoes the add.
TEST_P(ArchiveOutboxTest, AnAddsOutboxIsWrittenInItsTransaction) {
    auto archive = Open();
    CStationRing ring(16);
    std::vector<uint32_t> seen;
    const auto queueNew = [&seen](IOutboxTransaction& transaction, const CAddOutcome& outcome) {
        seen = outcome.newSlots;
        CResult<COutboxRecord> outbox = transaction.HoldOutbox(kReceiver, "10.1.2.3");
        if (!outbox) {
            return outbox.Status();
        }
        std::vector<COutboxMessage> messages;
        for (const uint32_t slot : outcome.newSlots) {
            messages.push_back({0, 0, "slot-" + std::to_string(slot), "event"});
        }
        CResult<int64_t> appended = AppendToOutbox(transaction, outbox.Value(), messages, 1 << 20);
        return appended ? CStatus::Ok() : appended.Status();
    };
    ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(3).Bytes()), TestSource(), {}, queueNew));
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_TRUE(archive->Add(BufferOf(ring.WriteUpTo(5).Bytes()), TestSource(), {}, queueNew));
    EXPECT_EQ(seen, (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(RunSql("SELECT count(*) FROM outbox"), "5");

    const auto refuse = [](IOutboxTransaction& transaction, const CAddOutcome&) {
        (void)transaction.HoldOutbox(kReceiver, "10.1.2.3");
        return CStatus::Fail(EStatusKind::kWriteFailed, "refused");
    };
    EXPECT_FALSE(archive->Add(BufferOf(ring.WriteUpTo(9).Bytes()), TestSource(), {}, refuse));
    EXPECT_EQ(ArchivedEventNumbers(*archive, "192.168.0.10"), Range(1, 5));
    EXPECT_EQ(RunSql("SELECT count(*) FROM outbox"), "5");
    const CResult<std::vector<COutboxRecord>> outboxes = archive->Outboxes();
    ASSERT_TRUE(outboxes);
    ASSERT_EQ(outboxes->size(), 1u);
    EXPECT_EQ(outboxes->front().messages, 5);
}

TEST_P(ArchiveOutboxTest, TheCheckFindsAnOutboxThatMiscounts) {
    {
        auto archive = Open();
        ASSERT_TRUE(archive->Add(BufferOf(CStationRing(8).WriteUpTo(3).Bytes()), TestSource()));
    }
    {
        CResult<std::unique_ptr<COutboxQueue>> queue = COutboxQueue::Open(
            [this] { return OpenEventArchive(archiveName, EArchiveAccess::kWrite); }, kReceiver,
            {"10.1.2.3"}, 1 << 20);
        ASSERT_TRUE(queue);
        ASSERT_TRUE(queue.Value()->Append(Messages(1, 2)));
    }
    RunSql("UPDATE outboxes SET messages = messages + 1");
    const CResult<std::vector<std::string>> problems = Open(EArchiveAccess::kRead)->Check();
    ASSERT_TRUE(problems);
    ASSERT_EQ(problems->size(), 1u);
    EXPECT_EQ(problems->front(),
              "outbox of mqtt://broker/plant for 10.1.2.3: counts 3 messages (18 bytes), holds 2 "
              "(18 bytes)");
}

TEST_P(ArchiveOutboxTest, AStationKeepsTheZoneItIsGiven) {
    auto archive = Open();
    ASSERT_TRUE(archive->Add(BufferOf(CStationRing(8).WriteUpTo(3).Bytes()), TestSource()));
    EXPECT_FALSE(archive->Stations()->front().zone);
    ASSERT_TRUE(archive->SetStationZone("192.168.0.10", std::string("Europe/Berlin")));
    // Kept through the next add, which names the station's other fields anew.
    ASSERT_TRUE(archive->Add(BufferOf(CStationRing(8).WriteUpTo(5).Bytes()), TestSource()));
    EXPECT_EQ(Open()->Stations()->front().zone, std::optional<std::string>("Europe/Berlin"));
    ASSERT_TRUE(archive->SetStationZone("192.168.0.10", std::nullopt));
    EXPECT_FALSE(Open()->Stations()->front().zone);
    const CStatus missing = archive->SetStationZone("press 7", std::string("UTC"));
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Message().text.find("press 7"), std::string::npos) << missing.Message().text;
}

// An archive of the schema before the outboxes (version 1) is brought up to
// this one when it is opened, its events kept, and then forwards.
TEST_P(OutboxQueueTest, AnArchiveOfTheVersionBeforeIsBroughtUp) {
    {
        auto archive = Open();
        ASSERT_TRUE(archive->Add(BufferOf(CStationRing(8).WriteUpTo(3).Bytes()), TestSource()));
    }
    // What every version after the first added, gone.
    RunSql(
        "DROP TABLE outbox; DROP TABLE outboxes; DROP TABLE fetch_states; DROP TABLE annotations; "
        "DROP INDEX events_by_severity");
    RunSql(IsSqlite() ? "PRAGMA user_version = 1"
                      : "UPDATE archive_info SET value = '1' WHERE key = 'schema_version'");
    auto queue = Queue();
    ASSERT_TRUE(queue->Append(Messages(1, 1)));
    EXPECT_EQ(RunSql(IsSqlite() ? "PRAGMA user_version"
                                : "SELECT value FROM archive_info WHERE key = 'schema_version'"),
              std::to_string(kArchiveSchemaVersion));
    EXPECT_EQ(ArchivedEventNumbers(*Open(), "192.168.0.10"), Range(1, 3));
    ExpectCheckClean();
}

INSTANTIATE_ARCHIVE_ENGINES(ArchiveOutboxTest);
INSTANTIATE_ARCHIVE_ENGINES(OutboxQueueTest);

}  // namespace
