#pragma once
// The archive the watch of the desktop program adds every good fetch to
// (Options → Watch Archive...): opened at the first fetch after it is
// chosen, and again after a fetch it could not take, so that an archive
// that was out of reach (a PostgreSQL server restarted) takes the next one.
#include <cstdint>
#include <memory>
#include <string>

#include "core/archive/event_archive.h"
#include "core/events/event_buffer.h"
#include "core/text/status.h"

class CWatchArchive {
  public:
    const std::string& Name() const { return m_name; }
    // Empty: the watch archives nothing.
    void Choose(const std::string& name);

    // Adds the bytes of a fetch of the station's file remotePath (code page
    // 1252) at loadTime; the failure to show when it could not. The gap
    // found before the new events, if any, in gapText.
    CStatus Add(const CEventBufferPtr& bytes, const std::string& station,
                const std::string& remotePath, int64_t loadTime, std::string& gapText);

  private:
    std::string m_name;
    std::unique_ptr<CEventArchive> m_archive;
};
