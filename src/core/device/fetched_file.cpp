/*
 * Keeps a fetched station file under a temporary name until the caller accepts it. CreateFor
 * decides once whether the target is a stream, and Commit follows that choice: an ordinary target
 * gets a rename, a stream gets a copy of the bytes. The order is CreateFor, Write, Close, then
 * Commit or Discard.
 */
#include "core/device/fetched_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/device/device_messages.h"
#include "core/files/native_path.h"
#include "core/files/write_target.h"

namespace {

constexpr size_t kCopyBlock = 1 << 20;
constexpr const char* kScratchName = "quellon-fetch";

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole copy into the stream, in one go: a reader at the other end of a
// pipe gets the complete file or, after a failed fetch, nothing at all.
bool CopyToStream(const std::string& from, const std::string& to) {
    std::unique_ptr<std::FILE, CFileCloser> in(OpenFileUtf8(from, "rb"));
    CAtomicFileWriter out(to);
    if (!in || !out.Open()) {
        return false;
    }
    std::vector<char> block(kCopyBlock);
    for (;;) {
        const size_t read = std::fread(block.data(), 1, block.size(), in.get());
        if (read > 0 && !out.Write(block.data(), read)) {
            return false;
        }
        // A short read means either the end of the file or a read error; ferror below tells them
        // apart. A file of exactly 2 MiB takes two full reads and then one of 0 bytes.
        if (read < block.size()) {
            break;
        }
    }
    return std::ferror(in.get()) == 0 && out.Commit();
}

}  // namespace

std::string DiagTempFilePath(const std::string& directory) {
    return Utf8Path(NativePath(directory) / kDiagTempFileName);
}

bool CFetchedFile::CreateFor(const std::string& targetPath) {
    m_writer = CAtomicFileWriter(targetPath);
    m_toStream = ResolveWriteTarget(targetPath).kind == EWriteTargetKind::kStream;
    return m_toStream ? m_writer.OpenScratch(kScratchName) : m_writer.Open();
}

bool CFetchedFile::Write(std::string_view bytes) {
    return m_writer.Write(bytes);
}

bool CFetchedFile::Close() {
    return m_writer.Finish();
}

CStatus CFetchedFile::Commit() {
    // Copied first, so the error message does not depend on what the writer holds after Commit or
    // Discard.
    const std::string target = m_writer.TargetPath();
    bool committed = false;
    if (m_toStream) {
        // Finish comes first because the copy reads the file through a second handle, which would
        // miss bytes still buffered in the writer.
        committed = m_writer.Finish() && CopyToStream(m_writer.TemporaryPath(), target);
        // No rename uses up the scratch file here, so it is removed whether or not the copy
        // succeeded.
        m_writer.Discard();
    } else {
        committed = m_writer.Commit();
    }
    return committed ? CStatus::Ok() : TempFileWriteError(target);
}
