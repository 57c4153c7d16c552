#pragma once
// The event text catalogue: "ClassId.ini" names the tasks, "Class0.ini" to
// "Class3.ini" hold the event texts of the four event classes. The files are
// only read; each is looked for along the catalogue's search path (the
// program directory, or a user's own catalogue before the installed one).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ini_file.h"
#include "core/config/search_path.h"
#include "core/text/placeholder_texts.h"

// The file of the task names.
inline constexpr const char* kTaskFileName = "ClassId.ini";
inline constexpr const char* kUnknownTask = "unknown";
inline constexpr const char* kMsgNotDefined = "msg not defined";
inline constexpr const char* kFieldMsgNotDefined = "<< msg not defined >>";
inline constexpr size_t kEventTextCodeCount = 4096;

// The catalogue as one refresh sees it: the class files are read once, when
// the snapshot is taken, and the text of every event code is looked up
// then. Afterwards a snapshot is only read, so the threads of a refresh or
// an export share it.
class CEventTextSnapshot {
  public:
    CEventTextSnapshot() = default;
    CEventTextSnapshot(const std::array<CIniDocument, 4>& classFiles,
                       std::vector<std::string> taskList);

    // The text of the event code (bits 11 to 0 used), "msg not defined" without one.
    const std::string& GetEventText(unsigned eventCode) const {
        return m_eventTexts.empty() ? NotDefinedText()
                                    : m_eventTexts[eventCode & (kEventTextCodeCount - 1)];
    }
    // The task list entry of the id, "unknown" past its end.
    const std::string& GetTaskName(uint8_t taskId) const {
        return taskId < m_taskList.size() ? m_taskList[taskId] : UnknownTaskText();
    }

  private:
    static const std::string& NotDefinedText();
    static const std::string& UnknownTaskText();

    std::vector<std::string> m_taskList;
    // One text per event code (bits 11 to 0); empty in a snapshot of no
    // catalogue, where every code reads "msg not defined". On the heap, so a
    // snapshot is cheap to keep on the stack.
    std::vector<std::string> m_eventTexts;
};

class CEventTextCatalog {
  public:
    // The files lie in the directory; empty means the program directory.
    explicit CEventTextCatalog(std::string directory = {});
    // Each file from the first directory of the path that holds it.
    explicit CEventTextCatalog(CSearchPath files);

    // Reads the class file anew at every call.
    std::string GetEventText(unsigned eventCode, const std::string& defaultText) const;
    // Reads "ClassId.ini"; afterwards the list ends with "<< not available >>".
    void LoadTaskList();
    const std::vector<std::string>& GetTaskList() const { return m_taskList; }
    const std::string& GetTaskName(uint8_t taskId) const;
    // Reads the four class files now, for one refresh.
    CEventTextSnapshot TakeSnapshot() const;

  private:
    // The file of the name, as it lies now.
    CIniFile FileOf(const std::string& name) const;

    CSearchPath m_files;
    std::vector<std::string> m_taskList{kNotAvailableText};
};

// Where an event code's text lies: "Class%i.ini", "EventClass%i", "msg%i".
struct CEventTextKey {
    std::string fileName, section, key;
};
CEventTextKey EventTextKeyOf(unsigned eventCode);
