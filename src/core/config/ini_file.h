#pragma once
// INI files beside the program: the settings file and the catalogue. Every
// read takes the whole file (the document's rules are in ini_document.h);
// files are written with CR LF line ends, through a temporary file that
// replaces the file when complete.
#include <string>
#include <vector>

#include "core/config/ini_document.h"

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
    // The file at that path, as it is.
    static CIniFile At(const std::string& path);

    void SetFile(std::string directory, std::string fileName);
    const std::string& GetPath() const { return m_path; }

    // The default when the file, the section or the key is missing; an empty
    // value also gives the default, and text that is not a decimal number 0.
    int ReadInt(const std::string& section, const std::string& key, int defaultValue) const;
    // The key's text; the default when the file, the section or the key is
    // missing. A key present with an empty value gives the empty text.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // The whole file as a document, for many lookups. A file that cannot be
    // read, or holds more than kIniMaxFileSize bytes, reads as a missing one:
    // the empty document, so every lookup gives its default.
    CIniDocument Load() const;

    // Each write reads the file, changes one key and replaces the file.
    // False when the file could not be written. A file that is there but
    // cannot be read, or is larger than kIniMaxFileSize, is left as it is
    // (false): replacing it would lose what it holds. So is one that would
    // grow beyond that size.
    bool WriteInt(const std::string& section, const std::string& key, int value);
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    // Several writes in one replacement of the file, in the order given.
    struct CEntry {
        std::string section, key, value;
    };
    bool WriteStrings(const std::vector<CEntry>& entries);
    // Why the last write that returned false failed.
    const std::string& WriteFailure() const { return m_writeFailure; }

  private:
    std::string m_path;
    std::string m_writeFailure;
};
