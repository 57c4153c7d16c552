/*
 * Offers a name for a copy of the loaded event file, writes that copy from the history's buffer,
 * and makes the window title that names it.
 */
#include "core/view/save_event_file.h"

#include "core/config/path.h"
#include "core/events/save_as_name.h"
#include "core/files/atomic_file.h"
#include "core/text/format.h"
#include "core/text/path_text.h"
#include "core/view/export.h"

std::string DefaultFileName(const CEventHistory& history) {
    return SaveAsName(history.stationAddress, history.loadedSource.fileCode, history.loadTime);
}

CStatus SaveEventFile(const CEventHistory& history, const std::string& path) {
    // Asked before the buffer is used; without loaded data its failure is returned and no file is
    // touched.
    CStatus loaded = CheckDataLoaded(history);
    if (!loaded) {
        return loaded;
    }
    const auto& bytes = history.buffer->Bytes();
    return WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string SavedFileTitle(const std::string& path) {
    return StrFormat("%s <local> <File: %s>", kMainTitle,
                     CPath::GetFileName(PathToText(path)).c_str());
}
