#pragma once
// Where a set of data files is looked for, file by file: the directories in
// order, the first that holds a file of the name gives it. The catalogue is
// such a set: a user's own class file stands in front of the one installed
// with the program, and the installed ones give the rest.
#include <optional>
#include <string>
#include <vector>

class CSearchPath {
  public:
    // Only the program directory.
    CSearchPath() = default;
    // An empty directory in the list means the program directory.
    explicit CSearchPath(std::vector<std::string> directories);
    explicit CSearchPath(std::string directory);

    // The path of the name in the first directory that holds a file (or a
    // link to one) of that name; without one, the path in the last directory,
    // where a read finds the file missing. The name may hold a folder
    // ("help/index.html").
    std::string Find(const std::string& name) const;
    // The path of the name in the first directory that holds it, when no
    // directory before that one holds a file named rival: a catalogue's file
    // of a language gives way to a file without a language that stands in
    // front of it (a user's own before the installed one's translation).
    // nullopt when no directory holds it, or a rival comes first.
    std::optional<std::string> FindAheadOf(const std::string& name, const std::string& rival) const;
    // True when a directory of the list holds a file of the name.
    bool Holds(const std::string& name) const;

    // The directories in their order, the program directory written out.
    std::vector<std::string> Directories() const;

  private:
    std::vector<std::string> m_directories{std::string()};
};
