/*
 * Checks a catalogue of event texts against the way lookups read it, and puts the results into
 * words. CheckCatalog runs the task file and then the four class files through the same steps:
 * load the file with its language variant, make sure it can be read, walk its lines, then look for
 * codes or task ids that lack an entry. The line walk of a class file also fills a CNamedKeys,
 * which the code check needs afterwards, so the walk has to come first. Results gather in the
 * findings of one CCatalogCheck, whose order is the order of the report. CatalogFindingText and
 * CatalogFindingKindName work later from a single finding and read no file.
 */
#include "core/config/catalog_check.h"

#include <array>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "core/config/catalog_files.h"
#include "core/config/catalog_ini.h"
#include "core/config/catalog_keys.h"
#include "core/config/event_text_catalog.h"
#include "core/config/ini_document.h"
#include "core/files/native_path.h"
#include "core/text/cp1252.h"
#include "core/text/format.h"

namespace {

// The order here is the order of missingKeys in a finding, and so of the words in its sentence:
// text, cause, remedy.
constexpr std::array<EClassKeyKind, 3> kClassKeyKinds = {
    EClassKeyKind::kText, EClassKeyKind::kCause, EClassKeyKind::kRemedy};
constexpr const char* kTaskSection = "TaskId";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using CFindings = std::vector<CCatalogFinding>;
using CCounts = std::map<uint32_t, uint64_t>;

// What a file is checked against: the one section lookups read in it, and
// for the task file where its list ends.
struct CFileRules {
    // Compared with IniNamesEqual, not byte by byte; keys under another section are only counted,
    // not checked one by one.
    std::string section;
    bool taskFile = false;
    // The number of the key that ended the list, used only when taskFile is set. A key with this
    // very number is not behind the end; only higher numbers are.
    uint32_t taskListEnd = 0;
};

// The keys of a class file that lookups find: per message number the line
// of its text, and every number with a key of its own.
struct CNamedKeys {
    // Gives an incomplete code a line to point at: the line of its text key, even when it is the
    // cause or the remedy that is missing.
    std::map<uint32_t, uint32_t> textLines;
    // Holds a number as soon as one of its text, cause or remedy keys is present, so a cause
    // without a text still gets its code checked when there are no event files.
    std::set<uint32_t> numbers;
};

// Length in bytes of the multi-byte UTF-8 sequence starting at i, or 0 for none; ASCII gives 0
// too. i must lie inside text. The bytes C3 BC give 2: C3 announces two bytes and BC lies in 80 to
// BF. A code page 1252 "ü" is the single byte FC, above F4, and gives 0.
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    // A sequence cut off by the end of the line counts as none; this test also keeps the loop
    // below from reading past the text.
    if (length == 0 || i + length > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (next < 0x80 || next > 0xBF) {
            return 0;
        }
    }
    return length;
}

// The first letter of the line written in UTF-8: code page 1252 text holds
// such pairs ("Ã¼") only where an editor saved the file as UTF-8.
std::string_view FirstUtf8Letter(std::string_view line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (const size_t length = Utf8SequenceLength(line, i); length != 0) {
            return line.substr(i, length);
        }
    }
    return {};
}

bool IsCommentOrBlank(std::string_view text) {
    const std::string_view trimmed = TrimIniBlanks(text);
    return trimmed.empty() || trimmed.front() == ';';
}

// Sets what the kinds have in common; the other fields keep their defaults, and the caller fills
// in those that its kind uses.
CCatalogFinding Finding(ECatalogFindingKind kind, const std::string& file, uint32_t line,
                        std::string_view name = {}) {
    CCatalogFinding finding;
    finding.kind = kind;
    finding.file = file;
    finding.line = line;
    finding.name = std::string(name);
    return finding;
}

