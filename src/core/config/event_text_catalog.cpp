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

CEventTextKey EventTextKeyOf(unsigned eventCode) {
    const unsigned eventClass = EventClassOf(eventCode);
    const unsigned number = eventCode & 0x3FFu;
    return {EventClassFileName(eventClass), StrFormat("EventClass%i", static_cast<int>(eventClass)),
            StrFormat("msg%i", static_cast<int>(number))};
}

CTaskListRead ReadTaskList(const CCatalogIni& taskFile) {
    CTaskListRead read;
    for (int id = 0;; ++id) {
        read.end = static_cast<uint32_t>(id);
        std::string name = taskFile.Find(kTaskSection, StrFormat("task%i", id)).value_or("");
        if (name.empty()) {
            break;
        }
        // A value of nothing but "i" and "d" still takes its id's place, as an
        // empty name, and closes the list.
        name.erase(0, name.find_first_not_of("id"));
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
    : m_taskList(std::move(taskList)) {
    // Every refresh takes a snapshot: the keys are made without formatting
    // each (the same as EventTextKeyOf gives).
    m_eventTexts.reserve(kEventTextCodeCount);
    std::string key = "msg";
    for (unsigned eventClass = 0; eventClass < classFiles.size(); ++eventClass) {
        const std::string section = EventTextKeyOf(eventClass << 10).section;
        for (unsigned number = 0; number < 1024; ++number) {
            key.resize(3);
            key += std::to_string(number);
            m_eventTexts.push_back(
                classFiles[eventClass].Find(section, key).value_or(kMsgNotDefined));
        }
    }
    for (unsigned eventClass = 0; eventClass < classFiles.size(); ++eventClass) {
        AddExplanations(classFiles[eventClass].own, eventClass);
        if (classFiles[eventClass].HasLanguage()) {
            AddExplanations(classFiles[eventClass].language, eventClass);
        }
    }
}

void CEventTextSnapshot::AddExplanations(const CIniDocument& classFile, unsigned eventClass) {
    // One walk over the file's lines finds them: most catalogues have none,
    // and 8,192 lookups that find nothing would cost every refresh.
    const std::string section = EventTextKeyOf(eventClass << 10).section;
    classFile.ForEachReadLine([&](const CIniReadLine& read) {
        if (read.line.kind != EIniLineKind::kKey || !read.counts ||
            !IniNamesEqual(read.section, section)) {
            return;
        }
        const std::optional<CClassKey> key = ParseClassKey(read.line.name);
        const std::string_view value = IniValueOf(read.line.rawValue);
        if (!key || key->kind == EClassKeyKind::kText || value.empty()) {
            return;
        }
        std::vector<std::string>& texts =
            key->kind == EClassKeyKind::kCause ? m_causes : m_remedies;
        if (texts.empty()) {
            texts.resize(kEventTextCodeCount);
        }
        texts[(eventClass << 10) | key->number] = value;
    });
}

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
    return text ? std::move(*text) : defaultText.substr(0, kIniMaxValueLength);
}

void CEventTextCatalog::LoadTaskList() {
    // One read of the file serves every key: the file does not change meanwhile.
    m_taskList = ReadTaskList(FileOf(kTaskFileName)).names;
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
