/*
 * Turns event codes and task ids into the texts of the catalogue's files. The class bits of an
 * event code pick the file and section, the remaining ten bits the key. CEventTextCatalog either
 * reads a class file for a single lookup or loads all four into a CEventTextSnapshot, which keeps
 * the texts in a table indexed by event code. A snapshot copies the task list as last loaded, so
 * LoadTaskList has to run before TakeSnapshot for the task names to be in it.
 */
#include "core/config/event_text_catalog.h"

#include <string>
#include <utility>

#include "core/config/catalog_keys.h"
#include "core/text/format.h"

namespace {

constexpr const char* kTaskSection = "TaskId";

unsigned EventClassOf(unsigned eventCode) {
    return (eventCode >> 10) & 3u;
}

std::string EventClassFileName(unsigned eventClass) {
    return StrFormat("Class%i.ini", static_cast<int>(eventClass));
}

const std::string& TaskName(const std::vector<std::string>& taskList, uint8_t taskId) {
    static const std::string unknown = kUnknownTask;
    return taskId < taskList.size() ? taskList[taskId] : unknown;
}

}  // namespace

// Bits above 11 are ignored. Code 2053 (0x805) has class 2 and number 5, so its text is "msg5" in
// section "EventClass2" of "Class2.ini".
CEventTextKey EventTextKeyOf(unsigned eventCode) {
    const unsigned eventClass = EventClassOf(eventCode);
    const unsigned number = eventCode & 0x3FFu;
    return {EventClassFileName(eventClass), StrFormat("EventClass%i", static_cast<int>(eventClass)),
            StrFormat("msg%i", static_cast<int>(number))};
}

CTaskListRead ReadTaskList(const CCatalogIni& taskFile) {
    CTaskListRead read;
    for (int id = 0;; ++id) {
        // Set before the lookup, so that either break leaves it at the key that ended the list.
        read.end = static_cast<uint32_t>(id);
        std::string name = taskFile.Find(kTaskSection, StrFormat("task%i", id)).value_or("");
        if (name.empty()) {
            break;
        }
        // A value of nothing but "i" and "d" still takes its id's place, as an
        // empty name, and closes the list.
        name.erase(0, name.find_first_not_of("id"));
        // For a name of only these letters find_first_not_of gives npos, and the erase above then
        // removes the whole name.
        const bool last = name.empty();
        read.names.push_back(std::move(name));
        if (last) {
            break;
        }
    }
    return read;
}

CEventTextSnapshot::CEventTextSnapshot(const std::array<CCatalogIni, 4>& classFiles,
                                       std::vector<std::string> taskList)
    : m_taskList(std::move(taskList)), m_eventTexts(kEventTextCodeCount, kMsgNotDefined) {
    for (unsigned eventClass = 0; eventClass < classFiles.size(); ++eventClass) {
        // The file without a language goes first, so that the translations read after it overwrite
        // its texts.
        ReadClassFile(classFiles[eventClass].own, eventClass, false);
        if (classFiles[eventClass].HasLanguage()) {
            ReadClassFile(classFiles[eventClass].language, eventClass, true);
        }
    }
}

void CEventTextSnapshot::ReadClassFile(const CIniDocument& classFile, unsigned eventClass,
                                       bool language) {
    // Every refresh takes a snapshot: one walk over the section's keys finds
    // those that lookups of "msg%i", "cause%i" and "remedy%i" would find,
    // instead of 3,072 lookups of which most find nothing.
    const std::string section = EventTextKeyOf(eventClass << 10).section;
    const auto isClassKey = [](std::string_view name) { return ParseClassKey(name).has_value(); };
    classFile.ForEachKeyIn(section, isClassKey, [&](const CIniLine& line) {
        // The dereference relies on isClassKey having accepted this name.
        const CClassKey key = *ParseClassKey(line.name);
        const std::string_view value = IniValueOf(line.rawValue);
        // An empty text in the file without a language is stored and replaces "msg not defined".
        // An empty cause or remedy is skipped, so it takes up no explanation entry.
        if (value.empty() && (language || key.kind != EClassKeyKind::kText)) {
            return;
        }
        const unsigned code = (eventClass << 10) | key.number;
        switch (key.kind) {
            case EClassKeyKind::kText:
                m_eventTexts[code] = value;
                break;
            case EClassKeyKind::kCause:
                ExplanationToSet(code).cause = value;
                break;
            case EClassKeyKind::kRemedy:
                ExplanationToSet(code).remedy = value;
                break;
        }
    });
}

