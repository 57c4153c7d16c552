/*
 * Turns gathered event counts into two renderings of the same tables: aligned text and one JSON
 * object per line. StatsText and StatsJsonLines go through the tables in the same order, from the
 * summary to the histogram, and pick their rows through the same helpers, PriorityCodesToShow,
 * TopEventCodes and MakeHistogram, so a change to a selection reaches both. The small helpers
 * append to the caller's string, and the JSON ones each write only a piece of an object, so their
 * order matters. Nothing is kept between calls.
 */
#include "core/view/stats_report.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/events/address_kind.h"
#include "core/events/event_record.h"
#include "core/events/priority.h"
#include "core/text/format.h"
#include "core/view/data_lines.h"

namespace {

// The marks in the bar of the fullest bucket; the other bars are scaled to it.
constexpr size_t kBarWidth = 50;

// The module counts only for the module and signal kinds. There is no default case, so a compiler
// can warn about a kind added later; a value outside the cases also ends as "unknown".
std::string AddressGroupText(EAddressKind kind, size_t module) {
    switch (kind) {
        case EAddressKind::kCpu:
            return "Cpu";
        case EAddressKind::kModule:
            return StrFormat("Module %i", static_cast<int>(module));
        case EAddressKind::kSignal:
            return StrFormat("Module %i signals", static_cast<int>(module));
        case EAddressKind::kEthernet:
            return "Ethernet";
        case EAddressKind::kSystem:
            return "System";
        case EAddressKind::kUnknown:
            break;
    }
    return "unknown";
}

// Zero-padded fields give fixed positions: with a four-digit year the date takes 10 characters and
// the time to the minute 16. BucketLabel cuts at these positions, so a change of the format must
// change the cuts too. The fields are printed as they stand, without a calendar check.
std::string ListTime(const CStationTime& time, bool withFraction) {
    std::string text = StrFormat("%4.4i/%2.2i/%2.2i %2.2i:%2.2i:%2.2i", time.year, time.month,
                                 time.day, time.hour, time.minute, time.second);
    if (withFraction) {
        text += StrFormat(".%6.6u", time.micros);
    }
    return text;
}

// The start and the span are in seconds. The label is only as fine as the span: 86400 gives
// "2024/03/05", 3600 gives "2024/03/05 14:00" and 10 keeps the seconds.
std::string BucketLabel(int64_t start, int64_t span) {
    const CStationTime time = StationTimeAt(start * 1'000'000);
    std::string text = ListTime(time, false);
    // Whole days are tested first, because they are multiples of 60 as well and would otherwise
    // get a time of day.
    if (span % 86400 == 0) {
        return text.substr(0, 10);
    }
    if (span % 60 == 0) {
        return text.substr(0, 16);
    }
    return text;
}

std::string IsoTime(const CStationTime& time) {
    std::string text;
    AppendIsoTime(text, time);
    return text;
}

// The key with the ISO 8601 time, null without events; a time stamp whose
// fields are no calendar time is null too, with "<key>_text" as the text
// shows it, as the events' JSON Lines write such a time.
void AddJsonTime(std::string& out, const char* key, const std::optional<CStationTime>& time) {
    // The leading comma means that the object must already hold a member.
    out += StrFormat(",\"%s\":", key);
    if (!time) {
        out += "null";
    } else if (IsCalendarTime(*time)) {
        out += "\"" + IsoTime(*time) + "\"";
    } else {
        // The text form holds digits, slashes, colons, a blank and a dot, so it needs no JSON
        // escaping.
        out += StrFormat("null,\"%s_text\":\"", key) + ListTime(*time, true) + "\"";
    }
}

// Counts are right-aligned in nine places; a longer one is not cut but pushes its label to the
// right.
void AddCountLine(std::string& out, uint64_t count, const std::string& label) {
    out += StrFormat("  %9llu  %s\n", static_cast<unsigned long long>(count), label.c_str());
}

// Closes the object and ends its line, so it has to be the last piece written for a row.
void AddJsonCount(std::string& out, uint64_t count) {
    out += StrFormat(",\"events\":%llu}\n", static_cast<unsigned long long>(count));
}

}  // namespace