// CheckKeyLine relies on this test: once it holds, the parser for the same kind of file has a
// value and may be dereferenced.
bool IsKeyOfMeaning(std::string_view name, const CFileRules& rules) {
    return rules.taskFile ? ParseTaskKey(name).has_value() : ParseClassKey(name).has_value();
}

// The findings of a key of the section the file's lookups read.
void CheckKeyLine(const CIniReadLine& read, const std::string& path, const CFileRules& rules,
                  CNamedKeys& keys, CFindings& findings) {
    // The tests run from the strongest reason to ignore a key to the weakest, and the first three
    // return, so a key gets at most one finding. A duplicate with an overlong value is reported as
    // a duplicate only, since its value is not used anyway.
    const std::string_view name = read.line.name;
    if (!read.counts) {
        CCatalogFinding finding =
            Finding(ECatalogFindingKind::kDuplicateKey, path, read.number, name);
        finding.otherLine = read.countingLine;
        findings.push_back(std::move(finding));
        return;
    }
    if (!IsKeyOfMeaning(name, rules)) {
        findings.push_back(Finding(ECatalogFindingKind::kMeaninglessKey, path, read.number, name));
        return;
    }
    if (rules.taskFile) {
        if (*ParseTaskKey(name) > rules.taskListEnd) {
            CCatalogFinding finding =
                Finding(ECatalogFindingKind::kTaskBehindListEnd, path, read.number, name);
            finding.listEnd = rules.taskListEnd;
            findings.push_back(std::move(finding));
            return;
        }
    } else {
        const CClassKey key = *ParseClassKey(name);
        // Only keys that count get this far, so the numbers and lines kept here belong to the
        // entries a lookup takes, not to their duplicates.
        keys.numbers.insert(key.number);
        if (key.kind == EClassKeyKind::kText) {
            keys.textLines[key.number] = read.number;
        }
    }
    // Measured without the surrounding quotes. Code page 1252 has one byte per character, so the
    // size is the number of characters; a value of exactly kIniMaxValueLength is whole and gives
    // no finding.
    const size_t length = UnquotedIniValue(read.line.rawValue).size();
    if (length > kIniMaxValueLength) {
        CCatalogFinding finding = Finding(ECatalogFindingKind::kValueCut, path, read.number, name);
        finding.valueLength = length;
        findings.push_back(std::move(finding));
    }
}

