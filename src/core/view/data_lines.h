#pragma once
// The machine-readable formats beside the station's CSV and ASCII exports:
// JSON Lines (one object per event, every field), TSV (the shown columns,
// tabs and line breaks escaped) and a spreadsheet CSV (RFC 4180 quoting, a
// byte-order mark, formulas never run). All three are UTF-8: the texts of
// code page 1252 are converted on the way.
//
// A line is made from the record's bytes, its counter, the catalogue snapshot
// and the columns alone, and appended to the caller's buffer: lines of
// different rows can be made at the same time, each into its own buffer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_annotation.h"
#include "core/events/event_record.h"
#include "core/events/list_columns.h"
#include "core/events/station_zone.h"
#include "core/view/output_block.h"

enum class EDataFormat { kJsonLines, kTsv, kSheet };

// Fields before the event's own where rows of several histories meet: the
// station each row comes from (several files merged) and the change of a
// comparison ("new", "vanished", "both"). JSON Lines name them "station" and
// "change", TSV and the sheet have columns "Station" and "Change" before the
// list's columns. Without them a line is exactly that of one history.
struct CLeadFields {
    bool station = false;
    bool change = false;
};
struct CLeadValues {
    std::string_view station;
    std::string_view change;
};
inline constexpr const char* kStationHeader = "Station";
// What a JSON line may carry beyond the event's own fields: its instant in
// UTC where the station's zone is known ("time_utc" after "time", RFC 3339
// with Z; left out for a time the station stored that is no valid time), and
// the event's identity key where the line leaves the program for another
// system ("id" after the lead fields). Without them a line is as before.
// A user's bookmark, note and acknowledgement of the event follow its own
// fields as "bookmark" (true), "note" (a string) and "acknowledged" ({"by",
// "at" in UTC}), each only where it is set.
struct CJsonExtras {
    const CStationZone* zone = nullptr;
    std::string_view id;
    const CEventAnnotation* annotation = nullptr;
};
inline constexpr const char* kChangeHeader = "Change";

// What opens the output: the sheet's byte-order mark and header line, the
// TSV header line; nothing for JSON Lines.
void AppendDataHeader(EDataFormat format, const CColumnFlags& columns, std::string& out,
                      const CLeadFields& lead = {});

// The line of one event. The record's position must lie directly behind its
// record slot; it is left there. The columns choose the fields of TSV and
// the sheet; JSON Lines always holds every field. A TSV or sheet line of one
// empty field is "" (a blank line would be no row to a csv reader). The
// JSON "time" is null where the record's fields are no calendar time, and
// "time_text" follows with the list's texts.
void AppendDataLine(EDataFormat format, const CEventRecord& record, uint32_t counter,
                    const CEventTextSnapshot& texts, const CColumnFlags& columns, std::string& out,
                    const CLeadFields& lead = {}, const CLeadValues& values = {},
                    const CJsonExtras& extras = {});

// Per task id and event code whether the catalogue's text needs a change to
// be a field of TSV or the sheet (escapes, quotes, UTF-8).
struct CCatalogueChanges {
    std::vector<uint8_t> tasks;
    std::vector<uint8_t> events;
};

// The lines of the rows of one list written straight into an output block,
// without a string per field: the bytes AppendDataLine gives, with what the
// snapshot's texts need in the format found once, not for every row. Only reads what it holds, so
// one writer serves several threads; the snapshot must outlive it.
class CDataLineWriter {
  public:
    CDataLineWriter(EDataFormat format, const CEventTextSnapshot& texts,
                    const CColumnFlags& columns);
    void Append(COutputBlock& out, const CEventRecord& record, uint32_t counter,
                const CLeadFields& lead = {}, const CLeadValues& values = {},
                const CJsonExtras& extras = {}) const;

  private:
    EDataFormat m_format;
    const CEventTextSnapshot* m_texts;
    CColumnFlags m_columns;
    CCatalogueChanges m_changes;  // none for JSON Lines
};

// The JSON line of one event written straight into an output block: the
// bytes AppendDataLine gives for JSON Lines, without a string per field.
void AppendJsonLine(COutputBlock& out, const CEventRecord& record, uint32_t counter,
                    const CEventTextSnapshot& texts, const CLeadFields& lead = {},
                    const CLeadValues& values = {}, const CJsonExtras& extras = {});

// A JSON string of a code page 1252 text, quotes included: UTF-8, with '"',
// '\\' and every control character escaped.
void AppendJsonString(std::string& out, std::string_view text);
// A JSON string of a UTF-8 text (a user's note), quotes included: '"', '\\'
// and every control character escaped, a byte that is no UTF-8 as U+FFFD.
void AppendJsonUtf8String(std::string& out, std::string_view text);
// A TSV field of a code page 1252 text: UTF-8, with tab, line feed, carriage
// return and backslash written as \t, \n, \r and \\, every other control
// character (C0, DEL, the C1 controls) as \xHH, and a quote that begins the
// field as \x22 (a quote-aware reader would take it for the start of a
// quoted field); quotes elsewhere stay as they are.
void AppendTsvField(std::string& out, std::string_view text);
// A spreadsheet cell of a code page 1252 text: UTF-8; a text that begins
// with '=', '+', '-', '@', a tab or a carriage return gets a "'" before it
// (a spreadsheet would take it for a formula), except "-" alone; quoted with
// '"' (doubled inside) when it holds a comma, a quote or a line break.
void AppendSheetField(std::string& out, std::string_view text);
