// The column texts of a record as strings and views, from the writers of
// column_text_put.h.
#include "core/events/column_text_put.h"
#include "core/events/event_record.h"
#include "core/events/row_fields.h"

namespace {

// Appends what put writes (at most 16 characters).
template <typename Put>
void AppendPut(std::string& out, Put put) {
    // The two arguments may be evaluated in either order: the first is only the buffer's address,
    // and its characters are read once put has returned.
    char text[16];
    out.append(text, put(text));
}

}  // namespace

using namespace nsColumnText;

// Gives each column a view. Texts that must be formatted are written one behind the other into
// m_storage, so the next call overwrites them; names, event texts and plain additional info are
// taken as views without going through m_storage, so their sources must stay alive while the
// fields are read.
void CRowFields::Make(const CEventRecord& record, uint32_t counter, const CEventTextSnapshot& texts,
                      const CColumnFlags* wanted) {
    char* p = m_storage.data();
    for (size_t column = 0; column < kColumnCount; ++column) {
        // A null wanted asks for every column; otherwise only the value 1 does. The view is
        // cleared because it may still show the text of an earlier record, and a skipped column
        // takes no storage.
        if (wanted != nullptr && (*wanted)[column] != 1) {
            m_text[column] = {};
            continue;
        }
        switch (static_cast<EColumn>(column)) {
            case kColName:
                m_text[column] = texts.GetTaskName(record.TaskId());
                continue;
            case kColText:
                m_text[column] = texts.GetEventText(record.EventCode());
                continue;
            case kColAddInfo:
                // Plain characters can be viewed where they are, and continue goes straight to the
                // next column. Hex has to be formatted first, so it breaks out of the switch to
                // the writer below.
                if (!record.InfoIsHex()) {
                    m_text[column] = AddInfoCharacters(InfoOf(record));
                    continue;
                }
                break;
            default:
                break;
        }
        char* const start = p;
        // The writer returns the end of its text, which is where the next one starts: after a
        // first text of 10 characters the second begins at offset 10. Nothing separates them, so
        // only the length in the view marks where a text ends.
        p = PutColumnText(p, static_cast<EColumn>(column), record, counter, texts);
        m_text[column] = std::string_view(start, static_cast<size_t>(p - start));
    }
}

void AppendCounterText(std::string& out, uint32_t counter) {
    AppendPut(out, [counter](char* p) { return PutCounter(p, counter); });
}

// Takes the bare code, so a caller without a record gets the same text as AppendPriorityText gives
// for one.
void AppendPriorityCodeText(std::string& out, unsigned priorityCode) {
    AppendPut(out, [priorityCode](char* p) { return PutPriorityCode(p, priorityCode); });
}

void AppendAddressWordText(std::string& out, uint16_t address) {
    AppendPut(out, [address](char* p) { return PutAddressWord(p, address); });
}

void CEventRecord::AppendDateText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutDate(p, *this); });
}

void CEventRecord::AppendTimeText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutTime(p, *this); });
}

void CEventRecord::AppendMsText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutMs(p, *this); });
}

void CEventRecord::AppendUsText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutUs(p, *this); });
}

void CEventRecord::AppendTaskIdText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutTaskId(p, *this); });
}

void CEventRecord::AppendAddressText(std::string& out) const {
    AppendAddressWordText(out, Address());
}

void CEventRecord::AppendPriorityText(std::string& out) const {
    AppendPriorityCodeText(out, PriorityCode());
}

void CEventRecord::AppendEventCodeText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutEventCode(p, *this); });
}

void CEventRecord::AppendRepeatText(std::string& out) const {
    AppendPut(out, [this](char* p) { return PutRepeat(p, *this); });
}

// Unlike the other texts this one is not const, as it goes through ReadInfo. With a descriptor of
// 0 it leaves the string as it was and reads nothing.
void CEventRecord::AppendAddInfoText(std::string& out) {
    if (InfoDescriptor() == 0) {
        return;
    }
    AppendAddInfoBytesText(out, ReadInfo(), InfoIsHex());
}

void AppendAddInfoBytesText(std::string& out, std::string_view info, bool hex) {
    if (hex) {
        const size_t start = out.size();
        // Each byte takes three characters, so 4 bytes add 12. The old length is kept as an index,
        // and the pointer is formed only after resize, which may move the string's buffer.
        out.resize(start + 3 * info.size());
        PutHexBytes(out.data() + start, info);
    } else {
        out.append(AddInfoCharacters(info));
    }
}

namespace {
// Hands append an empty string, so each Get method returns exactly what its Append counterpart
// adds and the two cannot differ.
template <typename Append>
std::string MakeText(Append append) {
    std::string text;
    append(text);
    return text;
}
}  // namespace

std::string CEventRecord::GetDateText() const {
    return MakeText([this](std::string& s) { AppendDateText(s); });
}
std::string CEventRecord::GetTimeText() const {
    return MakeText([this](std::string& s) { AppendTimeText(s); });
}
std::string CEventRecord::GetMsText() const {
    return MakeText([this](std::string& s) { AppendMsText(s); });
}
std::string CEventRecord::GetUsText() const {
    return MakeText([this](std::string& s) { AppendUsText(s); });
}
std::string CEventRecord::GetTaskIdText() const {
    return MakeText([this](std::string& s) { AppendTaskIdText(s); });
}
std::string CEventRecord::GetAddressText() const {
    return MakeText([this](std::string& s) { AppendAddressText(s); });
}
std::string CEventRecord::GetPriorityText() const {
    return MakeText([this](std::string& s) { AppendPriorityText(s); });
}
std::string CEventRecord::GetRepeatText() const {
    return MakeText([this](std::string& s) { AppendRepeatText(s); });
}
std::string CEventRecord::GetAddInfoText() {
    return MakeText([this](std::string& s) { AppendAddInfoText(s); });
}
