// The find bar's handlers. Typing searches the list's rows off the
// user-interface thread (a newer search stops an older one); Next and
// Previous go from match to match and wrap at the ends; "Show only matches"
// makes the search a filter of the list, as the command-line tool's --grep
// or --regex is, so the list is then rebuilt by the refresh like any filter.
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <utility>

#include "gui/app/quellon_dlg.h"
#include "gui/view/event_status_bar.h"
#include "gui/view/find_bar.h"
#include "gui/view/list_cntrl_ext.h"
#include "gui/view/row_finder.h"

namespace {

// How long a note such as a wrap stays in the status bar.
constexpr int kNoteMs = 4000;

}  // namespace

bool CQuellonDlg::FindIsRunning() const {
    return m_finder->IsRunning();
}

bool CQuellonDlg::SearchFiltersList() const {
    return m_filteredBy != nullptr && m_filteredBy == m_search;
}

void CQuellonDlg::OnFind() {
    m_findBar->Open();
    LayoutControls();
}

void CQuellonDlg::OnFindNext() {
    if (m_findBar->isHidden()) {
        OnFind();
    }
    StepFind(+1);
}

void CQuellonDlg::OnFindPrevious() {
    if (m_findBar->isHidden()) {
        OnFind();
    }
    StepFind(-1);
}

void CQuellonDlg::OnFindPatternChanged() {
    m_finder->Cancel();
    m_matches.clear();
    m_matchesReady = false;
    m_pendingStep = 0;
    m_findKeepsPlace = false;
    m_search.reset();
    const QString pattern = m_findBar->Pattern();
    if (!pattern.isEmpty()) {
        ReadControls();
        const QByteArray utf8 = pattern.toUtf8();
        CResult<CTextSearch> made =
            CTextSearch::Make(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())),
                              m_findBar->Regex() ? ESearchKind::kRegex : ESearchKind::kSubstring,
                              m_findBar->MatchCase(), m_columnFlags);
        if (!made) {
            // Said in the bar while the user types on: the list stays as it is.
            m_list->SetSearch(nullptr);
            m_findBar->ShowInvalid(QString::fromUtf8(made.Message().text.c_str()));
            return;
        }
        m_search = std::make_shared<const CTextSearch>(std::move(made).Value());
    }
    m_findBar->ShowInvalid({});
    m_list->SetSearch(m_search);
    if (m_findBar->OnlyMatches() && (m_search != nullptr || m_filteredBy != nullptr)) {
        m_findBar->ShowCount(QStringLiteral("Filtering\u2026"));
        m_findFilterTimer->start();
        return;
    }
    StartFind();
}

void CQuellonDlg::StartFind() {
    m_finder->Cancel();
    m_matches.clear();
    m_matchesReady = false;
    m_findKeepsPlace = false;
    if (m_search == nullptr || m_findBar->isHidden()) {
        m_findBar->ShowCount({});
        return;
    }
    if (SearchFiltersList()) {
        // The list holds only matches.
        m_matches.resize(m_list->Rows().RowCount());
        std::iota(m_matches.begin(), m_matches.end(), 0u);
        m_matchesReady = true;
        ShowFindCount();
        return;
    }
    m_findBar->ShowCount(QStringLiteral("Searching\u2026"));
    m_finder->Start(m_list->SharedRows(), m_search);
}

void CQuellonDlg::OnFound(uint64_t, const std::shared_ptr<const std::vector<uint32_t>>& rows) {
    m_matches = *rows;
    m_matchesReady = true;
    const bool keepPlace = std::exchange(m_findKeepsPlace, false);
    const int step = std::exchange(m_pendingStep, 0);
    if (step != 0) {
        StepFind(step);
        return;
    }
    // As the user types, the list goes to the first match from where it is;
    // after a watch fetch the user stays where they were.
    if (!m_matches.empty() && !keepPlace) {
        const uint32_t from = static_cast<uint32_t>(m_list->CurrentRow().value_or(0));
        const auto next = std::lower_bound(m_matches.begin(), m_matches.end(), from);
        m_list->SelectRow(next != m_matches.end() ? *next : m_matches.front());
    }
    ShowFindCount();
}

void CQuellonDlg::StepFind(int direction) {
    if (m_search == nullptr) {
        return;
    }
    if (!m_matchesReady) {
        m_pendingStep = direction;
        return;
    }
    if (m_matches.empty()) {
        ShowFindCount();
        return;
    }
    const std::optional<size_t> current = m_list->CurrentRow();
    uint32_t target = 0;
    bool wrapped = false;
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
    ShowFindCount();
    if (wrapped && current) {
        m_statusBar->showMessage(direction > 0 ? QStringLiteral("Passed the oldest row: "
                                                                "continued from the newest")
                                               : QStringLiteral("Passed the newest row: "
                                                                "continued from the oldest"),
                                 kNoteMs);
    }
}

void CQuellonDlg::ShowFindCount() {
    if (m_findBar->IsMarkedInvalid()) {
        return;
    }
    if (m_search == nullptr) {
        m_findBar->ShowCount({});
        return;
    }
    if (!m_matchesReady) {
        m_findBar->ShowCount(QStringLiteral("Searching\u2026"));
        return;
    }
    const size_t total = m_matches.size();
    if (total == 0) {
        m_findBar->ShowCount(QStringLiteral("No matches"));
        return;
    }
    const std::optional<size_t> current = m_list->CurrentRow();
    const auto at = current ? std::lower_bound(m_matches.begin(), m_matches.end(),
                                               static_cast<uint32_t>(*current))
                            : m_matches.end();
    if (at != m_matches.end() && *at == *current) {
        m_findBar->ShowCount(QStringLiteral("%1 of %2")
                                 .arg(CountText(static_cast<uint64_t>(at - m_matches.begin()) + 1),
                                      CountText(total)));
    } else {
        m_findBar->ShowCount(total == 1 ? QStringLiteral("1 match")
                                        : QStringLiteral("%1 matches").arg(CountText(total)));
    }
}

void CQuellonDlg::OnFindOnlyMatches() {
    m_findFilterTimer->stop();
    if (m_search != nullptr || m_filteredBy != nullptr) {
        ApplyFilter();
    }
}

void CQuellonDlg::OnFindClosed() {
    m_finder->Cancel();
    m_findFilterTimer->stop();
    m_matches.clear();
    m_matchesReady = false;
    m_list->SetSearch(nullptr);
    LayoutControls();
    // Without the bar nothing says a search filters the list: it no longer does.
    if (m_filteredBy != nullptr) {
        ApplyFilter();
    }
    m_list->setFocus(Qt::OtherFocusReason);
}
