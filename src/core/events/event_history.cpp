#include "core/events/event_history.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/events/event_messages.h"
#include "core/events/file_codes.h"
#include "core/files/native_path.h"
#include "core/text/time_text.h"

namespace {

constexpr size_t kReadBlock = 1 << 20;

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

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

    std::vector<uint8_t> bytes;
    bytes.reserve(error ? 0 : static_cast<size_t>(size));
    for (;;) {
        const size_t old = bytes.size();
        bytes.resize(old + kReadBlock);
        const size_t read = std::fread(bytes.data() + old, 1, kReadBlock, file.get());
        bytes.resize(old + read);
        if (bytes.size() > kMaxEventFileSize) {
            return EventFileTooLarge(path);
        }
        if (read < kReadBlock) {
            break;
        }
    }
    if (std::ferror(file.get()) != 0) {
        return EventFileReadError();
    }
    if (bytes.empty()) {
        return NoData(source);
    }
    progress.SetAccessText("data ready");
    return CEventBufferPtr(std::make_shared<const CEventBuffer>(std::move(bytes)));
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
