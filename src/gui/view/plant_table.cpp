/*
 * Presents the stations of a plant as a table: the model turns each row into texts, tips and
 * colours, the filter narrows the rows by a typed text, and the delegate draws the last day as
 * stacked bars. SetRows sorts and stores the rows together with the present time, from which ages
 * and clock texts are computed; SetNow moves that time on and leaves the rows alone. The delegate
 * reaches a row through a pointer the model hands out under kPlantDayRole, which is good only
 * until the next SetRows. Fetch and archive times are in microseconds and are divided down to the
 * seconds in which the present time is kept.
 */
#include "gui/view/plant_table.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "core/events/timeline_counts.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;

// The red of a station that does not answer, on this palette: a strong
// fill with white text on a light base and on a dark one alike.
QColor SilentFill(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() > 128 ? QColor(0xB7, 0x1C, 0x1C)
                                                           : QColor(0xA3, 0x1F, 0x1F);
}

// The quieter colour for the other cells of a row whose Reachable cell has SilentFill. Text keeps
// its usual colours there, so the tint stays close to the base: pale on a light palette, deep on a
// dark one.
QColor SilentTint(const QPalette& palette) {
    return palette.color(QPalette::Base).lightness() > 128 ? QColor(0xFB, 0xE3, 0xE3)
                                                           : QColor(0x4A, 0x1C, 0x1C);
}

