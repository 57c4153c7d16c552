#include "core/config/event_text_catalog.h"

#include <string>
#include <utility>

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

CEventTextSnapshot::CEventTextSnapshot(const std::array<CIniDocument, 4>& classFiles,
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

CIniFile CEventTextCatalog::FileOf(const std::string& name) const {
    // Looked for at every read: a file a user drops in shows at the next lookup.
    return CIniFile::At(m_files.Find(name));
}

std::string CEventTextCatalog::GetEventText(unsigned eventCode,
                                            const std::string& defaultText) const {
    const CEventTextKey key = EventTextKeyOf(eventCode);
    return FileOf(key.fileName).ReadString(key.section, key.key, defaultText);
}

void CEventTextCatalog::LoadTaskList() {
    m_taskList.clear();
    // One read of the file serves every key: the file does not change meanwhile.
    const CIniDocument taskFile = FileOf(kTaskFileName).Load();
    for (int id = 0;; ++id) {
        std::string name = taskFile.Find(kTaskSection, StrFormat("task%i", id)).value_or("");
        if (name.empty()) {
            break;
        }
        // A value of nothing but "i" and "d" still takes its id's place, as an
        // empty name, and closes the list.
        name.erase(0, name.find_first_not_of("id"));
        const bool last = name.empty();
        m_taskList.push_back(std::move(name));
        if (last) {
            break;
        }
    }
    m_taskList.emplace_back(kNotAvailableText);
}

const std::string& CEventTextCatalog::GetTaskName(uint8_t taskId) const {
    return TaskName(m_taskList, taskId);
}

CEventTextSnapshot CEventTextCatalog::TakeSnapshot() const {
    std::array<CIniDocument, 4> classFiles;
    for (unsigned eventClass = 0; eventClass < classFiles.size(); ++eventClass) {
        classFiles[eventClass] = FileOf(EventClassFileName(eventClass)).Load();
    }
    return CEventTextSnapshot(classFiles, m_taskList);
}