CEventTextSnapshot::CExplanation& CEventTextSnapshot::ExplanationToSet(unsigned eventCode) {
    // The table for all codes is allocated only when the first explanation arrives.
    if (m_explanationOf.empty()) {
        m_explanationOf.resize(kEventTextCodeCount, 0);
    }
    uint16_t& entry = m_explanationOf[eventCode];
    if (entry == 0) {
        m_explanations.emplace_back();
        // The size after the insertion is the new index plus one, which leaves 0 free to mean no
        // explanation. At most 4,096 entries arise, so 16 bits suffice.
        entry = static_cast<uint16_t>(m_explanations.size());
    }
    // A later call may enlarge the vector and move its entries, so the reference must be used
    // before the next call.
    return m_explanations[entry - 1];
}

// The getters return references, so these fallback texts are static and outlive the call.
const std::string& CEventTextSnapshot::EmptyText() {
    static const std::string empty;
    return empty;
}

const std::string& CEventTextSnapshot::NotDefinedText() {
    static const std::string notDefined = kMsgNotDefined;
    return notDefined;
}

const std::string& CEventTextSnapshot::UnknownTaskText() {
    static const std::string unknown = kUnknownTask;
    return unknown;
}

CEventTextCatalog::CEventTextCatalog(std::string directory)
    : m_files(CSearchPath(std::move(directory))) {}

CEventTextCatalog::CEventTextCatalog(CSearchPath files) : m_files(std::move(files)) {}

bool CEventTextCatalog::SetLanguage(std::string language) {
    const bool valid = language.empty() || IsCatalogLanguage(language);
    // A refused code also drops the language that was set before.
    m_language = valid ? std::move(language) : std::string();
    return valid;
}

CCatalogIni CEventTextCatalog::FileOf(const std::string& name) const {
    // Looked for at every read: a file a user drops in shows at the next lookup.
    return LoadCatalogIni(m_files, name, m_language);
}

std::string CEventTextCatalog::GetEventText(unsigned eventCode,
                                            const std::string& defaultText) const {
    const CEventTextKey key = EventTextKeyOf(eventCode);
    std::optional<std::string> text = FileOf(key.fileName).Find(key.section, key.key);
    // The default serves only a key that neither file holds; a key with an empty value gives an
    // empty text. The default is cut to the length limit of values read from a file.
    return text ? std::move(*text) : defaultText.substr(0, kIniMaxValueLength);
}

void CEventTextCatalog::LoadTaskList() {
    // One read of the file serves every key: the file does not change meanwhile.
    m_taskList = ReadTaskList(FileOf(kTaskFileName)).names;
    // With three names read, ids 0 to 2 give them, id 3 gives this closing text and id 4 gives
    // "unknown".
    m_taskList.emplace_back(kNotAvailableText);
}

const std::string& CEventTextCatalog::GetTaskName(uint8_t taskId) const {
    return TaskName(m_taskList, taskId);
}

CEventTextSnapshot CEventTextCatalog::TakeSnapshot() const {
    std::array<CCatalogIni, 4> classFiles;
    for (unsigned eventClass = 0; eventClass < classFiles.size(); ++eventClass) {
        classFiles[eventClass] = FileOf(EventClassFileName(eventClass));
    }
    return CEventTextSnapshot(classFiles, m_taskList);
}