// Every line of the file that the reader passes over, in line order.
void CheckLines(const CIniDocument& document, const std::string& path, const CFileRules& rules,
                CNamedKeys& keys, CFindings& findings) {
    // Before the first section both flags are false. Later, sectionRead false means that the
    // current section has a finding of its own at sectionFinding, which is what makes the count of
    // ignored keys below valid.
    bool inSection = false;
    bool sectionRead = false;
    // An index and not a reference, because findings grows during the walk and may move its
    // elements.
    size_t sectionFinding = 0;  // the finding of an ignored section, for its count of keys
    bool utf8Told = false;
    uint32_t endLine = 0;  // the task file: the line of the key that ended the list
    document.ForEachReadLine([&](const CIniReadLine& read) {
        const bool mark = read.number == 1 && read.text.starts_with(kByteOrderMark);
        // Told once per file: a file saved as UTF-8 can hold such letters on many lines, and one
        // finding is enough to say so. The test stands before the switch so that comments and
        // section lines are looked at too.
        if (!utf8Told) {
            const std::string_view letter = mark ? kByteOrderMark : FirstUtf8Letter(read.text);
            if (!letter.empty()) {
                findings.push_back(
                    Finding(ECatalogFindingKind::kNotCodePage1252, path, read.number, letter));
                utf8Told = true;
            }
        }
        switch (read.line.kind) {
            case EIniLineKind::kOther:
                // A comment behind a byte-order mark is passed over all the same.
                if (!IsCommentOrBlank(read.text.substr(mark ? kByteOrderMark.size() : 0))) {
                    findings.push_back(
                        Finding(ECatalogFindingKind::kMalformedLine, path, read.number, read.text));
                }
                return;
            case EIniLineKind::kSection: {
                inSection = true;
                // A repeated section is not read even when it bears the right name, so its keys
                // are counted as ignored instead of being checked.
                sectionRead = read.counts && IniNamesEqual(read.line.name, rules.section);
                if (sectionRead) {
                    return;
                }
                CCatalogFinding finding =
                    Finding(read.counts ? ECatalogFindingKind::kOtherSection
                                        : ECatalogFindingKind::kRepeatedSection,
                            path, read.number, read.line.name);
                finding.otherLine = read.countingLine;
                sectionFinding = findings.size();
                findings.push_back(std::move(finding));
                return;
            }
            case EIniLineKind::kKey:
                break;
        }
        if (!inSection) {
            findings.push_back(Finding(ECatalogFindingKind::kKeyOutsideSection, path, read.number,
                                       read.line.name));
        } else if (!sectionRead) {
            // The section's finding was added at its heading, before its keys were known; each key
            // raises the count there.
            ++findings[sectionFinding].ignoredKeys;
        } else {
            // A key that is no task key parses to an empty optional, which never equals a set one,
            // so only the real end key sets the line.
            if (rules.taskFile && read.counts &&
                ParseTaskKey(read.line.name) == std::optional<uint32_t>(rules.taskListEnd)) {
                endLine = read.number;
            }
            CheckKeyLine(read, path, rules, keys, findings);
        }
    });
    for (CCatalogFinding& finding : findings) {
        if (finding.kind == ECatalogFindingKind::kTaskBehindListEnd && finding.file == path) {
            finding.otherLine = endLine;
        }
    }
}

// A directory or another special file of this name counts as missing. The error_code overload
// turns a failed query into false instead of an exception.
bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(NativePath(path), error);
}

// The error must be tested first: on failure file_size returns the largest uintmax_t, which would
// pass for a size above 0.
bool HoldsBytes(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(NativePath(path), error);
    return !error && size > 0;
}

bool HasLines(const CIniDocument& document) {
    bool any = false;
    document.ForEachReadLine([&any](const CIniReadLine&) { any = true; });
    return any;
}

// The file as a whole: missing, never read, or read as missing. False when
// its lines are not worth checking.
bool CheckFilePresent(const CIniDocument& document, const std::string& path,
                      const std::string& language, const std::string& ownName,
                      CFindings& findings) {
    if (!IsFile(path)) {
        CCatalogFinding finding = Finding(ECatalogFindingKind::kFileMissing, path, 0, ownName);
        finding.language = language;
        findings.push_back(std::move(finding));
        return false;
    }
    // A file that is really empty passes: it has no lines but no bytes either, and is then checked
    // like one without keys.
    if (!HasLines(document) && HoldsBytes(path)) {
        // Bytes that gave no line: a file over the size limit, or one that
        // cannot be read.
        findings.push_back(Finding(ECatalogFindingKind::kFileUnreadable, path, 0));
        return false;
    }
    return true;
}

// The language's file as the search path gives it: missing, or behind the
// file without a language.
bool CheckLanguageFilePresent(const CCatalogCheckInput& input, const CCatalogIni& ini,
                              const std::string& name, CFindings& findings) {
    const std::string languageName = CatalogFileNameIn(name, input.language);
    // The language's file exists on the search path and yet was not loaded. It is reported with
    // the path of the file that was taken instead, and not as missing.
    if (!ini.HasLanguage() && input.files.Holds(languageName)) {
        CCatalogFinding finding = Finding(ECatalogFindingKind::kFileShadowed,
                                          input.files.Find(languageName), 0, ini.ownPath);
        finding.language = input.language;
        findings.push_back(std::move(finding));
        return false;
    }
    // Without a loaded language file there is no languagePath, so the search path supplies the
    // path that the finding names.
    const std::string path = ini.HasLanguage() ? ini.languagePath : input.files.Find(languageName);
    return CheckFilePresent(ini.language, path, input.language, name, findings);
}

