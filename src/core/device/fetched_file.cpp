/*
 * Writes a fetched file under a temporary name and hands it to its target at the end. CreateFor,
 * Write, Close and Commit are meant to be called in that order. CreateFor notes whether the target
 * is a stream, and Commit follows that choice: the writer's own commit for an ordinary file, a
 * copy through a second writer for a stream.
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
// False with the writer's reason.
bool CopyToStream(const std::string& from, const std::string& to, std::string& reason) {
    std::unique_ptr<std::FILE, CFileCloser> in(OpenFileUtf8(from, "rb"));
    CAtomicFileWriter out(to);
    if (!in || !out.Open()) {
        reason = out.FailureReason();
        return false;
    }
    std::vector<char> block(kCopyBlock);
    for (;;) {
        const size_t read = std::fread(block.data(), 1, block.size(), in.get());
        if (read > 0 && !out.Write(block.data(), read)) {
            reason = out.FailureReason();
            return false;
        }
        // A short read means end of file or a read error, told apart by ferror below. A file of
        // exactly two blocks takes a third read, which returns 0.
        if (read < block.size()) {
            break;
        }
    }
    if (std::ferror(in.get()) != 0 || !out.Commit()) {
        reason = out.FailureReason();
        return false;
    }
    return true;
}

}  // namespace

std::string DiagTempFilePath(const std::string& directory) {
    return Utf8Path(NativePath(directory) / kDiagTempFileName);
}

bool CFetchedFile::CreateFor(const std::string& targetPath) {
    m_writer = CAtomicFileWriter(targetPath);
    m_toStream = ResolveWriteTarget(targetPath).kind == EWriteTargetKind::kStream;
    // A stream cannot be the goal of a rename, so its copy is a scratch file that Commit reads
    // back.
    return m_toStream ? m_writer.OpenScratch(kScratchName) : m_writer.Open();
}

bool CFetchedFile::Write(std::string_view bytes) {
    return m_writer.Write(bytes);
}

bool CFetchedFile::Close() {
    return m_writer.Finish();
}

CStatus CFetchedFile::Commit() {
    const std::string target = m_writer.TargetPath();
    bool committed = false;
    std::string reason;
    if (m_toStream) {
        // Finish comes first because CopyToStream opens the file again by name and must find all
        // its bytes there.
        committed = m_writer.Finish() && CopyToStream(m_writer.TemporaryPath(), target, reason);
        // After a failure without a reason from the copy, as when Finish itself failed, the
        // scratch writer's reason is used.
        reason = committed || !reason.empty() ? reason : m_writer.FailureReason();
        m_writer.Discard();
    } else {
        committed = m_writer.Commit();
        reason = m_writer.FailureReason();
    }
    return committed ? CStatus::Ok() : TempFileWriteError(target, reason);
}
