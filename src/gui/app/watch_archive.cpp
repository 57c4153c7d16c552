/*
 * Holds at most one open archive, for the chosen name, and opens it only when a fetch has to be
 * added.
 */
#include "gui/app/watch_archive.h"

#include "core/archive/add_source.h"
#include "core/archive/archive_open.h"
#include "core/text/cp1252.h"

void CWatchArchive::Choose(const std::string& name) {
    // Choosing the same name again keeps the open archive.
    if (name != m_name) {
        m_name = name;
        m_archive.reset();
    }
}

CStatus CWatchArchive::Add(const CEventBufferPtr& bytes, const std::string& station,
                           const std::string& remotePath, int64_t loadTime, std::string& gapText) {
    // Cleared first, so that no early return leaves the gap of a previous fetch behind.
    gapText.clear();
    if (m_name.empty()) {
        return CStatus::Ok();
    }
    if (!m_archive) {
        CResult<std::unique_ptr<CEventArchive>> opened =
            OpenEventArchive(m_name, EArchiveAccess::kWrite);
        if (!opened) {
            return opened.Status();
        }
        m_archive = std::move(opened).Value();
    }
    const CResult<CAddOutcome> added =
        m_archive->Add(bytes, FetchAddSource(station, Cp1252ToUtf8(remotePath), loadTime));
    if (!added) {
        m_archive.reset();
        return added.Status();
    }
    gapText = GapTextOf(added.Value());
    return CStatus::Ok();
}