// An empty value counts as no value, so "msg7=" is reported just like an absent msg7.
bool HasValue(const CIniDocument& document, const std::string& section, const std::string& key) {
    const std::optional<std::string> value = document.Find(section, key);
    return value && !value->empty();
}

// Gives 0 both without event files and for a code they do not hold; EventsText then leaves the
// number out of the sentence.
uint64_t EventsOf(const std::optional<CCounts>& counts, uint32_t code) {
    if (!counts) {
        return 0;
    }
    const auto it = counts->find(code);
    return it == counts->end() ? 0 : it->second;
}

// The codes of the class to check: those of the event files, or those the
// catalogue names.
std::set<uint32_t> CodesToCheck(const CCatalogCheckInput& input, unsigned eventClass,
                                const CNamedKeys& own, const CNamedKeys& language) {
    std::set<uint32_t> codes;
    // The class sits in bits 11 and 10, the message number in bits 9 to 0. For class 2 the base is
    // 0x800, and number 7 gives code 0x807.
    const uint32_t base = eventClass << 10;
    // With event files only the codes that occur are checked, even when the catalogue names many
    // more. An empty map therefore checks nothing, unlike nullopt, which falls back to the
    // catalogue's own numbers.
    if (input.codes) {
        for (const auto& [code, events] : *input.codes) {
            if ((code & 0xFFFu) >> 10 == eventClass) {
                codes.insert(code & 0xFFFu);
            }
        }
        return codes;
    }
    // The numbers of both files are joined, so a code that only the language's file names is
    // checked as well and reported as lacking in the file without a language.
    for (const CNamedKeys* keys : {&own, &language}) {
        for (const uint32_t number : keys->numbers) {
            codes.insert(base | number);
        }
    }
    return codes;
}

// The codes of the file without a language into own, what the language's
// file lacks of them into languageFindings; the number of codes checked.
uint32_t CheckCodes(const CCatalogCheckInput& input, unsigned eventClass, const CCatalogIni& ini,
                    bool languageRead, const CNamedKeys& ownKeys, const CNamedKeys& languageKeys,
                    CFindings& ownFindings, CFindings& languageFindings) {
    const std::string section = EventTextKeyOf(eventClass << 10).section;
    const std::string ownName = EventTextKeyOf(eventClass << 10).fileName;
    const std::set<uint32_t> codes = CodesToCheck(input, eventClass, ownKeys, languageKeys);
    for (const uint32_t code : codes) {
        const unsigned number = code & 0x3FFu;
        CCatalogFinding own = Finding(ECatalogFindingKind::kCodeIncomplete, ini.ownPath, 0);
        own.code = code;
        own.events = EventsOf(input.codes, code);
        // Copied while own has no missing keys yet, so the two lists fill separately from here on.
        CCatalogFinding translated = own;
        translated.file = ini.languagePath;
        translated.language = input.language;
        translated.name = ownName;
        for (const EClassKeyKind kind : kClassKeyKinds) {
            const std::string key = ClassKeyName(kind, number);
            const bool ownHas = HasValue(ini.own, section, key);
            // A key is held against the language's file only when the other file has it, because
            // only then is there a text that shows in its place. When languageRead is false the
            // file has its own finding already, and the codes are not listed one by one.
            if (!ownHas) {
                own.missingKeys.push_back(key);
            } else if (languageRead && !HasValue(ini.language, section, key)) {
                translated.missingKeys.push_back(key);
            }
        }
        if (!own.missingKeys.empty()) {
            // The line of the code's text key, or 0 when the file has no such key and there is no
            // line to point at.
            const auto line = ownKeys.textLines.find(number);
            own.line = line == ownKeys.textLines.end() ? 0 : line->second;
            ownFindings.push_back(std::move(own));
        }
        if (!translated.missingKeys.empty()) {
            const auto line = languageKeys.textLines.find(number);
            translated.line = line == languageKeys.textLines.end() ? 0 : line->second;
            languageFindings.push_back(std::move(translated));
        }
    }
    return static_cast<uint32_t>(codes.size());
}