// Both times are in seconds and compared by local calendar date, not by age: 23:59 seen at 00:10
// already gets its date, although only eleven minutes have passed.
QString ClockOf(int64_t calendarTime, int64_t now) {
    const QDateTime at = QDateTime::fromSecsSinceEpoch(calendarTime);
    const bool today = at.date() == QDateTime::fromSecsSinceEpoch(now).date();
    return at.toString(today ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Null for a row without an archive, so callers test it before use. The pointer leads into the row
// and lives no longer than it.
const CStationRecord* Station(const CPlantRow& row) {
    return row.archived ? &row.archived->station : nullptr;
}

}  // namespace

QString VisibleOutsideText(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Control characters become visible escapes, so that a line break in a name cannot split a
        // cell or a tip: 0x0A is shown as \x0A, padded to two digits, and 0x85 as \x85. Characters
        // outside the 16-bit range arrive as two surrogates, both far above these limits, and pass
        // unchanged.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            shown += QStringLiteral("\\x") +
                     QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

CPlantModel::CPlantModel(QObject* parent) : QAbstractTableModel(parent) {}

void CPlantModel::SetRows(std::vector<CPlantRow> rows, int64_t now) {
    // Stable, so that equally urgent stations keep the order in which the caller gave them.
    std::stable_sort(rows.begin(), rows.end(), MoreUrgent);
    beginResetModel();
    // Replaced between the begin and end of the reset, so that views drop their indexes. Row
    // pointers given out earlier under kPlantDayRole are dead from here on.
    m_rows = std::move(rows);
    m_now = now;
    endResetModel();
}

void CPlantModel::SetNow(int64_t now) {
    m_now = now;
    // Without rows the last index would be row -1, so no signal is sent. The range runs from the
    // Reachable to the last-fetch column, where the clock and age texts are; the rows are not
    // sorted again.
    if (!m_rows.empty()) {
        Q_EMIT dataChanged(index(0, kPlantReachable),
                           index(static_cast<int>(m_rows.size()) - 1, kPlantLastFetch));
    }
}

int CPlantModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so a valid parent gets 0; otherwise the whole table would
    // appear again beneath each cell.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CPlantModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kPlantColumnCount;
}

QString CPlantModel::SinceText(int64_t calendarTime) const {
    // A time ahead of the present one, as when two clocks disagree, counts as 0 seconds. Units are
    // cut off, not rounded: 3599 seconds are 59 min, 7500 are 2 h 5 min and 100000 are 1 d 3 h.
    const int64_t seconds = std::max<int64_t>(0, m_now - calendarTime);
    if (seconds < 60) {
        return tr("%1 s").arg(seconds);
    }
    if (seconds < 3600) {
        return tr("%1 min").arg(seconds / 60);
    }
    if (seconds < 86400) {
        return tr("%1 h %2 min").arg(seconds / 3600).arg(seconds / 60 % 60);
    }
    return tr("%1 d %2 h").arg(seconds / 86400).arg(seconds / 3600 % 24);
}

QString CPlantModel::ReachableText(const CPlantRow& row) const {
    // Without a fetch the host decides: a station that has none is fed from files alone, one that
    // has a host is still waiting for its first fetch. Everything below may then rely on
    // row.fetch.
    if (!row.fetch) {
        return row.host.empty() ? tr("\u2014 Files only, not fetched")
                                : tr("\u2026 Not fetched yet");
    }
    const int64_t since = row.fetch->failingSince / kMicrosPerSecond;
    // Asked before Failing, so that a row for which both hold gets the stronger text.
    if (row.Unreachable()) {
        return tr("\u2716 Not reachable since %1 (%2)")
            .arg(ClockOf(since, m_now), SinceText(since));
    }
    if (row.Failing()) {
        return tr("\u26A0 Fetch failing since %1 (%2)")
            .arg(ClockOf(since, m_now), SinceText(since));
    }
    return tr("\u2714 Reachable");
}

QString CPlantModel::LastFetchText(const CPlantRow& row) const {
    // An answer time of 0 means that no fetch has succeeded. The time of the last addition to the
    // archive then stands in, worded as "added" so that it is not taken for a fetch, and "never"
    // remains when there is neither.
    if (row.fetch && row.fetch->answeredAt != 0) {
        return ClockOf(row.fetch->answeredAt / kMicrosPerSecond, m_now);
    }
    if (const CStationRecord* station = Station(row); station != nullptr && station->adds > 0) {
        return tr("added %1").arg(ClockOf(station->lastAddAt / kMicrosPerSecond, m_now));
    }
    return tr("never");
}

QString CPlantModel::SevereCountText(const CPlantRow& row, int column) const {
    // A dash says that nothing is known about the station, while an empty cell further down says
    // that it has no new events of this severity.
    if (!row.archived) {
        return QStringLiteral("\u2013");
    }
    const CNewSevereCounts fresh = row.Fresh();
    // Any column other than Fatal and Error is counted as Warn, so callers pass only these three
    // columns.
    const int64_t count = column == kPlantFatal   ? fresh.fatal
                          : column == kPlantError ? fresh.error
                                                  : fresh.warn;
    return count == 0 ? QString() : QString::number(count);
}

QString CPlantModel::LastDayTip(const CPlantRow& row) const {
    if (!row.archived) {
        return tr("Not in the archive");
    }
    // Starts from zeros, as each severity is summed over all entries of the day: 1 Fatal in one
    // and 2 in another make 3.
    CSeverityCounts day{};
    for (const CSeverityCounts& hour : row.archived->lastDay) {
        for (size_t severity = 0; severity < kSeverityClassCount; ++severity) {
            day[severity] += hour[severity];
        }
    }
    QString tip = tr("Last 24 hours: %1 Fatal, %2 Error, %3 Warn, %4 other")
                      .arg(day[kSeverityFatal])
                      .arg(day[kSeverityError])
                      .arg(day[kSeverityWarn])
                      .arg(day[kSeverityOther]);
    // The hatching is explained only where CPlantDayDelegate draws some.
    if (!row.archived->gapBuckets.empty()) {
        tip += QLatin1Char('\n') + tr("Hatched: events may be missing there (a gap)");
    }
    return tip;
}

QVariant CPlantModel::data(const QModelIndex& index, int role) const {
    // Also turns away an index left over from a longer list.
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) {
        return {};
    }
    const CPlantRow& row = m_rows[static_cast<size_t>(index.row())];
    const int column = index.column();
    const CStationRecord* station = Station(row);
    switch (role) {
        case kRowIndexRole:
            // Asked through CPlantFilter, this still gives the row in this model, because the
            // proxy translates the index before passing the question on.
            return index.row();
        case kPlantDayRole:
            // The address of the stored row, not a copy. Other columns give an empty value, which
            // the delegate reads as a null pointer.
            return column == kPlantLastDay ? QVariant::fromValue(static_cast<const void*>(&row))
                                           : QVariant();
        case Qt::DisplayRole:
            switch (column) {
                case kPlantStation:
                    return VisibleOutsideText(row.name);
                case kPlantAddress:
                    // A station not in the archive yet has told no address.
                    return station != nullptr ? VisibleOutsideText(station->address) : QString();
                case kPlantReachable:
                    return ReachableText(row);
                case kPlantLastFetch:
                    return LastFetchText(row);
                case kPlantFatal:
                case kPlantError:
                case kPlantWarn:
                    return SevereCountText(row, column);
                case kPlantGaps:
                    // No gaps leave the cell empty, so that the warning sign stands out where
                    // there are some.
                    if (station == nullptr || station->gaps == 0) {
                        return {};
                    }
                    return station->gaps == 1 ? tr("\u26A0 1 gap")
                                              : tr("\u26A0 %1 gaps").arg(station->gaps);
                default:
                    return {};
            }
        case Qt::ToolTipRole:
            switch (column) {
                case kPlantStation:
                case kPlantAddress:
                    return row.host.empty()
                               ? tr("Only files were added to this station: it is not fetched")
                               : tr("Fetched from %1").arg(VisibleOutsideText(row.host));
                case kPlantReachable:
                    return row.fetch && !row.fetch->failure.empty()
                               ? VisibleOutsideText(row.fetch->failure)
                               : QVariant();
                case kPlantFatal:
                case kPlantError:
                case kPlantWarn:
                    return m_knowsAcknowledgements
                               ? tr("New since the last acknowledgement")
                               : tr("No acknowledgements yet: every archived event counts as new");
                case kPlantLastDay:
                    return LastDayTip(row);
                default:
                    return {};
            }
        case Qt::TextAlignmentRole:
            // The severity columns are tested as a range here, for the font and in the header, so
            // no other column may be numbered between Fatal and Warn.
            return column >= kPlantFatal && column <= kPlantWarn
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // The whole row is coloured, with the strong fill reserved for the cell that says why.
            if (row.Unreachable()) {
                const QPalette palette = QApplication::palette();
                return column == kPlantReachable ? SilentFill(palette) : SilentTint(palette);
            }
            return {};
        case Qt::ForegroundRole: {
            const QPalette palette = QApplication::palette();
            // White belongs to the SilentFill behind it. Returning here also keeps the Warn colour
            // of a failing fetch, chosen further down, off that red.
            if (row.Unreachable() && column == kPlantReachable) {
                return QColor(Qt::white);
            }
            const CSeverityColours colours = SeverityColoursFor(palette);
            if (column == kPlantFatal) {
                return colours.text[kSeverityFatal];
            }
            if (column == kPlantError) {
                return colours.text[kSeverityError];
            }
            if (column == kPlantWarn || (row.Failing() && column == kPlantReachable)) {
                return colours.text[kSeverityWarn];
            }
            return {};
        }
        case Qt::FontRole:
            if ((row.Unreachable() && column == kPlantReachable) ||
                (column >= kPlantFatal && column <= kPlantWarn)) {
                QFont font = QApplication::font();
                font.setBold(true);
                return font;
            }
            return {};
        default:
            return {};
    }
}

