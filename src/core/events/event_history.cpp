#include "core/events/event_history.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/events/file_codes.h"
#include "core/text/format.h"
#include "core/text/path_text.h"
#include "core/text/time_text.h"

namespace {

constexpr size_t kReadBlock = 1 << 20;

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

CStatus ReadError() {
    return CStatus::Fail("Error reading diag file.", kMainTitle);
}

CStatus NoData(const CEventSource& source) {
    if (source.sourceFlag == kSourceCpu) {
        return CStatus::Fail(StrFormat("No data transfered from \ncpu : %s\nfile:\n%s",
                                       source.cpuAddress.c_str(), source.remotePath.c_str()));
    }
    return CStatus::Fail(
        StrFormat("No data found in event file:\n%s", PathToText(source.localPath).c_str()));
}

}  // namespace

CStatus EventFileTooLarge(const std::string& path) {
    return CStatus::Fail(StrFormat("Event file too large:\n%s", PathToText(path).c_str()));
}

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

CFillResult ReadEventFile(const std::string& path, const CEventSource& source,
                          IProgressSink& progress) {
    CFillResult result;
    progress.SetAccessText("open diagnosis file");

    std::error_code error;
    // A directory opens on some systems but never reads as a file.
    if (std::filesystem::is_directory(path, error)) {
        result.status = ReadError();
        return result;
    }
    std::unique_ptr<std::FILE, CFileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        result.status = ReadError();
        return result;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxEventFileSize) {
        result.status = EventFileTooLarge(path);
        return result;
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
            result.status = EventFileTooLarge(path);
            return result;
        }
        if (read < kReadBlock) {
            break;
        }
    }
    if (std::ferror(file.get()) != 0) {
        result.status = ReadError();
        return result;
    }
    if (bytes.empty()) {
        result.status = NoData(source);
        return result;
    }
    progress.SetAccessText("data ready");
    result.buffer = std::make_shared<const CEventBuffer>(std::move(bytes));
    return result;
}

CStatus LoadEventFile(CEventHistory& history, IProgressSink& progress, const CCpuFetcher& fetchCpu,
                      const CLoadedHook& loaded) {
    const int64_t loadTime = CurrentCalendarTime();
    std::string path = history.source.localPath;
    if (history.source.sourceFlag == kSourceCpu) {
        if (!fetchCpu) {
            return CStatus::Fail("CPU login not possible.");
        }
        CStatus fetched = fetchCpu(history.source, progress, path);
        if (!fetched) {
            return fetched;
        }
    }
    CFillResult fill = ReadEventFile(path, history.source, progress);
    if (!fill.status) {
        return fill.status;
    }
    if (loaded) {
        CStatus kept = loaded(path);
        if (!kept) {
            return kept;
        }
    }
    history.buffer = std::move(fill.buffer);
    history.loadedSource = history.source;
    history.loadTime = loadTime;
    if (!history.sourceIsLoaded) {
        history.newEventMark = 1;
        history.sourceIsLoaded = true;
    }
    return CStatus::Ok();
}