void CheckClassFile(const CCatalogCheckInput& input, unsigned eventClass, CCatalogCheck& check) {
    const CEventTextKey key = EventTextKeyOf(eventClass << 10);
    const CCatalogIni ini = LoadCatalogIni(input.files, key.fileName, input.language);
    const CFileRules rules{key.section};
    CNamedKeys ownKeys, languageKeys;
    // Kept apart at first: the code check needs the keys of both files, so the language's lines
    // are walked before it, yet its findings for the file without a language must come ahead of
    // them in the report.
    CFindings languageLines;
    if (CheckFilePresent(ini.own, ini.ownPath, {}, key.fileName, check.findings)) {
        ++check.filesRead;
        CheckLines(ini.own, ini.ownPath, rules, ownKeys, check.findings);
    }
    bool languageRead = false;
    if (!input.language.empty() &&
        CheckLanguageFilePresent(input, ini, key.fileName, languageLines)) {
        ++check.filesRead;
        languageRead = true;
        CheckLines(ini.language, ini.languagePath, rules, languageKeys, languageLines);
    }
    // The codes of the file without a language, then the language's file.
    CFindings languageCodes;
    // Runs even when a file could not be read. With event files, their codes are then still
    // reported as incomplete; without them, two empty sets of keys leave nothing to check.
    check.codesChecked += CheckCodes(input, eventClass, ini, languageRead, ownKeys, languageKeys,
                                     check.findings, languageCodes);
    for (CFindings* findings : {&languageLines, &languageCodes}) {
        check.findings.insert(check.findings.end(), findings->begin(), findings->end());
    }
}

// The line is 0, since a name that is not there has none. names is the length of the list without
// a language; CatalogFindingText compares the id with it.
CCatalogFinding UnnamedTask(const std::string& path, uint32_t id, uint64_t events, size_t names) {
    CCatalogFinding finding = Finding(ECatalogFindingKind::kTaskUnnamed, path, 0);
    finding.code = id;
    finding.listEnd = static_cast<uint32_t>(names);
    finding.events = events;
    finding.missingKeys.push_back(StrFormat("task%u", id));
    return finding;
}

