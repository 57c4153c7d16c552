#include "config/ini_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/atomic_file.h"
#include "common/format.h"
#include "config/path.h"

namespace {

// The settings file holds the password's stored form: a new INI file is made
// for its owner only, and a replacement must survive a crash.
constexpr CAtomicWriteOptions kIniWriteOptions{.ownerOnly = true, .durable = true};

enum class EReadResult { kRead, kMissing, kUnreadable };

EReadResult ReadWholeFile(const std::string& path, std::string& bytes) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return error ? EReadResult::kUnreadable : EReadResult::kMissing;
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        return EReadResult::kUnreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return EReadResult::kUnreadable;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? EReadResult::kUnreadable : EReadResult::kRead;
}

}  // namespace

CIniFile::CIniFile() {
    SetFile({}, {});
}

CIniFile::CIniFile(const std::string& fileName) {
    SetFile({}, fileName);
}

CIniFile::CIniFile(const std::string& directory, const std::string& fileName) {
    SetFile(directory, fileName);
}

void CIniFile::SetFile(std::string directory, std::string fileName) {
    if (directory.empty()) {
        directory = CPath::GetModuleDirectory();
    }
    if (fileName.empty()) {
        fileName = CPath::GetApplicationName();
        CPath::RenameExtension(fileName, ".ini");
    }
    m_path = CPath::Append(directory, fileName);
}

int CIniFile::ReadInt(const std::string& section, const std::string& key, int defaultValue) const {
    return Load().FindInt(section, key, defaultValue);
}

std::string CIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
    std::optional<std::string> value = Load().Find(section, key);
    return value ? std::move(*value) : defaultValue.substr(0, kIniMaxValueLength);
}

CIniDocument CIniFile::Load() const {
    std::string bytes;
    if (ReadWholeFile(m_path, bytes) != EReadResult::kRead) {
        return {};
    }
    return CIniDocument::Parse(bytes);
}

bool CIniFile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, StrFormat("%i", value));
}

bool CIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    return WriteStrings({{section, key, value}});
}

bool CIniFile::WriteStrings(const std::vector<CEntry>& entries) {
    std::string bytes;
    // A file that is there but cannot be read is not replaced: its keys would be lost.
    if (ReadWholeFile(m_path, bytes) == EReadResult::kUnreadable) {
        return false;
    }
    CIniDocument document = CIniDocument::Parse(bytes);
    for (const CEntry& entry : entries) {
        document.Set(entry.section, entry.key, entry.value);
    }
    return WriteFileAtomically(m_path, document.Serialize(), kIniWriteOptions).IsOk();
}
