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

}  // namespace