void CheckTaskFile(const CCatalogCheckInput& input, CCatalogCheck& check) {
    const CCatalogIni ini = LoadCatalogIni(input.files, kTaskFileName, input.language);
    // A copy without the language's file, so that ownList shows how far the names reach on their
    // own. The end of the combined list may differ, which is why the language's file is checked
    // against shownList.end instead.
    CCatalogIni ownOnly;
    ownOnly.own = ini.own;
    const CTaskListRead ownList = ReadTaskList(ownOnly);
    const CTaskListRead shownList = ReadTaskList(ini);
    // Asked for by CheckLines, but left empty: task keys do not go into it.
    CNamedKeys unused;
    if (CheckFilePresent(ini.own, ini.ownPath, {}, kTaskFileName, check.findings)) {
        ++check.filesRead;
        CheckLines(ini.own, ini.ownPath, {kTaskSection, true, ownList.end}, unused, check.findings);
    }
    if (input.taskIds) {
        for (const auto& [id, events] : *input.taskIds) {
            // The names have no gaps and their index is the id, so comparing with the size is
            // enough: with 12 names the ids 0 to 11 have one and 12 is the first without.
            if (id >= ownList.names.size()) {
                check.findings.push_back(
                    UnnamedTask(ini.ownPath, id, events, ownList.names.size()));
            }
        }
    }
    if (input.language.empty() ||
        !CheckLanguageFilePresent(input, ini, kTaskFileName, check.findings)) {
        return;
    }
    ++check.filesRead;
    CheckLines(ini.language, ini.languagePath, {kTaskSection, true, shownList.end}, unused,
               check.findings);
    // The names the file without a language gives and the language's does not.
    for (uint32_t id = 0; id < ownList.names.size(); ++id) {
        const uint64_t events = EventsOf(input.taskIds, id);
        // With event files, ids that do not occur in them are skipped; without them, every name of
        // the list is expected in the language's file.
        if ((input.taskIds && events == 0) ||
            HasValue(ini.language, kTaskSection, StrFormat("task%u", id))) {
            continue;
        }
        CCatalogFinding finding = UnnamedTask(ini.languagePath, id, events, ownList.names.size());
        finding.language = input.language;
        finding.name = kTaskFileName;
        check.findings.push_back(std::move(finding));
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Begins with a blank so that it can follow a code or an id directly: 1 gives " (1 event)", 5
// gives " (5 events)", and 0 gives nothing.
std::string EventsText(uint64_t events) {
    return events == 0 ? std::string()
                       : StrFormat(" (%llu event%s)", static_cast<unsigned long long>(events),
                                   events == 1 ? "" : "s");
}

// "no text (msg7), no cause (cause7)".
std::string MissingText(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) {
        const std::optional<CClassKey> parsed = ParseClassKey(key);
        const char* what = !parsed                                  ? "name"
                           : parsed->kind == EClassKeyKind::kCause  ? "cause"
                           : parsed->kind == EClassKeyKind::kRemedy ? "remedy"
                                                                    : "text";
        text += (text.empty() ? "no " : ", no ") + std::string(what) + " (" + key + ")";
    }
    return text;
}

}  // namespace

CCatalogCheck CheckCatalog(const CCatalogCheckInput& input) {
    CCatalogCheck check;
    CheckTaskFile(input, check);
    // Two bits of the code hold the class, hence the values 0 to 3.
    for (unsigned eventClass = 0; eventClass < 4; ++eventClass) {
        CheckClassFile(input, eventClass, check);
    }
    return check;
}