QVariant CPlantModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        switch (section) {
            case kPlantStation:
                return tr("Station");
            case kPlantAddress:
                return tr("Address");
            case kPlantReachable:
                return tr("Reachable");
            case kPlantLastFetch:
                return tr("Last good fetch");
            case kPlantFatal:
                return tr("New Fatal");
            case kPlantError:
                return tr("New Error");
            case kPlantWarn:
                return tr("New Warn");
            case kPlantLastDay:
                return tr("Last 24 hours");
            case kPlantGaps:
                return tr("Gaps");
            default:
                return {};
        }
    }
    // The header explains the counts in the same two cases as the cells do, so both must change
    // together.
    if (role == Qt::ToolTipRole && section >= kPlantFatal && section <= kPlantWarn) {
        return m_knowsAcknowledgements
                   ? tr("Events new since the station's last acknowledgement")
                   : tr("No acknowledgements yet: every archived event counts as new");
    }
    return {};
}

CPlantFilter::CPlantFilter(QObject* parent) : QSortFilterProxyModel(parent) {}

void CPlantFilter::SetText(const QString& text) {
    // Trimmed, so that a text of blanks alone filters nothing out.
    m_text = text.trimmed();
    invalidateFilter();
}

bool CPlantFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (m_text.isEmpty()) {
        return true;
    }
    // Compares what the user reads, escaped and translated, instead of the stored fields. The
    // state text takes part as well, so typing a word from it lists the stations in that state.
    for (const int column : {kPlantStation, kPlantAddress, kPlantReachable}) {
        const QString text =
            sourceModel()->index(sourceRow, column, sourceParent).data(Qt::DisplayRole).toString();
        if (text.contains(m_text, Qt::CaseInsensitive)) {
            return true;
        }
    }
    // The station's tip carries the host it is fetched from, which no column displays, so a
    // station can be found by its host too.
    const QString tip = sourceModel()
                            ->index(sourceRow, kPlantStation, sourceParent)
                            .data(Qt::ToolTipRole)
                            .toString();
    return tip.contains(m_text, Qt::CaseInsensitive);
}