std::vector<unsigned> PriorityCodesToShow(const CEventStats& stats) {
    // These five are listed even with a count of zero. Callers index perPriorityCode with them
    // unchecked, so it must have more than 14 entries.
    std::vector<unsigned> codes = {14, 11, 8, 5, 2};
    for (unsigned code = 0; code < stats.perPriorityCode.size(); ++code) {
        if (PriorityLevelOfCode(code) == kPrioUnknown && stats.perPriorityCode[code] != 0) {
            codes.push_back(code);
        }
    }
    return codes;
}

std::vector<unsigned> TopEventCodes(const CEventStats& stats, size_t count) {
    std::vector<unsigned> codes;
    for (unsigned code = 0; code < stats.perEventCode.size(); ++code) {
        if (stats.perEventCode[code] != 0) {
            codes.push_back(code);
        }
    }
    // The codes were gathered in ascending order and the stable sort keeps that order for equal
    // counts: counts of 5, 9 and 5 for the codes 3, 7 and 12 give 7, 3, 12.
    std::stable_sort(codes.begin(), codes.end(), [&](unsigned a, unsigned b) {
        return stats.perEventCode[a] > stats.perEventCode[b];
    });
    // Without the minimum, a short list would grow to the count and be filled up with code 0.
    codes.resize(std::min(codes.size(), count));
    return codes;
}

std::string StatsText(const CStatsReportInput& input) {
    const CEventStats& stats = input.stats;
    std::string out;
    out += "Station : " + input.station + "\n";
    out += "File    : " + input.file + "\n";
    out += StrFormat("Events  : %llu\n", static_cast<unsigned long long>(stats.events));
    if (stats.first && stats.last) {
        out += "First   : " + ListTime(*stats.first, true) + "\n";
        out += "Last    : " + ListTime(*stats.last, true) + "\n";
    }

    if (!input.perStation.empty()) {
        out += "\nBy station\n";
        for (const CStationEvents& station : input.perStation) {
            AddCountLine(out, station.events, station.station + " " + station.file);
        }
    }

    out += "\nBy priority\n";
    for (const unsigned code : PriorityCodesToShow(stats)) {
        std::string name;
        AppendPriorityCodeText(name, code);
        AddCountLine(out, stats.perPriorityCode[code], name);
    }

    out += "\nBy address\n";
    for (size_t group = 0; group < stats.perAddress.size(); ++group) {
        if (stats.perAddress[group] != 0) {
            // A group index holds kind and module together: the quotient by kAddressGroupsPerKind
            // is the kind, the remainder the module.
            const auto kind = static_cast<EAddressKind>(group / kAddressGroupsPerKind);
            AddCountLine(out, stats.perAddress[group],
                         AddressGroupText(kind, group % kAddressGroupsPerKind));
        }
    }

    out += "\nBy task\n";
    for (size_t task = 0; task < stats.perTask.size(); ++task) {
        if (stats.perTask[task] != 0) {
            AddCountLine(out, stats.perTask[task],
                         StrFormat("0x%2.2X ", static_cast<unsigned>(task)) +
                             input.texts.GetTaskName(static_cast<uint8_t>(task)));
        }
    }

    out += StrFormat("\nTop event codes (at most %llu)\n",
                     static_cast<unsigned long long>(input.topCodes));
    for (const unsigned code : TopEventCodes(stats, input.topCodes)) {
        AddCountLine(out, stats.perEventCode[code],
                     StrFormat("0x%4.4X ", code) + input.texts.GetEventText(code));
    }

    const CHistogram histogram = MakeHistogram(stats.seconds, kHistogramBuckets);
    // Without buckets the section is left out, which also keeps max_element from being
    // dereferenced on an empty range.
    if (!histogram.counts.empty()) {
        out += "\nEvents per " + BucketSpanText(histogram.bucketSeconds) + "\n";
        const uint64_t most = *std::max_element(histogram.counts.begin(), histogram.counts.end());
        for (size_t i = 0; i < histogram.counts.size(); ++i) {
            // With 200 events in the fullest bucket, 100 events give 100 * 50 / 200 = 25 marks,
            // while 3 would round down to 0 and are raised to 1. An empty bucket skips the
            // division, so it never divides by zero.
            const uint64_t count = histogram.counts[i];
            // Every bucket with events shows at least one mark.
            const size_t bar =
                count == 0 ? 0 : std::max<size_t>(1, static_cast<size_t>(count * kBarWidth / most));
            const int64_t start =
                histogram.firstBucket + static_cast<int64_t>(i) * histogram.bucketSeconds;
            out += StrFormat("  %s %9llu ", BucketLabel(start, histogram.bucketSeconds).c_str(),
                             static_cast<unsigned long long>(count));
            out.append(bar, '#');
            // An empty bucket has no marks, which leaves the blank behind its count at the line's
            // end; the loop stops at the count's last digit.
            while (!out.empty() && out.back() == ' ') {
                out.pop_back();
            }
            out += '\n';
        }
    }
    return out;
}