std::string CatalogFindingText(const CCatalogFinding& f) {
    // Built for every kind but used only where f.language is set; with an empty language it would
    // end in a blank.
    const std::string language = " of language " + f.language;
    switch (f.kind) {
        case ECatalogFindingKind::kFileUnreadable:
            return "cannot be read, or is larger than 16 MiB: read as a missing file";
        case ECatalogFindingKind::kFileMissing:
            return f.language.empty() ? "not found: its texts are missing"
                                      : "not found: " + f.name + " gives every text" + language;
        case ECatalogFindingKind::kFileShadowed:
            return "never read: " + f.name + " stands before it in the search path";
        case ECatalogFindingKind::kNotCodePage1252: {
            if (f.name == kByteOrderMark) {
                return "begins with a UTF-8 byte-order mark: the catalogue is code page 1252 "
                       "(Windows-1252) text, save it so";
            }
            return "holds " + Quoted(f.name) + ", which is UTF-8 for " +
                   Quoted(Utf8ToCp1252(f.name)) +
                   ": the catalogue is code page 1252 (Windows-1252) text, save it so";
        }
        case ECatalogFindingKind::kMalformedLine:
            return "neither a section, a key nor a comment, passed over: " + Quoted(f.name);
        case ECatalogFindingKind::kKeyOutsideSection:
            return "key " + Quoted(f.name) + " before the first section: never read";
        case ECatalogFindingKind::kOtherSection:
            return StrFormat("section [%s] is not read in this file: its %u key%s ignored",
                             f.name.c_str(), f.ignoredKeys, f.ignoredKeys == 1 ? " is" : "s are");
        case ECatalogFindingKind::kRepeatedSection:
            return StrFormat("section [%s] again (first at line %u): its %u key%s ignored",
                             f.name.c_str(), f.otherLine, f.ignoredKeys,
                             f.ignoredKeys == 1 ? " is" : "s are");
        case ECatalogFindingKind::kDuplicateKey:
            return StrFormat("key \"%s\" again (first at line %u): ignored", f.name.c_str(),
                             f.otherLine);
        case ECatalogFindingKind::kMeaninglessKey:
            return "key " + Quoted(f.name) + " is never asked for: ignored";
        case ECatalogFindingKind::kTaskBehindListEnd:
            // The string made by the inner StrFormat lives until the end of the whole expression,
            // so its c_str() is still valid while the outer call formats it.
            return StrFormat(
                "key \"%s\" behind the end of the task list at task%u (%s): never read",
                f.name.c_str(), f.listEnd,
                f.otherLine == 0 ? "missing or empty" : StrFormat("line %u", f.otherLine).c_str());
        case ECatalogFindingKind::kValueCut:
            return StrFormat("value of \"%s\" has %llu characters: cut after %llu", f.name.c_str(),
                             static_cast<unsigned long long>(f.valueLength),
                             static_cast<unsigned long long>(kIniMaxValueLength));
        // Code 0x407 with 12 events and no cause gives "code 0x0407 (12 events) has no cause
        // (cause7)". For a language's file the language and the file whose text shows instead are
        // added.
        case ECatalogFindingKind::kCodeIncomplete: {
            std::string text = StrFormat("code 0x%4.4X", f.code) + EventsText(f.events) + " has " +
                               MissingText(f.missingKeys);
            return f.language.empty() ? text : text + language + ": " + f.name + " gives it";
        }
        // Reads missingKeys.front(), so a finding of this kind must carry a key, as UnnamedTask
        // provides. With 12 names in the list, id 12 is quoted with kNotAvailableText, and id 13
        // or above with kUnknownTask.
        case ECatalogFindingKind::kTaskUnnamed: {
            std::string text =
                StrFormat("task id %u", f.code) + EventsText(f.events) + " has no name";
            if (!f.language.empty()) {
                return text + language + " (" + f.missingKeys.front() + "): " + f.name +
                       " gives it";
            }
            // The list's closing entry names the id just past the names.
            return text + " (" + f.missingKeys.front() + "): it shows as " +
                   Quoted(f.code == f.listEnd ? kNotAvailableText : kUnknownTask);
        }
    }
    // Reached only by a value that is none of the enumerators, as each case above returns.
    return {};
}

// The string literals live as long as the program, so the caller may keep the pointer and must not
// free it. A value outside the enumeration gives an empty string, not null.
const char* CatalogFindingKindName(ECatalogFindingKind kind) {
    switch (kind) {
        case ECatalogFindingKind::kFileMissing:
            return "file_missing";
        case ECatalogFindingKind::kFileUnreadable:
            return "file_unreadable";
        case ECatalogFindingKind::kFileShadowed:
            return "file_shadowed";
        case ECatalogFindingKind::kNotCodePage1252:
            return "not_code_page_1252";
        case ECatalogFindingKind::kMalformedLine:
            return "malformed_line";
        case ECatalogFindingKind::kKeyOutsideSection:
            return "key_outside_section";
        case ECatalogFindingKind::kOtherSection:
            return "other_section";
        case ECatalogFindingKind::kRepeatedSection:
            return "repeated_section";
        case ECatalogFindingKind::kDuplicateKey:
            return "duplicate_key";
        case ECatalogFindingKind::kMeaninglessKey:
            return "meaningless_key";
        case ECatalogFindingKind::kTaskBehindListEnd:
            return "task_behind_list_end";
        case ECatalogFindingKind::kValueCut:
            return "value_cut";
        case ECatalogFindingKind::kCodeIncomplete:
            return "code_incomplete";
        case ECatalogFindingKind::kTaskUnnamed:
            return "task_unnamed";
    }
    return "";
}