CPlantDayDelegate::CPlantDayDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize CPlantDayDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Four pixels for each bucket, so 24 buckets would ask for 104 pixels. The 8 extra cover the 3
    // that paint leaves free on either side.
    return {4 * static_cast<int>(kOverviewBuckets) + 8, option.fontMetrics.height() + 6};
}

void CPlantDayDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The base class goes first and paints background and selection; the bars then lie on top of
    // them.
    QStyledItemDelegate::paint(painter, option, index);
    const auto* row = static_cast<const CPlantRow*>(index.data(kPlantDayRole).value<const void*>());
    // Null in every column but the last-day one. A station without an archive has no day to draw
    // either, and both keep the plain cell.
    if (row == nullptr || !row->archived) {
        return;
    }
    const CSeverityColours colours = SeverityColoursFor(option.palette);
    const QRectF area = QRectF(option.rect).adjusted(3, 3, -3, -3);
    const double width = area.width() / static_cast<double>(kOverviewBuckets);
    // The bucket with the largest total sets the scale and fills the full height. Each station has
    // its own scale, so bar heights compare hours of one row, not one row with another.
    uint64_t tallest = 0;
    for (const CSeverityCounts& hour : row->archived->lastDay) {
        uint64_t total = 0;
        for (const uint64_t count : hour) {
            total += count;
        }
        tallest = std::max(tallest, total);
    }
    // The view uses the same painter for the cells that follow, so the pens set here must not
    // outlast this cell.
    painter->save();
    // The day's baseline, so that an empty day reads as "nothing happened".
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(area.bottomLeft(), area.bottomRight());
    painter->setPen(Qt::NoPen);
    // A day without events has a tallest of 0 and is skipped, which also keeps the height from
    // dividing by zero.
    for (size_t bucket = 0; bucket < row->archived->lastDay.size() && tallest > 0; ++bucket) {
        double bottom = area.bottom();
        const double left = area.left() + static_cast<double>(bucket) * width;
        // Stacks grow upwards from the baseline in the order of the severity classes, each slice
        // starting where the one below ended. In an area 20 high with a tallest total of 1000, a
        // count of 250 is 5 pixels high, and a count of 1 is raised from 0.02 to 1.
        for (size_t severity = 0; severity < kSeverityClassCount; ++severity) {
            const uint64_t count = row->archived->lastDay[bucket][severity];
            if (count == 0) {
                continue;
            }
            // At least a pixel: one Fatal among thousands of Info still shows.
            const double height = std::max(
                1.0, area.height() * static_cast<double>(count) / static_cast<double>(tallest));
            // Half a pixel is left free on each side, so neighbouring bars stay apart: a bucket 4
            // wide gets a bar of 3.
            painter->fillRect(
                QRectF(left + 0.5, bottom - height, std::max(1.0, width - 1.0), height),
                colours.fill[severity]);
            bottom -= height;
        }
    }
    // Over the stacks, framed: where events may be missing reads at once.
    painter->setPen(option.palette.color(QPalette::Text));
    // Buckets are placed on the same scale as the stacks, so number 5 begins five widths from the
    // left. The pattern is see-through between its lines, so the bars beneath remain visible.
    for (const int64_t bucket : row->archived->gapBuckets) {
        const QRectF hatch(area.left() + static_cast<double>(bucket) * width, area.top(), width,
                           area.height());
        painter->fillRect(hatch, QBrush(option.palette.color(QPalette::Text), Qt::BDiagPattern));
        painter->drawRect(hatch.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
