/*
 * Turns the find bar's pattern into a search and keeps the sorted row numbers that match it, for
 * stepping and for the "n of m" text. A changed pattern goes one of two ways: CRowFinder scans the
 * listed rows and answers in OnFound, or, with only matches shown, the host filters the list and
 * reports back through OnRefreshed. m_search is the current search and m_filteredBy the one the
 * listed rows were filtered with; they differ while a filter run is due. m_matches counts only
 * while m_matchesReady is set.
 */
#include "gui/app/find_controller.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <utility>

#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/row_finder.h"

namespace {

// How long a note such as a wrap stays in the status bar.
constexpr int kNoteMs = 4000;
// With "Show only matches", the list is filtered once typing pauses this long.
constexpr std::chrono::milliseconds kFilterPause{250};

}  // namespace

CFindController::CFindController(const QMenuBar& menuBar, CListCntrlExt* list,
                                 CEventStatusBar* statusBar, QWidget* window, IHost& host)
    : m_list(list),
      m_statusBar(statusBar),
      m_host(host),
      m_bar(new CFindBar(window)),
      m_finder(new CRowFinder(this)),
      m_filterTimer(new QTimer(this)) {
    m_filterTimer->setSingleShot(true);
    // Each start() begins the pause again: with keys at 0, 100 and 200 ms the filter runs once, at
    // 450 ms.
    m_filterTimer->setInterval(kFilterPause);
    connect(MenuCommand(menuBar, kCmdFind), &QAction::triggered, this, &CFindController::OnFind);
    connect(MenuCommand(menuBar, kCmdFindNext), &QAction::triggered, this,
            &CFindController::OnFindNext);
    connect(MenuCommand(menuBar, kCmdFindPrevious), &QAction::triggered, this,
            &CFindController::OnFindPrevious);
    connect(m_bar, &CFindBar::PatternChanged, this, &CFindController::OnPatternChanged);
    connect(m_bar, &CFindBar::NextRequested, this, &CFindController::OnFindNext);
    connect(m_bar, &CFindBar::PreviousRequested, this, &CFindController::OnFindPrevious);
    connect(m_bar, &CFindBar::OnlyMatchesToggled, this, &CFindController::OnOnlyMatches);
    connect(m_bar, &CFindBar::Closed, this, &CFindController::OnClosed);
    connect(m_finder, &CRowFinder::Found, this, &CFindController::OnFound);
    connect(m_filterTimer, &QTimer::timeout, this, [this] { m_host.ApplyFilter(); });
    // "n of m" follows the current row; new rows leave none.
    const auto follow = [this] {
        if (!m_bar->isHidden()) {
            ShowCount();
        }
    };
    // The list must have its model before this constructor runs, because setting a model on a Qt
    // view replaces the selection model connected here.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, follow);
    connect(m_list->model(), &QAbstractItemModel::modelReset, this, follow);
}

CFindController::~CFindController() = default;

void CFindController::LoadSettings(const CDesktopSettings& settings) {
    m_bar->SetMatchCase(settings.findMatchCase);
    m_bar->SetRegex(settings.findRegex);
}

void CFindController::SaveSettings(CDesktopSettings& settings) const {
    settings.findMatchCase = m_bar->MatchCase();
    settings.findRegex = m_bar->Regex();
}

bool CFindController::IsRunning() const {
    return m_finder->IsRunning();
}

const CTextSearch* CFindController::ListFilter() const {
    // The pointer belongs to m_search and ends with the next change of pattern, so it is not to be
    // kept.
    return m_search != nullptr && !m_bar->isHidden() && m_bar->OnlyMatches() ? m_search.get()
                                                                             : nullptr;
}

bool CFindController::SearchFiltersList() const {
    // Compares the objects, not the patterns: each change of pattern makes a new search, so rows
    // filtered by the former one no longer count as matches. The null test keeps an unfiltered
    // list without a search from passing as equal.
    return m_filteredBy != nullptr && m_filteredBy == m_search;
}

