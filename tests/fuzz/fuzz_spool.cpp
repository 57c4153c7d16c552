// The spool file of a receiver's queue as a crash, a full disk or another
// program may leave it: arbitrary bytes in its spool and head files. What
// opens holds only whole messages within the limit, in order; a torn or
// broken end is cut away; and the queue takes new messages after them,
// which it gives back after it is opened again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/forward/spool_queue.h"
#include "fuzz_check.h"

namespace {

constexpr uint64_t kLimit = 1 << 16;

// The fuzzer's folder, removed at its end (the text is never destroyed
// before that).
const std::string& Folder() {
    static const std::string* const folder = [] {
        char pattern[] = "/tmp/quellon-fuzz-spool.XXXXXX";
        const char* made = ::mkdtemp(pattern);
        Check(made != nullptr);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(Folder(), error);
        });
        return new std::string(made);
    }();
    return *folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte: how long the head file's text is; then that text,
    // then the spool's bytes.
    if (size < 1) {
        return 0;
    }
    const size_t headLength = std::min<size_t>(data[0], size - 1);
    const std::string_view head(reinterpret_cast<const char*>(data + 1), headLength);
    const std::string_view spool(reinterpret_cast<const char*>(data + 1 + headLength),
                                 size - 1 - headLength);
    std::error_code error;
    std::filesystem::remove_all(Folder(), error);
    std::filesystem::create_directories(Folder(), error);
    WriteFile(Folder() + "/q.spool", spool);
    WriteFile(Folder() + "/q.head", head);

    std::vector<CQueuedMessage> before;
    {
        CResult<std::unique_ptr<CSpoolQueue>> queue = CSpoolQueue::Open(Folder(), "q", kLimit);
        Check(queue.IsOk());
        before = queue.Value()->Front(SIZE_MAX, SIZE_MAX);
        Check(before.size() == queue.Value()->Length());
        uint64_t bytes = 0;
        for (size_t i = 0; i < before.size(); ++i) {
            Check(!before[i].bytes.empty());
            Check(i == 0 || before[i - 1].sequence < before[i].sequence);
            bytes += before[i].bytes.size();
        }
        Check(bytes == queue.Value()->Bytes() && bytes <= kLimit);
        const std::string added[] = {"appended after what the file held"};
        Check(queue.Value()->Append(added).IsOk());
    }
    CResult<std::unique_ptr<CSpoolQueue>> again = CSpoolQueue::Open(Folder(), "q", kLimit);
    Check(again.IsOk());
    const std::vector<CQueuedMessage> after = again.Value()->Front(SIZE_MAX, SIZE_MAX);
    Check(!after.empty() && after.back().bytes == "appended after what the file held");
    // What the first open held is still there, before the new message
    // (unless the limit dropped its oldest to make room).
    Check(after.size() <= before.size() + 1);
    for (size_t i = 0; i + 1 < after.size(); ++i) {
        Check(after[i].bytes == before[before.size() - (after.size() - 1) + i].bytes);
    }
    return 0;
}
