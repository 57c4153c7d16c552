#pragma once
// The event text catalogue: "ClassId.ini" names the tasks, "Class0.ini" to
// "Class3.ini" hold the event texts of the four event classes and, where the
// catalogue gives them, each event's cause and remedy. The files are only
// read; each is looked for along the catalogue's search path (the program
// directory, or a user's own catalogue before the installed one). In a
// language the files of that language ("Class1.de.ini") come first, key by
// key (catalog_ini.h).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/config/catalog_ini.h"
#include "core/config/ini_file.h"
#include "core/config/search_path.h"
#include "core/text/placeholder_texts.h"

// The file of the task names.
inline constexpr const char* kTaskFileName = "ClassId.ini";
inline constexpr const char* kUnknownTask = "unknown";
inline constexpr const char* kMsgNotDefined = "msg not defined";
inline constexpr const char* kFieldMsgNotDefined = "<< msg not defined >>";
inline constexpr size_t kEventTextCodeCount = 4096;

// The task list as a "ClassId.ini" gives it, and where its reading stopped.
struct CTaskListRead {
    std::vector<std::string> names;  // without the closing "<< not available >>"
    // The number of the key that ended the list: the first one missing or
    // empty, or one of only "i" and "d" (its entry, empty, is the last name).
    // Keys with higher numbers are never read.
    uint32_t end = 0;
};
CTaskListRead ReadTaskList(const CCatalogIni& taskFile);

// The catalogue as one refresh sees it: the class files are read once, when
// the snapshot is taken, and the text of every event code is looked up
// then. Afterwards a snapshot is only read, so the threads of a refresh or
// an export share it.
class CEventTextSnapshot {
  public:
    CEventTextSnapshot() = default;
    CEventTextSnapshot(const std::array<CCatalogIni, 4>& classFiles,
                       std::vector<std::string> taskList);

    // The text of the event code (bits 11 to 0 used), "msg not defined" without one.
    const std::string& GetEventText(unsigned eventCode) const {
        return m_eventTexts.empty() ? NotDefinedText()
                                    : m_eventTexts[eventCode & (kEventTextCodeCount - 1)];
    }
    // Why the event happens and what to do about it (bits 11 to 0 used);
    // empty where the catalogue says nothing.
    const std::string& GetCause(unsigned eventCode) const {
        const CExplanation* explanation = ExplanationOf(eventCode);
        return explanation == nullptr ? EmptyText() : explanation->cause;
    }
    const std::string& GetRemedy(unsigned eventCode) const {
        const CExplanation* explanation = ExplanationOf(eventCode);
        return explanation == nullptr ? EmptyText() : explanation->remedy;
    }
    // The task list entry of the id, "unknown" past its end.
    const std::string& GetTaskName(uint8_t taskId) const {
        return taskId < m_taskList.size() ? m_taskList[taskId] : UnknownTaskText();
    }

  private:
    struct CExplanation {
        std::string cause, remedy;
    };
    static const std::string& NotDefinedText();
    static const std::string& UnknownTaskText();
    static const std::string& EmptyText();
    const CExplanation* ExplanationOf(unsigned eventCode) const {
        if (m_explanationOf.empty()) {
            return nullptr;
        }
        const uint16_t entry = m_explanationOf[eventCode & (kEventTextCodeCount - 1)];
        return entry == 0 ? nullptr : &m_explanations[entry - 1];
    }
    // The texts, causes and remedies of one class file; a language's file
    // gives only what is not empty, over the file without a language.
    void ReadClassFile(const CIniDocument& classFile, unsigned eventClass, bool language);
    CExplanation& ExplanationToSet(unsigned eventCode);

    std::vector<std::string> m_taskList;
    // One text per event code (bits 11 to 0); empty in a snapshot of no
    // catalogue, where every code reads "msg not defined". On the heap, so a
    // snapshot is cheap to keep on the stack.
    std::vector<std::string> m_eventTexts;
    // Per event code 1 + its entry in m_explanations, 0 for none; empty
    // while the catalogue explains no code, so that a catalogue of texts
    // alone costs a snapshot nothing more. Catalogues explain a few codes
    // of the 4,096, so only those hold strings.
    std::vector<uint16_t> m_explanationOf;
    std::vector<CExplanation> m_explanations;
};

class CEventTextCatalog {
  public:
    // The files lie in the directory; empty means the program directory.
    explicit CEventTextCatalog(std::string directory = {});
    // Each file from the first directory of the path that holds it.
    explicit CEventTextCatalog(CSearchPath files);

    // The language whose files come first ("de"); empty, the default, reads
    // the files without a language alone. A code that is no language's (see
    // IsCatalogLanguage) gives no language and false. The task list follows
    // at its next load.
    bool SetLanguage(std::string language);
    const std::string& GetLanguage() const { return m_language; }

    // Reads the class file anew at every call.
    std::string GetEventText(unsigned eventCode, const std::string& defaultText) const;
    // Reads "ClassId.ini"; afterwards the list ends with "<< not available >>".
    void LoadTaskList();
    const std::vector<std::string>& GetTaskList() const { return m_taskList; }
    const std::string& GetTaskName(uint8_t taskId) const;
    // Reads the four class files now, for one refresh.
    CEventTextSnapshot TakeSnapshot() const;

    // Where the catalogue's files are looked for (the service report names them).
    const CSearchPath& GetSearchPath() const { return m_files; }

  private:
    // The file of the name in the catalogue's language, as it lies now.
    CCatalogIni FileOf(const std::string& name) const;

    CSearchPath m_files;
    std::string m_language;
    std::vector<std::string> m_taskList{kNotAvailableText};
};

// Where an event code's text lies: "Class%i.ini", "EventClass%i", "msg%i".
struct CEventTextKey {
    std::string fileName, section, key;
};
CEventTextKey EventTextKeyOf(unsigned eventCode);
