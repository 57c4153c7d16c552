#pragma once
// File -> Compare with...: the loaded history beside an earlier saved file
// of the station. The list marks the events the earlier file does not hold
// (they stay marked through re-filters, until the next load), the status bar
// counts them and the vanished ones, and the vanished ones are listed in a
// window of their own; counts and list follow the filter, as the marks do.
// Events are matched by their records, so a ring that wrapped in between or
// a station that was cleared is told right.
//
// A file of another station or station file is compared all the same (an
// engineer may mean it, as after a station was given a new address), and the
// status bar and the list of vanished events say whose file it is.
#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/event_text_catalog.h"
#include "core/events/event_history.h"
#include "core/events/event_list.h"
#include "core/events/query.h"
#include "gui/app/vanished_events_dlg.h"
#include "gui/app/window_feature.h"
#include "gui/view/new_event_marks.h"

class QMenuBar;
class QWidget;
class CEventStatusBar;
class IFileChooser;
class IMessageSink;

// The last File -> Compare with..., kept until the next load.
struct CEarlierFileComparison {
    std::string path;  // the earlier file
    CEventBufferPtr earlier;
    std::shared_ptr<const CEventTextSnapshot> texts;
    // Its events the loaded history no longer holds, in time order.
    std::vector<uint32_t> vanishedSlots;
    // Set when it is of another station or station file: which one.
    std::string otherStation;
    // What the list's query shows, counted at every refresh: the rows marked
    // new, and the vanished events newest first, counted from the oldest.
    size_t freshShown = 0;
    CEventList vanishedShown;
};

class CFileComparison final : public CWindowFeature {
    Q_OBJECT
  public:
    class IHost {
      public:
        // The list's marks of new rows (and the status bar's count of them).
        virtual void MarkNew(std::shared_ptr<const CNewEventMarks> marks) = 0;
        // The rows of the list marked new.
        virtual size_t NewRowsListed() const = 0;
        virtual CQuery CurrentQuery() const = 0;
        // The list's shown columns, as their check boxes are now.
        virtual CColumnFlags ShownColumns() = 0;

      protected:
        ~IHost() = default;
    };

    // The file dialog, the message boxes and the list of vanished events are
    // the window's.
    CFileComparison(const QMenuBar& menuBar, const CEventHistory& history,
                    const CEventTextCatalog& catalog, CEventStatusBar* statusBar,
                    IFileChooser& chooser, IMessageSink& messages, QWidget* window, IHost& host);

    // Compares the loaded history with the earlier file.
    void CompareWithFile(const std::string& path);
    // The list of the events that vanished since the file last compared
    // with (none before the first File -> Compare with...).
    CVanishedEventsDlg* VanishedEvents() const { return m_vanishedDlg; }
    // The last comparison, until the next load; none before the first.
    const std::optional<CEarlierFileComparison>& Current() const { return m_comparison; }

    void OnHistoryLoaded() override { Clear(); }
    void OnRowsListed() override { ShowCounts(); }
    void OnHistoryClosed() override { Clear(); }

  private:
    void OnCompareWith();
    void ShowVanishedEvents();
    // The comparison's counts and vanished events under the list's query.
    void ShowCounts();
    void Clear();

    const CEventHistory& m_history;
    const CEventTextCatalog& m_catalog;
    CEventStatusBar* m_statusBar;
    IFileChooser& m_chooser;
    IMessageSink& m_messages;
    QWidget* m_window;
    IHost& m_host;
    // The last File -> Compare with..., until the next load.
    std::optional<CEarlierFileComparison> m_comparison;
    QPointer<CVanishedEventsDlg> m_vanishedDlg;
};
