// The identity key other systems get with every forwarded event: the
// documented hash of the record (byte 8 aside) and its additional
// information, the same wherever the ring keeps it, and numbered among
// identical records.
#include "core/events/identity_key.h"

#include <gtest/gtest.h>

#include "core/events/event_file_header.h"
#include "event_file_builder.h"

namespace {

CEventBufferPtr BufferOf(const std::string& bytes) {
    return std::make_shared<CEventBuffer>(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The keys of a ring's entries, in slot order.
std::vector<std::string> KeysOf(const std::string& bytes, uint32_t slots) {
    const CEventBufferPtr buffer = BufferOf(bytes);
    const CRingIdentityKeys keys(*buffer, ReadEventFileHeader(*buffer)->IsWrapped());
    std::vector<std::string> texts;
    for (uint32_t slot = 1; slot <= slots; ++slot) {
        texts.push_back(keys.KeyOf(slot));
    }
    return texts;
}

TEST(IdentityKey, TheDocumentedHashOfTheRecord) {
    CRecordSpec plain;  // 2011/06/30 14:05:09, event word 0x5001
    CRecordSpec marked = plain;
    marked.byte8 = 0xAA;  // no part of the identity
    CRecordSpec withInfo = plain;
    withInfo.info = "OK";
    CEventFileBuilder file;
    file.Record(plain).Record(withInfo).Record(marked).Empty(1);
    // FNV-1a, 64 bits, over the 16 bytes (byte 8 as 0) and the information.
    EXPECT_EQ(KeysOf(file.Bytes(), 5),
              (std::vector<std::string>{"eede5441a7d4590d", "f4605d0e899aa901", "",
                                        "eede5441a7d4590d-2", ""}));
    EXPECT_EQ(IdentityKeyText(0x0123456789ABCDEFull, 3), "0123456789abcdef-3");
}

// The same events in a ring that wrapped, at other slots: the same keys,
// identical records numbered in time order.
TEST(IdentityKey, TheSameWhereverTheRingKeepsIt) {
    CRecordSpec a;
    CRecordSpec b = a;
    b.second = 10;
    CRecordSpec c = a;
    c.second = 11;
    CEventFileBuilder straight;
    straight.Record(a).Record(b).Record(b).Empty(2);
    CEventFileBuilder wrapped(2, 1);
    wrapped.Record(b).Record(c).Empty(1).Record(a).Record(b);  // time order: a b b c
    const std::vector<std::string> first = KeysOf(straight.Bytes(), 3);
    const std::vector<std::string> second = KeysOf(wrapped.Bytes(), 5);
    EXPECT_EQ(second[3], first[0]);  // a
    EXPECT_EQ(second[4], first[1]);  // the first b
    EXPECT_EQ(second[0], first[2]);  // the second b, "-2"
    EXPECT_EQ(first[2], first[1] + "-2");
    EXPECT_EQ(second[2], "");  // empty slot
    EXPECT_EQ(second[1].size(), 16u);
}

// A user's few marks found in a ring by their keys, and the keys of a few
// slots, without a table of every key: the same as the whole ring's keys,
// also among identical records and in a ring that wrapped.
TEST(IdentityKey, TheSlotsOfAFewKeysAndTheKeysOfAFewSlots) {
    CRecordSpec a;
    CRecordSpec b = a;
    b.second = 10;
    CRecordSpec c = a;
    c.info = "K7";
    CEventFileBuilder wrapped(2, 1);
    wrapped.Record(b).Record(c).Empty(1).Record(a).Record(b).Record(b);  // a b b c(2) b
    const CEventBufferPtr buffer = BufferOf(wrapped.Bytes());
    const std::vector<std::string> all = KeysOf(wrapped.Bytes(), 7);
    for (const std::vector<uint32_t>& slots :
         {std::vector<uint32_t>{1}, std::vector<uint32_t>{6, 1, 4},
          std::vector<uint32_t>{2, 3, 9}}) {
        const std::vector<std::string> keys = IdentityKeysOfSlots(*buffer, true, slots);
        ASSERT_EQ(keys.size(), slots.size());
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(keys[i], slots[i] <= 7 ? all[slots[i] - 1] : "") << "slot " << slots[i];
        }
    }
    const std::vector<std::string> asked = {all[0],        all[5],     all[1], "0123456789abcdef",
                                            all[5] + "-9", "not a key"};
    const auto found = SlotsOfIdentityKeys(*buffer, true, asked);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_EQ(found.at(all[0]), 1u);
    EXPECT_EQ(found.at(all[5]), 6u);
    EXPECT_EQ(found.at(all[1]), 2u);
}

TEST(IdentityKey, ATextIsReadBackOnlyAsTheKeysAreWritten) {
    struct Case {
        const char* text;
        bool read;
        uint64_t hash;
        uint32_t occurrence;
    } cases[] = {
        {"0123456789abcdef", true, 0x0123456789ABCDEFull, 1},
        {"0123456789abcdef-2", true, 0x0123456789ABCDEFull, 2},
        {"ffffffffffffffff-4294", true, ~0ull, 4294},
        {"0123456789ABCDEF", false, 0, 0},     // upper case is never written
        {"0123456789abcde", false, 0, 0},      // short
        {"0123456789abcdef-1", false, 0, 0},   // the first has no number
        {"0123456789abcdef-02", false, 0, 0},  // no leading zero
        {"0123456789abcdef-", false, 0, 0},
        {"0123456789abcdef+2", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<CIdentityKeyParts> parts = ParseIdentityKey(c.text);
        ASSERT_EQ(parts.has_value(), c.read);
        if (parts) {
            EXPECT_EQ(parts->hash, c.hash);
            EXPECT_EQ(parts->occurrence, c.occurrence);
            EXPECT_EQ(IdentityKeyText(parts->hash, parts->occurrence), c.text);
        }
    }
}

}  // namespace
