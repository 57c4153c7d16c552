#pragma once
// INI files with the rules of the Windows private-profile functions: section
// and key names compare without regard to case, blanks around a value are not
// part of it, a value in a pair of matching quotes reads without them, values
// are cut after 258 characters. A write changes only the line of its key (or
// adds the key to its section, or the section to the file) and keeps every
// other line as it was; files are written with CR LF line ends, through a
// temporary file that replaces the file when complete.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr size_t kIniMaxValueLength = 258;

// One INI file's lines in memory. Lookups follow the private-profile rules:
// the first section of the name, the first key of the name within it.
class CIniDocument {
  public:
    CIniDocument() = default;
    static CIniDocument Parse(std::string_view bytes);

    // The raw value as a private-profile read returns it (trimmed, quotes
    // removed, cut after 258 characters); nullopt when section or key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The value as an integer: the default when missing or empty, otherwise an
    // optional sign and the leading decimal digits (clamped to 32 bits), so
    // text that is not a number gives 0.
    int FindInt(std::string_view section, std::string_view key, int defaultValue) const;
    // Sets the key's value, adding key or section as needed. A value that would
    // not read back as itself (blanks at its ends, or enclosed in a pair of
    // quotes) is written between double quotes; line breaks in it become blanks.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // The file's bytes, every line ended with CR LF.
    std::string Serialize() const;

  private:
    enum class ELineKind { kOther, kSection, kKey };
    struct CLine {
        std::string text;  // as in the file, without its line end
        ELineKind kind = ELineKind::kOther;
        std::string_view Name() const { return {text.data() + nameBegin, nameLength}; }
        std::string_view RawValue() const { return {text.data() + valueBegin, valueLength}; }
        size_t nameBegin = 0, nameLength = 0, valueBegin = 0, valueLength = 0;
    };
    static CLine Classify(std::string text);
    // Index of the first section of the name, or the line count.
    size_t FindSection(std::string_view section) const;
    // Index of the first key of the name in the section starting at index
    // sectionLine, or the line count.
    size_t FindKey(size_t sectionLine, std::string_view key) const;

    std::vector<CLine> m_lines;
};

class CIniFile {
  public:
    // The settings file: the application name with ".ini", in the program directory.
    CIniFile();
    // A file of that name in the program directory.
    explicit CIniFile(const std::string& fileName);
    // A file of that name in the given directory (an empty directory means the
    // program directory, an empty file name the settings file's name).
    CIniFile(const std::string& directory, const std::string& fileName);
    virtual ~CIniFile() = default;

    void SetFile(std::string directory, std::string fileName);
    const std::string& GetPath() const { return m_path; }

    // The default when the file, the section or the key is missing; an empty
    // value also gives the default, and text that is not a decimal number 0.
    int ReadInt(const std::string& section, const std::string& key, int defaultValue) const;
    // The key's text; the default when the file, the section or the key is
    // missing. A key present with an empty value gives the empty text.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // The whole file as a document (empty when it cannot be read), for many lookups.
    CIniDocument Load() const;

    // Each write reads the file, changes one key and replaces the file.
    // False when the file could not be written.
    bool WriteInt(const std::string& section, const std::string& key, int value);
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Several writes in one replacement of the file, in the order given.
    struct CEntry {
        std::string section, key, value;
    };
    bool WriteStrings(const std::vector<CEntry>& entries);

  private:
    std::string m_path;
};
