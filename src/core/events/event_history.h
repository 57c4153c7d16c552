#pragma once
// The event history: the source the user chose, and the last good load
// (its bytes, where they came from, when). A load that fails leaves the last
// good load whole, so its list, its exports and Save As go on working.
#include <cstdint>
#include <functional>
#include <string>

#include "core/events/event_buffer.h"
#include "core/events/progress.h"
#include "core/text/status.h"

enum ESourceFlag : int {
    kSourceLocal = 0,
    kSourceCpu = 1,
    // Stations of an archive (the desktop program's Open Archive): the
    // archive's name in localPath, its stations' names in cpuAddress.
    kSourceArchive = 2,
};

struct CEventSource {
    int sourceFlag = kSourceLocal;
    std::string localPath;   // the file chosen with Open File
    std::string remotePath;  // the station file (fetched, or named by the header)
    int fileCode = 0;
    std::string cpuAddress;  // the station typed in for a CPU source
};

struct CEventHistory {
    // What Update loads: chosen by Open File or Open CPU.
    CEventSource source;
    // The last good load. The buffer is empty before the first load and after Close.
    CEventBufferPtr buffer = std::make_shared<const CEventBuffer>();
    CEventSource loadedSource;
    int64_t loadTime = 0;
    std::string stationAddress;  // shown as "IP Adr", set by the header read
    // The event counter of the previous refresh; 1 after a new source is loaded.
    int32_t newEventMark = 1;
    // The buffer holds the chosen source (false right after a new choice).
    bool sourceIsLoaded = false;

    // A source is chosen (Update has something to load).
    bool IsFileKnown() const { return !source.localPath.empty() || !source.remotePath.empty(); }
    bool HasData() const { return !buffer->IsEmpty(); }
};

// Open File: the local file becomes the source.
void ChooseLocalFile(CEventHistory& history, const std::string& path);
// Open CPU: the station file of the code becomes the source.
void ChooseCpuFile(CEventHistory& history, const std::string& cpuAddress, int fileCode);
// Close: the buffer is emptied, the source stays chosen.
void CloseHistory(CEventHistory& history);

// Reads the whole file into a fresh buffer. The failure carries the message
// the user is shown; messages about the source take it from `source`.
CResult<CEventBufferPtr> ReadEventFile(const std::string& path, const CEventSource& source,
                                       IProgressSink& progress);

// Whether the file reads at once: a named pipe or a socket would hold the
// reader until another program writes to it (the command-line tool reads on
// as cat does; the window must never wait for that). The load's own error.
CStatus CheckFileReadsAtOnce(const std::string& path);

// Fetches a CPU source's file and gives the local path to read it from; the
// device layer provides it. Null: a CPU source cannot be loaded.
using CCpuFetcher =
    std::function<CResult<std::string>(const CEventSource& source, IProgressSink& progress)>;
// Called with the path once its bytes are read, before they replace the
// history (for a fetched file: to keep it as "diag.tmp"); a failure stops
// the load.
using CLoadedHook = std::function<CStatus(const std::string& pathRead)>;

// Makes bytes read from the chosen source the last good load, taken at
// loadTime: the end of every successful load.
void AcceptLoadedBuffer(CEventHistory& history, CEventBufferPtr buffer, int64_t loadTime);

// Loads the chosen source. On success the buffer and the load time are
// replaced; on failure nothing of the history changes.
CStatus LoadEventFile(CEventHistory& history, IProgressSink& progress,
                      const CCpuFetcher& fetchCpu = {}, const CLoadedHook& loaded = {});
