#pragma once
// The find bar's search: Edit -> Find, Find Next and Find Previous, the bar's
// own field, toggles and buttons. Typing searches the list's rows off the
// user-interface thread (a newer search stops an older one); Next and
// Previous go from match to match and wrap at the ends; "Show only matches"
// makes the search a filter of the list, as the command-line tool's --grep
// or --regex is, so the list is then rebuilt by the refresh like any filter.
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/list_columns.h"
#include "core/events/text_search.h"
#include "gui/app/window_feature.h"

class QMenuBar;
class QTimer;
class QWidget;
class CEventStatusBar;
class CFindBar;
class CListCntrlExt;
class CRowFinder;

class CFindController final : public CWindowFeature {
    Q_OBJECT
  public:
    // What the search asks of the window.
    class IHost {
      public:
        // The columns searched: the shown ones, as their check boxes are now.
        virtual CColumnFlags ShownColumns() = 0;
        // Rebuilds the list under the window's query, which takes the search
        // while it shows only matches.
        virtual void ApplyFilter() = 0;

      protected:
        ~IHost() = default;
    };

    // The bar is the window's, in the window's font.
    CFindController(const QMenuBar& menuBar, CListCntrlExt* list, CEventStatusBar* statusBar,
                    QWidget* window, IHost& host);
    ~CFindController() override;

    CFindBar* Bar() const { return m_bar; }
    // The search the list is filtered with while the bar shows only matches;
    // null otherwise.
    const CTextSearch* ListFilter() const;
    // The list shows the rows of a refresh whose query did or did not take
    // the search: the matches are found anew. After a refresh nobody asked
    // for (a watch's fetch) the user's place stays, where the search runs.
    void OnRefreshed(bool filteredBySearch, bool keepPlace);
    // The shown columns changed: they are what the search looks at.
    void OnColumnsChanged();

    // The rows the search found (all of the list's rows while it filters
    // the list), once it has ended.
    const std::vector<uint32_t>& Matches() const { return m_matches; }
    bool IsRunning() const;

    void LoadSettings(const CDesktopSettings& settings) override;
    void SaveSettings(CDesktopSettings& settings) const override;
    void OnHistoryClosed() override;

  private:
    void OnFind();
    void OnFindNext();
    void OnFindPrevious();
    void OnPatternChanged();
    void OnOnlyMatches();
    void OnClosed();
    void OnFound(uint64_t search, const std::shared_ptr<const std::vector<uint32_t>>& rows);
    // Searches the list's rows anew (after a refresh or a new pattern).
    void Start();
    // Goes to the next (+1) or previous (-1) match, wrapping at the ends.
    void Step(int direction);
    void ShowCount();
    bool SearchFiltersList() const;

    CListCntrlExt* m_list;
    CEventStatusBar* m_statusBar;
    IHost& m_host;
    CFindBar* m_bar;
    CRowFinder* m_finder;
    // Typing with "Show only matches" re-filters once the typing pauses.
    QTimer* m_filterTimer;
    // The search while its pattern is valid, and the one the list was last
    // filtered with ("Show only matches").
    std::shared_ptr<const CTextSearch> m_search;
    std::shared_ptr<const CTextSearch> m_filteredBy;
    std::vector<uint32_t> m_matches;
    bool m_matchesReady = false;
    // A step asked for while the search still ran.
    int m_pendingStep = 0;
    // The running search was started by a refresh nobody asked for: it
    // counts the matches but leaves the user's place in the list alone.
    bool m_keepsPlace = false;
};
