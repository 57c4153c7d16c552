#include "cli/cli_standard_streams_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/files/native_path.h"
#include "core/files/temporary_files.h"

namespace {

constexpr size_t kCopyBlock = 1 << 20;

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A scratch name that is removed when the tool ends.
class CScratchName {
  public:
    explicit CScratchName(std::string path) : m_path(std::move(path)), m_registration(m_path) {}
    ~CScratchName() {
        std::error_code ignored;
        std::filesystem::remove(NativePath(m_path), ignored);
    }
    CScratchName(const CScratchName&) = delete;
    CScratchName& operator=(const CScratchName&) = delete;
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
    CTemporaryFileRegistration m_registration;
};

bool CopyStandardInput(CAtomicFileWriter& copy) {
    // Standard input is binary (CConsoleSession): the bytes as they come.
    std::vector<char> block(kCopyBlock);
    for (;;) {
        const size_t read = std::fread(block.data(), 1, block.size(), stdin);
        if (read > 0 && !copy.Write(block.data(), read)) {
            return false;
        }
        if (read < block.size()) {
            return std::ferror(stdin) == 0;
        }
    }
}

}  // namespace

std::string StandardInputCopy() {
    static CAtomicFileWriter copy("");
    static const bool made =
        copy.OpenScratch("quellon-stdin.bin") && CopyStandardInput(copy) && copy.Finish();
    return made ? copy.TemporaryPath() : std::string();
}

std::string StandardOutputScratch() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    static const CScratchName scratch(
        error ? std::string()
              : Utf8Path(folder / NativePath("quellon-stdout." + UniqueTemporaryTag() + ".bin")));
    return scratch.Path();
}

bool CopyToStandardOutput(const std::string& path) {
    std::unique_ptr<std::FILE, CFileCloser> in(OpenFileUtf8(path, "rb"));
    if (!in) {
        return false;
    }
    std::vector<char> block(kCopyBlock);
    for (;;) {
        const size_t read = std::fread(block.data(), 1, block.size(), in.get());
        if (read > 0 && std::fwrite(block.data(), 1, read, stdout) != read) {
            return false;
        }
        if (read < block.size()) {
            return std::ferror(in.get()) == 0 && std::fflush(stdout) == 0;
        }
    }
}

namespace {

// The volume and the number of the file a handle is open on (what POSIX
// calls device and inode); false for a console or a pipe.
bool FileIdentity(HANDLE handle, FILE_ID_INFO& identity) {
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return false;
    }
    if (::GetFileInformationByHandleEx(handle, FileIdInfo, &identity, sizeof identity)) {
        return true;
    }
    // File systems without 128-bit numbers (FAT) give the older form.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) {
        return false;
    }
    identity = FILE_ID_INFO{};
    identity.VolumeSerialNumber = information.dwVolumeSerialNumber;
    const ULONGLONG index =
        (static_cast<ULONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    std::memcpy(identity.FileId.Identifier, &index, sizeof index);
    return true;
}

}  // namespace

bool StandardOutputIsFile(const std::string& path) {
    FILE_ID_INFO output{};
    if (!FileIdentity(::GetStdHandle(STD_OUTPUT_HANDLE), output)) {
        return false;
    }
    const HANDLE file = ::CreateFileW(WidePath(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    FILE_ID_INFO named{};
    // A volume number of 0 is one the system did not give (Wine gives none
    // for a handle inherited from its host): the file numbers decide then.
    const bool same =
        FileIdentity(file, named) &&
        (named.VolumeSerialNumber == output.VolumeSerialNumber || output.VolumeSerialNumber == 0) &&
        std::memcmp(named.FileId.Identifier, output.FileId.Identifier,
                    sizeof named.FileId.Identifier) == 0;
    ::CloseHandle(file);
    return same;
}
