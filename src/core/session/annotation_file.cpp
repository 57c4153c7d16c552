/*
 * Keeps event annotations in memory by station and key, and stores them as lines of eight
 * tab-separated fields. Load reads the whole file and hands it to Parse, which puts a line into
 * m_stations or, when ParseLine refuses it, into m_unread. Text turns both back into file content;
 * AppendField and FieldText are the two opposite halves of its escaping. A change goes through
 * Apply, which loads first, edits m_stations and then writes what Text gives, so the edit rests on
 * the file's present content.
 */
#include "core/session/annotation_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/files/atomic_file.h"
#include "core/files/file_messages.h"
#include "core/files/native_path.h"
#include "core/files/system_error_text.h"
#include "core/text/format.h"
#include "core/text/path_text.h"

namespace {

CStatus ReadFileError(const std::string& path, const std::string& reason) {
    return CStatus::Fail(EStatusKind::kReadFailed,
                         StrFormat("Error reading file:\n%s", PathToText(path).c_str()))
        .WithDiagnosis(reason);
}

// Both lines begin with '#', so Parse skips them and Text puts them back once at each write. Other
// comment lines and blank lines are skipped too and do not survive a write.
constexpr const char* kFirstLine =
    "# Orvanel: bookmarks, notes and acknowledgements of events, by station and identity key\n"
    "# station\tkey\tbookmark\tnote\tnote by\tnote at\tacknowledged by\tacknowledged at\n";
constexpr size_t kFields = 8;

// Escapes what would split a field or a line, so that Parse and FieldsOf can cut at raw line feeds
// and tabs without looking at escapes. The backslash is doubled as well, or a note holding the two
// characters \t would come back as a tab.
void AppendField(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
}

std::string FieldText(std::string_view field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash at the very end has no partner and stays as text.
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char next = field[++i];
        // An escape not listed gives its second character, which is also how a doubled backslash
        // becomes one.
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

// The number has to fill the whole field: for 12x from_chars stops at the x, short of the field's
// end, and the result is false. An empty or overflowing field fails through error.
bool ReadNumber(std::string_view field, int64_t& value) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

// The views point into the line's text and must not outlive it. Empty fields count: a, two tabs
// and b give three fields.
std::vector<std::string_view> FieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    // The step past the last character closes the last field, which has no tab after it.
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == '\t') {
            fields.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

// One line's annotation; false for a line this program does not write.
bool ParseLine(std::string_view line, CFileAnnotation& read) {
    const std::vector<std::string_view> fields = FieldsOf(line);
    if (fields.size() != kFields || fields[0].empty() || fields[1].empty() ||
        (fields[2] != "0" && fields[2] != "1")) {
        return false;
    }
    read.station = FieldText(fields[0]);
    read.key = FieldText(fields[1]);
    CEventAnnotation& annotation = read.annotation;
    annotation.bookmark = fields[2] == "1";
    annotation.note = FieldText(fields[3]);
    annotation.noteBy = FieldText(fields[4]);
    if (!fields[5].empty() && !ReadNumber(fields[5], annotation.noteAt)) {
        return false;
    }
    // The time decides whether there is an acknowledgement; a name without a time is passed over.
    if (!fields[7].empty()) {
        CAcknowledgement acknowledged;
        acknowledged.by = FieldText(fields[6]);
        if (!ReadNumber(fields[7], acknowledged.at)) {
            return false;
        }
        annotation.acknowledged = acknowledged;
    }
    return !annotation.IsEmpty();
}

}  // namespace

const std::map<std::string, CEventAnnotation>& CAnnotationFile::Of(
    const std::string& station) const {
    // Callers get a reference, so the empty map has to outlive the call. A reference into
    // m_stations holds until the next Load or Apply.
    static const std::map<std::string, CEventAnnotation> kNone;
    const auto found = m_stations.find(station);
    return found == m_stations.end() ? kNone : found->second;
}

void CAnnotationFile::Parse(const std::string& text) {
    m_stations.clear();
    m_unread.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        CFileAnnotation read;
        if (ParseLine(line, read)) {
            // A later line for the same station and key replaces the earlier one.
            m_stations[read.station][read.key] = read.annotation;
        } else {
            m_unread.emplace_back(line);
        }
    }
}

CStatus CAnnotationFile::Load() {
    std::error_code error;
    const std::filesystem::path native = NativePath(m_path);
    if (!std::filesystem::exists(native, error)) {
        m_stations.clear();
        m_unread.clear();
        return CStatus::Ok();
    }
    std::FILE* file = OpenFileUtf8(m_path, "rb");
    if (file == nullptr) {
        return ReadFileError(m_path, SystemErrorText(errno));
    }
    std::string text;
    char block[65536];
    size_t read;
    while ((read = std::fread(block, 1, sizeof block, file)) > 0) {
        text.append(block, read);
    }
    // fread gives 0 at the end and on an error alike; ferror tells them apart and needs the file
    // still open. After a failure Parse is not reached, so the annotations held before stay.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return ReadFileError(m_path, {});
    }
    Parse(text);
    return CStatus::Ok();
}

std::string CAnnotationFile::Text() const {
    std::string text = kFirstLine;
    for (const auto& [station, events] : m_stations) {
        for (const auto& [key, annotation] : events) {
            AppendField(text, station);
            text += '\t';
            AppendField(text, key);
            text += annotation.bookmark ? "\t1\t" : "\t0\t";
            AppendField(text, annotation.note);
            text += '\t';
            AppendField(text, annotation.noteBy);
            text += '\t';
            if (annotation.noteAt != 0) {
                text += std::to_string(annotation.noteAt);
            }
            text += '\t';
            if (annotation.acknowledged) {
                AppendField(text, annotation.acknowledged->by);
                text += '\t' + std::to_string(annotation.acknowledged->at);
            } else {
                // Closes the empty name, leaving the time empty too, so the line keeps its eight
                // fields: a bare bookmark is station, key and 1 followed by five empty fields,
                // with seven tabs in all.
                text += '\t';
            }
            text += '\n';
        }
    }
    for (const std::string& line : m_unread) {
        text += line + '\n';
    }
    return text;
}

CStatus CAnnotationFile::Apply(const std::vector<CFileAnnotation>& changes) {
    if (CStatus loaded = Load(); !loaded) {
        return loaded;
    }
    const auto before = m_stations;
    for (const CFileAnnotation& change : changes) {
        auto& events = m_stations[change.station];
        if (change.annotation.IsEmpty()) {
            events.erase(change.key);
        } else {
            events[change.key] = change.annotation;
        }
        // No station stays behind without events, since IsEmpty looks at the stations alone. The
        // reference events is dead once its station is erased.
        if (events.empty()) {
            m_stations.erase(change.station);
        }
    }
    if (CStatus written = WriteFileAtomically(m_path, Text(), {.durable = true}); !written) {
        m_stations = before;
        return written;
    }
    return CStatus::Ok();
}
