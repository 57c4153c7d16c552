#pragma once
// The event text catalogue: "ClassId.ini" names the tasks, "Class0.ini" to
// "Class3.ini" hold the event texts of the four event classes. The files lie
// in the program directory and are only read.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/ini_file.h"
#include "core/text/placeholder_texts.h"

// The file of the task names.
inline constexpr const char* kTaskFileName = "ClassId.ini";
inline constexpr const char* kUnknownTask = "unknown";
inline constexpr const char* kMsgNotDefined = "msg not defined";
inline constexpr const char* kFieldMsgNotDefined = "<< msg not defined >>";
inline constexpr size_t kEventTextCodeCount = 4096;

// The catalogue as one refresh sees it: the class files are read once, when
// the snapshot is taken, and each event code is looked up at most once.
class CEventTextSnapshot {
  public:
    CEventTextSnapshot() = default;
    CEventTextSnapshot(std::array<CIniDocument, 4> classFiles, std::vector<std::string> taskList);

    // The text of the event code (bits 11 to 0 used), "msg not defined" without one.
    const std::string& GetEventText(unsigned eventCode) const;
    // The task list entry of the id, "unknown" past its end.
    const std::string& GetTaskName(uint8_t taskId) const;

  private:
    std::array<CIniDocument, 4> m_classFiles;
    std::vector<std::string> m_taskList;
    // One slot per event code (bits 11 to 0), filled at the code's first lookup;
    // on the heap, so a snapshot is cheap to keep on the stack.
    mutable std::vector<std::optional<std::string>> m_eventTexts;
};

class CEventTextCatalog {
  public:
    // The files lie in the directory; empty means the program directory.
    explicit CEventTextCatalog(std::string directory = {});

    // Reads the class file anew at every call.
    std::string GetEventText(unsigned eventCode, const std::string& defaultText) const;
    // Reads "ClassId.ini"; afterwards the list ends with "<< not available >>".
    void LoadTaskList();
    const std::vector<std::string>& GetTaskList() const { return m_taskList; }
    const std::string& GetTaskName(uint8_t taskId) const;
    // Reads the four class files now, for one refresh.
    CEventTextSnapshot TakeSnapshot() const;

    const std::string& GetDirectory() const { return m_directory; }

  private:
    std::string m_directory;
    std::vector<std::string> m_taskList{kNotAvailableText};
};

// Where an event code's text lies: "Class%i.ini", "EventClass%i", "msg%i".
struct CEventTextKey {
    std::string fileName, section, key;
};
CEventTextKey EventTextKeyOf(unsigned eventCode);
