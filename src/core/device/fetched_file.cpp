#include "device/fetched_file.h"

#include <filesystem>

#include "common/format.h"

std::string DiagTempFilePath(const std::string& directory) {
    return (std::filesystem::path(directory) / kDiagTempFileName).string();
}

CStatus TempFileWriteError(const std::string& path) {
    return CStatus::Fail(StrFormat("Cannot write temporary file:\n%s", path.c_str()));
}

bool CFetchedFile::CreateFor(const std::string& targetPath) {
    m_writer = CAtomicFileWriter(targetPath);
    return m_writer.Open();
}

bool CFetchedFile::Write(std::string_view bytes) { return m_writer.Write(bytes); }

bool CFetchedFile::Close() { return m_writer.Finish(); }

CStatus CFetchedFile::Commit() {
    const std::string target = m_writer.TargetPath();
    return m_writer.Commit() ? CStatus::Ok() : TempFileWriteError(target);
}