void CFindController::OnRefreshed(bool filteredBySearch, bool keepPlace) {
    // Set before Start, which uses it to decide whether the rows are already the matches.
    // m_keepsPlace is set afterwards because Start clears it.
    m_filteredBy = filteredBySearch ? m_search : nullptr;
    Start();
    // Only a search that still runs takes it: matches found at once move nothing.
    m_keepsPlace = keepPlace && IsRunning();
}

void CFindController::OnHistoryClosed() {
    m_filteredBy.reset();
    Start();
}

void CFindController::OnColumnsChanged() {
    // A search is made for the columns shown at that moment, so other columns need a new one, by
    // the same way as a typed change.
    if (!m_bar->Pattern().isEmpty()) {
        OnPatternChanged();
    }
}

void CFindController::OnFind() {
    m_bar->Open();
}

void CFindController::OnFindNext() {
    // Start searches only under a visible bar, so the bar is opened first. Step then moves at once
    // or leaves the step for OnFound.
    if (m_bar->isHidden()) {
        OnFind();
    }
    Step(+1);
}

void CFindController::OnFindPrevious() {
    if (m_bar->isHidden()) {
        OnFind();
    }
    Step(-1);
}

void CFindController::OnPatternChanged() {
    // All that belongs to the former pattern goes first, so that no step lands on its rows.
    // m_filteredBy stays, as the list is still filtered by the old search until the host refreshes
    // it.
    m_finder->Cancel();
    m_matches.clear();
    m_matchesReady = false;
    m_pendingStep = 0;
    m_keepsPlace = false;
    m_search.reset();
    const QString pattern = m_bar->Pattern();
    if (!pattern.isEmpty()) {
        const QByteArray utf8 = pattern.toUtf8();
        CResult<CTextSearch> made =
            CTextSearch::Make(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
                              m_bar->Regex() ? ESearchKind::kRegex : ESearchKind::kSubstring,
                              m_bar->MatchCase(), m_host.ShownColumns());
        if (!made) {
            // Said in the bar while the user types on: the list stays as it is.
            m_list->SetSearch(nullptr);
            m_bar->ShowInvalid(QString::fromUtf8(made.Message().text.c_str()));
            return;
        }
        m_search = std::make_shared<const CTextSearch>(std::move(made).Value());
    }
    m_bar->ShowInvalid({});
    m_list->SetSearch(m_search);
    // An emptied pattern also needs a filter run if the list is still filtered, or the hidden rows
    // would not come back.
    if (m_bar->OnlyMatches() && (m_search != nullptr || m_filteredBy != nullptr)) {
        m_bar->ShowCount(tr("Filtering\u2026"));
        m_filterTimer->start();
        return;
    }
    Start();
}

void CFindController::Start() {
    m_finder->Cancel();
    m_matches.clear();
    m_matchesReady = false;
    m_keepsPlace = false;
    if (m_search == nullptr || m_bar->isHidden()) {
        m_bar->ShowCount({});
        return;
    }
    if (SearchFiltersList()) {
        // The list holds only matches.
        m_matches.resize(m_list->Rows().RowCount());
        // Every row is a match, so four rows give 0, 1, 2, 3, and stepping and counting work
        // without a scan.
        std::iota(m_matches.begin(), m_matches.end(), 0u);
        m_matchesReady = true;
        ShowCount();
        return;
    }
    m_bar->ShowCount(tr("Searching\u2026"));
    m_finder->Start(m_list->SharedRows(), m_search);
}

void CFindController::OnFound(uint64_t, const std::shared_ptr<const std::vector<uint32_t>>& rows) {
    m_matches = *rows;
    m_matchesReady = true;
    // Both are read and cleared together, so they apply to this result only. A waiting step goes
    // ahead of keeping the place, since the user asked for it.
    const bool keepPlace = std::exchange(m_keepsPlace, false);
    const int step = std::exchange(m_pendingStep, 0);
    if (step != 0) {
        Step(step);
        return;
    }
    // As the user types, the list goes to the first match from where it is;
    // after a watch fetch the user stays where they were.
    if (!m_matches.empty() && !keepPlace) {
        const uint32_t from = static_cast<uint32_t>(m_list->CurrentRow().value_or(0));
        // The current row itself qualifies. With matches 3, 8 and 15, row 8 stays selected, row 9
        // moves to 15, and row 20 starts over at 3.
        const auto next = std::lower_bound(m_matches.begin(), m_matches.end(), from);
        m_list->SelectRow(next != m_matches.end() ? *next : m_matches.front());
    }
    ShowCount();
}