// Each row names its table in the first member, so a reader can sort the lines without relying on
// their order. Address and task rows with a count of zero are left out, while the five fixed
// priorities and empty histogram buckets are written.
std::string StatsJsonLines(const CStatsReportInput& input) {
    const CEventStats& stats = input.stats;
    std::string out = "{\"table\":\"summary\",\"station\":";
    AppendJsonString(out, input.station);
    out += ",\"file\":";
    AppendJsonString(out, input.file);
    out += StrFormat(",\"events\":%llu", static_cast<unsigned long long>(stats.events));
    AddJsonTime(out, "first", stats.first);
    AddJsonTime(out, "last", stats.last);
    out += "}\n";

    for (const CStationEvents& station : input.perStation) {
        out += "{\"table\":\"station\",\"station\":";
        AppendJsonString(out, station.station);
        out += ",\"file\":";
        AppendJsonString(out, station.file);
        AddJsonCount(out, station.events);
    }
    for (const unsigned code : PriorityCodesToShow(stats)) {
        out += StrFormat("{\"table\":\"priority\",\"code\":%u,\"name\":\"", code);
        // The name goes between hand-written quotes without escaping, unlike the station and
        // catalogue texts, so it must stay free of quotes, backslashes and control characters.
        AppendPriorityCodeText(out, code);
        out += '"';
        AddJsonCount(out, stats.perPriorityCode[code]);
    }
    for (size_t group = 0; group < stats.perAddress.size(); ++group) {
        if (stats.perAddress[group] == 0) {
            continue;
        }
        const auto kind = static_cast<EAddressKind>(group / kAddressGroupsPerKind);
        out += "{\"table\":\"address\",\"kind\":\"";
        out += AddressKindName(kind);
        out += '"';
        // Other kinds get no "module" member at all, rather than a zero that would read as a
        // module number.
        if (AddressHasModule(kind)) {
            out += StrFormat(",\"module\":%llu",
                             static_cast<unsigned long long>(group % kAddressGroupsPerKind));
        }
        AddJsonCount(out, stats.perAddress[group]);
    }
    for (size_t task = 0; task < stats.perTask.size(); ++task) {
        if (stats.perTask[task] == 0) {
            continue;
        }
        out += StrFormat("{\"table\":\"task\",\"task_id\":%llu,\"task\":",
                         static_cast<unsigned long long>(task));
        AppendJsonString(out, input.texts.GetTaskName(static_cast<uint8_t>(task)));
        AddJsonCount(out, stats.perTask[task]);
    }
    for (const unsigned code : TopEventCodes(stats, input.topCodes)) {
        out += StrFormat("{\"table\":\"code\",\"code\":%u,\"text\":", code);
        AppendJsonString(out, input.texts.GetEventText(code));
        AddJsonCount(out, stats.perEventCode[code]);
    }
    const CHistogram histogram = MakeHistogram(stats.seconds, kHistogramBuckets);
    // No check for an empty histogram is needed here: there is no heading to suppress, and the
    // loop then writes nothing.
    for (size_t i = 0; i < histogram.counts.size(); ++i) {
        const int64_t start =
            histogram.firstBucket + static_cast<int64_t>(i) * histogram.bucketSeconds;
        out += "{\"table\":\"histogram\",\"start\":\"" + IsoTime(StationTimeAt(start * 1'000'000)) +
               StrFormat("\",\"seconds\":%lld", static_cast<long long>(histogram.bucketSeconds));
        AddJsonCount(out, histogram.counts[i]);
    }
    return out;
}
