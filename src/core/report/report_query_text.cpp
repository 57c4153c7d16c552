/*
 * Turns a query into the lines that tell a reader which events were let through. DescribeQuery
 * walks the criteria in a fixed order: the panel's own or the combined filter's, then the lower
 * and upper time bound, then the text search. Each present one adds one line, put together by the
 * small helpers above it, which keep no state and look up task and event names in the snapshot
 * they are given. A criterion that is not set adds nothing, so an unfiltered query yields an empty
 * vector.
 */
#include "core/report/report_query_text.h"

#include "core/events/event_stats.h"
#include "core/events/filter.h"
#include "core/events/list_columns.h"
#include "core/events/priority.h"
#include "core/text/cp1252.h"
#include "core/text/format.h"

namespace {

// Indexed by EPriorityLevel, so the order must follow the enumeration. A level added there without
// a name here leaves a null pointer, which PrioritiesText would turn into a std::string.
constexpr const char* kLevelNames[kPriorityLevelCount] = {"Debug", "Info",  "Warn",
                                                          "Error", "Fatal", "Unknown"};

// The module sits zero-based in bits 8 to 11 and is shown from one: 0x1300 gives 3 + 1, "Mod 04".
std::string ModuleText(int32_t value) {
    return StrFormat("Mod %2.2i", ((value >> 8) & 0xF) + 1);
}

// The top four bits of the word select the kind of address, and the flags widen it. With 0x2350,
// kAnySignal alone gives "every signal of Mod 04", kAnyCpuOrModule alone "Sig 05 of every module",
// and both "every signal".
std::string AddressText(int32_t value, int32_t flags) {
    if (value < 0) {
        return "none chosen (no event)";
    }
    const bool anyFirst = (flags & kAnyCpuOrModule) != 0;
    const bool anySignal = (flags & kAnySignal) != 0;
    switch (value & 0xF000) {
        case 0x0000:
            if (anyFirst) {
                return "Cpu, own and other";
            }
            break;
        case 0x1000:
            return anyFirst ? "every module and its signals"
                            : ModuleText(value) + " and its signals";
        case 0x2000:
            if (anyFirst && anySignal) {
                return "every signal";
            }
            if (anyFirst) {
                return StrFormat("Sig %2.2i of every module", (value >> 4) & 0xF);
            }
            if (anySignal) {
                return "every signal of " + ModuleText(value);
            }
            break;
        default:
            break;
    }
    // Reached by words that no flag widens, and by kinds without a case above; the shared
    // formatter then spells out the one address.
    std::string text;
    AppendAddressWordText(text, static_cast<uint16_t>(value));
    return text;
}

std::string PrioritiesText(const CPriorityFlags& flags) {
    // Most severe first, as the summary lists them.
    constexpr EPriorityLevel kOrder[] = {kPrioFatal, kPrioError, kPrioWarn,
                                         kPrioInfo,  kPrioDebug, kPrioUnknown};
    std::string text;
    for (const EPriorityLevel level : kOrder) {
        if (flags[level] != 0) {
            text += (text.empty() ? "" : ", ") + std::string(kLevelNames[level]);
        }
    }
    // With no flag set the filter matches nothing, which the line says outright instead of ending
    // after its label.
    return text.empty() ? "none (no event)" : text;
}

std::string TaskText(int32_t task, const CEventTextSnapshot& texts) {
    // The mask and the cast both keep the low byte, so number and name belong to the same task.
    return StrFormat("0x%2.2X ", static_cast<unsigned>(task & 0xFF)) +
           texts.GetTaskName(static_cast<uint8_t>(task));
}

std::string CodeText(int32_t code, const CEventTextSnapshot& texts) {
    return StrFormat("0x%4.4X ", static_cast<unsigned>(code & 0xFFF)) +
           texts.GetEventText(static_cast<unsigned>(code));
}

std::string SpanText(int64_t micros) {
    // Only whole seconds go to BucketSpanText: 90,000,000 becomes 90 seconds, while 1,500,000
    // stays "1500000 us" so that no fraction is lost.
    if (micros % 1'000'000 == 0) {
        return BucketSpanText(micros / 1'000'000);
    }
    return StrFormat("%lld us", static_cast<long long>(micros));
}

std::string BoundText(const CTimeBound& bound, const std::optional<CStationTime>& newest) {
    // Without backMicros the bound is an absolute time and newest plays no part.
    if (!bound.backMicros) {
        return ListTimeText(bound.at);
    }
    std::string text = SpanText(*bound.backMicros) + " before the newest event";
    if (newest) {
        text += " (" + ListTimeText(bound.Resolve(*newest)) + ")";
    }
    return text;
}

std::string SearchText(const CTextSearch& search) {
    // The pattern was typed as UTF-8; these lines are the code page's.
    std::string text = "'" + Utf8ToCp1252(search.Pattern()) + "'";
    if (search.IsRegex()) {
        text += " (regular expression)";
    }
    if (search.MatchesCase()) {
        text += " (match case)";
    }
    std::string columns;
    for (size_t column = 0; column < kColumnCount; ++column) {
        if (search.Searches(column)) {
            columns += (columns.empty() ? "" : ", ") + std::string(kListColumns[column].header);
        }
    }
    return text + " in " + (columns.empty() ? "no column" : columns);
}

void AddPanelCriterion(std::vector<std::string>& lines, const CFilterState& panel,
                       const CEventTextSnapshot& texts) {
    switch (panel.mode) {
        case kFilterAddress:
            lines.push_back("Address: " + AddressText(panel.addressValue, panel.addressFlags));
            break;
        case kFilterEventCode:
            lines.push_back("Event code: " + CodeText(panel.eventCode, texts));
            break;
        case kFilterPriority:
            lines.push_back("Priority: " + PrioritiesText(panel.priorityFlags));
            break;
        case kFilterTaskId:
            lines.push_back("Task: " + TaskText(panel.taskId, texts));
            break;
        default:
            break;
    }
}

}  // namespace

std::vector<std::string> DescribeQuery(const CQuery& query, const CEventTextSnapshot& texts,
                                       const std::optional<CStationTime>& newest) {
    std::vector<std::string> lines;
    const CCombinedFilter& combined = query.combined;
    // The panel counts only while the combined filter is empty; otherwise its criterion is left
    // out, even when it is set.
    if (combined.IsEmpty()) {
        AddPanelCriterion(lines, query.panel, texts);
    }
    // The command line's criteria, each as the panel's of its mode.
    for (const std::optional<CFilterState>& criterion : combined.ByMode()) {
        if (criterion) {
            AddPanelCriterion(lines, *criterion, texts);
        }
    }
    if (query.since) {
        lines.push_back("From: " + BoundText(*query.since, newest));
    }
    if (query.until) {
        lines.push_back("Until: " + BoundText(*query.until, newest));
    }
    if (query.search) {
        lines.push_back("Text: " + SearchText(*query.search));
    }
    return lines;
}
