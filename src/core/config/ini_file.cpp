#include "core/config/ini_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "core/config/path.h"
#include "core/files/atomic_file.h"
#include "core/files/native_path.h"
#include "core/text/format.h"

namespace {

// The settings file holds the password's stored form: a new INI file is made
// for its owner only, and a replacement must survive a crash.
constexpr CAtomicWriteOptions kIniWriteOptions{.ownerOnly = true, .durable = true};

enum class EReadResult { kRead, kMissing, kUnreadable, kTooLarge };

// The whole file, when it holds at most kIniMaxFileSize bytes: a larger file
// is no INI file of ours and would only cost memory.
EReadResult ReadWholeFile(const std::string& utf8Path, std::string& bytes) {
    const std::filesystem::path path = NativePath(utf8Path);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return error ? EReadResult::kUnreadable : EReadResult::kMissing;
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        return EReadResult::kUnreadable;
    }
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return EReadResult::kUnreadable;
    }
    if (size > kIniMaxFileSize) {
        return EReadResult::kTooLarge;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return EReadResult::kUnreadable;
    }
    try {
        bytes.resize(static_cast<size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
        // A file that grows while it is read: the rest as well, up to the limit.
        char more[4096];
        while (!in.bad() && bytes.size() <= kIniMaxFileSize) {
            in.read(more, sizeof more);
            if (in.gcount() == 0) {
                break;
            }
            bytes.append(more, static_cast<size_t>(in.gcount()));
        }
    } catch (const std::bad_alloc&) {
        return EReadResult::kUnreadable;
    }
    if (in.bad()) {
        return EReadResult::kUnreadable;
    }
    return bytes.size() > kIniMaxFileSize ? EReadResult::kTooLarge : EReadResult::kRead;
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

CIniFile CIniFile::At(const std::string& path) {
    CIniFile file;
    file.m_path = path;
    return file;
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
    try {
        return CIniDocument::Parse(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return {};  // as a missing file: the defaults
    }
}

bool CIniFile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, StrFormat("%i", value));
}

bool CIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    return WriteStrings({{section, key, value}});
}

bool CIniFile::WriteStrings(const std::vector<CEntry>& entries) {
    // A place that can never take the file (a directory, a link of another
    // user) is refused before anything there is read.
    if (const CStatus writable = CheckWriteTarget(m_path); !writable) {
        m_writeFailure = writable.Diagnosis();
        return false;
    }
    std::string bytes;
    // A file that is there but cannot be read, or is too large to be read, is
    // not replaced: its keys would be lost.
    const EReadResult read = ReadWholeFile(m_path, bytes);
    if (read == EReadResult::kUnreadable || read == EReadResult::kTooLarge) {
        m_writeFailure = read == EReadResult::kUnreadable
                             ? "the file there cannot be read, and its keys would be lost"
                             : "the file there is too large to be read, and its keys would be lost";
        return false;
    }
    std::string written;
    try {
        CIniDocument document = CIniDocument::Parse(std::move(bytes));
        for (const CEntry& entry : entries) {
            document.Set(entry.section, entry.key, entry.value);
        }
        written = document.Serialize();
    } catch (const std::bad_alloc&) {
        m_writeFailure = "not enough memory";
        return false;
    }
    // A file we would not read at the next start is not written either.
    if (written.size() > kIniMaxFileSize) {
        m_writeFailure = "it would grow too large to be read again";
        return false;
    }
    const CStatus status = WriteFileAtomically(m_path, written, kIniWriteOptions);
    m_writeFailure = status.Diagnosis();
    return status.IsOk();
}
