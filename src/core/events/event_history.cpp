#include "core/events/event_history.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/events/event_messages.h"
#include "core/events/file_codes.h"
#include "core/events/mapped_event_file.h"
#include "core/events/parallel_blocks.h"
#include "core/files/native_path.h"
#include "core/text/time_text.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

constexpr size_t kReadBlock = 1 << 20;

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads the first `size` bytes of the file, just opened, into the memory;
// gives how many came (fewer when the file ended first) and leaves the
// stream behind them. Where the system reads at an offset (POSIX pread)
// the parts of a large file are read on several threads, which also take
// the faults of the fresh memory's pages side by side; elsewhere the pages
// are made ready on several threads and the stream reads them in one go.
size_t ReadFileStart(std::FILE* file, uint8_t* memory, size_t size) {
#if !defined(_WIN32)
    const int descriptor = fileno(file);
    std::atomic<bool> whole{true};
    RunOnPagesInParallel(size, [&](size_t begin, size_t end) {
        while (begin < end) {
            const ssize_t read =
                ::pread(descriptor, memory + begin, end - begin, static_cast<off_t>(begin));
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read <= 0) {
                whole = false;
                return;
            }
            begin += static_cast<size_t>(read);
        }
    });
    if (whole && std::fseek(file, static_cast<long>(size), SEEK_SET) == 0) {
        return size;
    }
    // The file changed while it was read (or cannot be read at an offset):
    // once more from the start, as a stream.
    std::rewind(file);
#else
    TouchPages(memory, size);
#endif
    return std::fread(memory, 1, size, file);
}

CStatus NoData(const CEventSource& source) {
    return source.sourceFlag == kSourceCpu ? NoDataTransferred(source.cpuAddress, source.remotePath)
                                           : NoDataInEventFile(source.localPath);
}

}  // namespace

void ChooseLocalFile(CEventHistory& history, const std::string& path) {
    history.source.localPath = path;
    history.source.remotePath.clear();
    history.source.fileCode = 0;
    history.source.sourceFlag = kSourceLocal;
    history.sourceIsLoaded = false;
}

void ChooseCpuFile(CEventHistory& history, const std::string& cpuAddress, int fileCode) {
    history.source.localPath.clear();
    history.source.remotePath = RemoteEventFileName(fileCode);
    history.source.fileCode = fileCode;
    history.source.cpuAddress = cpuAddress;
    history.source.sourceFlag = kSourceCpu;
    history.sourceIsLoaded = false;
}

void CloseHistory(CEventHistory& history) {
    history.buffer = std::make_shared<const CEventBuffer>();
}

CStatus CheckFileReadsAtOnce(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(NativePath(path), error).type();
    if (type == std::filesystem::file_type::fifo || type == std::filesystem::file_type::socket) {
        return EventFileReadError();
    }
    return CStatus::Ok();
}

CResult<CEventBufferPtr> ReadEventFile(const std::string& path, const CEventSource& source,
                                       IProgressSink& progress) {
    progress.SetAccessText("open diagnosis file");

    std::error_code error;
    // A directory opens on some systems but never reads as a file.
    if (std::filesystem::is_directory(NativePath(path), error)) {
        return EventFileReadError();
    }
    std::unique_ptr<std::FILE, CFileCloser> file(OpenFileUtf8(path, "rb"));
    if (!file) {
        return EventFileReadError();
    }
    const auto size = std::filesystem::file_size(NativePath(path), error);
    if (!error && size > kMaxEventFileSize) {
        return EventFileTooLarge(path);
    }
    progress.SetAccessText("reading information");
    if (!error) {
        if (std::optional<CEventBufferPtr> mapped = MapEventFile(file.get(), kMaxEventFileSize)) {
            progress.SetAccessText("data ready");
            return *std::move(mapped);
        }
    }

    // Read into exactly the size the file has, so its bytes are held once.
    // A file of unknown size, or one that grows meanwhile, is read on in
    // blocks into memory that doubles as needed; one that shrinks ends where
    // it ends.
    size_t capacity = error ? kReadBlock : static_cast<size_t>(size);
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    size_t length = error ? 0 : ReadFileStart(file.get(), bytes.get(), capacity);
    bool readOn = error || length == capacity;
    while (readOn) {
        if (length == capacity) {
            // Whether anything follows, before the memory grows for it.
            uint8_t next = 0;
            if (std::fread(&next, 1, 1, file.get()) != 1) {
                break;
            }
            if (length + 1 > kMaxEventFileSize) {
                return EventFileTooLarge(path);
            }
            capacity = std::min<size_t>(std::max<size_t>(capacity * 2, kReadBlock),
                                        kMaxEventFileSize + kReadBlock);
            auto larger = std::make_unique_for_overwrite<uint8_t[]>(capacity);
            std::memcpy(larger.get(), bytes.get(), length);
            bytes = std::move(larger);
            bytes[length++] = next;
        }
        const size_t read = std::fread(bytes.get() + length, 1, capacity - length, file.get());
        length += read;
        if (length > kMaxEventFileSize) {
            return EventFileTooLarge(path);
        }
        readOn = length == capacity;
    }
    if (std::ferror(file.get()) != 0) {
        return EventFileReadError();
    }
    if (length == 0) {
        return NoData(source);
    }
    progress.SetAccessText("data ready");
    return CEventBufferPtr(std::make_shared<const CEventBuffer>(std::move(bytes), length));
}

void AcceptLoadedBuffer(CEventHistory& history, CEventBufferPtr buffer, int64_t loadTime) {
    history.buffer = std::move(buffer);
    history.loadedSource = history.source;
    history.loadTime = loadTime;
    if (!history.sourceIsLoaded) {
        history.newEventMark = 1;
        history.sourceIsLoaded = true;
    }
}

CStatus LoadEventFile(CEventHistory& history, IProgressSink& progress, const CCpuFetcher& fetchCpu,
                      const CLoadedHook& loaded) {
    const int64_t loadTime = CurrentCalendarTime();
    std::string path = history.source.localPath;
    if (history.source.sourceFlag == kSourceCpu) {
        if (!fetchCpu) {
            return CpuLoginFailed();
        }
        CResult<std::string> fetched = fetchCpu(history.source, progress);
        if (!fetched) {
            return fetched.Status();
        }
        path = std::move(fetched).Value();
    }
    CResult<CEventBufferPtr> read = ReadEventFile(path, history.source, progress);
    if (!read) {
        return read.Status();
    }
    if (loaded) {
        CStatus kept = loaded(path);
        if (!kept) {
            return kept;
        }
    }
    AcceptLoadedBuffer(history, std::move(read).Value(), loadTime);
    return CStatus::Ok();
}
