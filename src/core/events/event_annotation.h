#pragma once
// What a user adds to an event: a bookmark, a note, an acknowledgement (who
// and when). None of it is part of the event's bytes: it is kept beside them
// by the event's identity (the identity key of a file's entry in the user's
// own file, an archived event's key in its archive), so that it stays on its
// event through every later load, a ring that turned, a filter and a
// restart. A listing holds them by record slot for the rows it shows.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct CAcknowledgement {
    std::string by;  // UTF-8: the user who acknowledged the event
    int64_t at = 0;  // UTC microseconds since 1970

    bool operator==(const CAcknowledgement&) const = default;
};

struct CEventAnnotation {
    bool bookmark = false;
    std::string note;  // UTF-8; empty: no note
    // Who wrote the note last, and when (UTC microseconds since 1970).
    std::string noteBy;
    int64_t noteAt = 0;
    std::optional<CAcknowledgement> acknowledged;

    // Nothing is set: the event carries no annotation at all.
    bool IsEmpty() const { return !bookmark && note.empty() && !acknowledged; }
    bool operator==(const CEventAnnotation&) const = default;
};

// Fatal and Error events ask for someone to see to them: only they are
// acknowledged (the priority code of bits 15 to 12 of the event word).
bool IsAcknowledgeable(int priorityCode);

// The annotations of one listing's entries, by record slot (1 = directly
// behind the header).
class CSlotAnnotations {
  public:
    // Null where the entry carries none.
    const CEventAnnotation* Find(uint32_t slot) const {
        const auto found = m_bySlot.find(slot);
        return found == m_bySlot.end() ? nullptr : &found->second;
    }
    // An empty annotation removes the entry's.
    void Set(uint32_t slot, const CEventAnnotation& annotation);
    size_t Size() const { return m_bySlot.size(); }
    bool IsEmpty() const { return m_bySlot.empty(); }
    // The annotated slots, ascending.
    std::vector<uint32_t> Slots() const;

  private:
    std::unordered_map<uint32_t, CEventAnnotation> m_bySlot;
};

// The microseconds since 1970 of now, UTC: when an acknowledgement or a note is made.
int64_t AnnotationTimeNow();
// "2026-03-02T09:15:07Z": an annotation's time in UTC, as the data formats give it.
std::string AnnotationUtcText(int64_t micros);