void CFindController::Step(int direction) {
    if (m_search == nullptr) {
        return;
    }
    if (!m_matchesReady) {
        // Only the latest direction is kept: several requests during a search end in one step.
        m_pendingStep = direction;
        return;
    }
    if (m_matches.empty()) {
        ShowCount();
        return;
    }
    const std::optional<size_t> current = m_list->CurrentRow();
    uint32_t target = 0;
    bool wrapped = false;
    // The bounds rely on ascending matches and leave out the current row. With 3, 8 and 15, Next
    // from 8 gives 15 and from 15 wraps to 3; Previous from 10 gives 8 and from 3 wraps to 15.
    // Without a current row, Next takes the first match and Previous the last.
    if (direction > 0) {
        const auto next = current ? std::upper_bound(m_matches.begin(), m_matches.end(),
                                                     static_cast<uint32_t>(*current))
                                  : m_matches.begin();
        wrapped = next == m_matches.end();
        target = wrapped ? m_matches.front() : *next;
    } else {
        const auto after = current ? std::lower_bound(m_matches.begin(), m_matches.end(),
                                                      static_cast<uint32_t>(*current))
                                   : m_matches.end();
        wrapped = after == m_matches.begin();
        target = wrapped ? m_matches.back() : *(after - 1);
    }
    m_list->SelectRow(target);
    ShowCount();
    if (wrapped && current) {
        m_statusBar->showMessage(direction > 0 ? tr("Passed the oldest row: "
                                                    "continued from the newest")
                                               : tr("Passed the newest row: "
                                                    "continued from the oldest"),
                                 kNoteMs);
    }
}

void CFindController::ShowCount() {
    // Row changes also lead here, and a count must not overwrite the message about an invalid
    // pattern.
    if (m_bar->IsMarkedInvalid()) {
        return;
    }
    if (m_search == nullptr) {
        m_bar->ShowCount({});
        return;
    }
    if (!m_matchesReady) {
        m_bar->ShowCount(tr("Searching\u2026"));
        return;
    }
    const size_t total = m_matches.size();
    if (total == 0) {
        m_bar->ShowCount(tr("No matches"));
        return;
    }
    const std::optional<size_t> current = m_list->CurrentRow();
    const auto at = current ? std::lower_bound(m_matches.begin(), m_matches.end(),
                                               static_cast<uint32_t>(*current))
                            : m_matches.end();
    // With matches 3, 8 and 15, row 8 reads "2 of 3", while row 9 is no match and only the total
    // is shown. The end test must come first, as *at is not valid there.
    if (at != m_matches.end() && *at == *current) {
        m_bar->ShowCount(tr("%1 of %2")
                             .arg(CountText(static_cast<uint64_t>(at - m_matches.begin()) + 1),
                                  CountText(total)));
    } else {
        m_bar->ShowCount(total == 1 ? tr("1 match") : tr("%1 matches").arg(CountText(total)));
    }
}

void CFindController::OnOnlyMatches() {
    // The filter is applied at once below, so a run still waiting for a typing pause would only
    // repeat it.
    m_filterTimer->stop();
    if (m_search != nullptr || m_filteredBy != nullptr) {
        m_host.ApplyFilter();
    }
}

void CFindController::OnClosed() {
    m_finder->Cancel();
    m_filterTimer->stop();
    m_matches.clear();
    m_matchesReady = false;
    // Only the list lets go of the search; m_search is kept. ListFilter() returns null while the
    // bar is hidden all the same.
    m_list->SetSearch(nullptr);
    // Without the bar nothing says a search filters the list: it no longer does.
    if (m_filteredBy != nullptr) {
        m_host.ApplyFilter();
    }
    m_list->setFocus(Qt::OtherFocusReason);
}
