#pragma once
// The plant overview's table: one row per station, most urgent first (a
// station that does not answer, then new Fatal, Error, a failing fetch,
// gaps, new Warn), filtered by a text; its last day drawn as a small
// timeline by severity, the hours where events may be missing hatched.
// A station that does not answer is red, and says so in words with the
// time since, for readers who do not tell the colours apart and on paper.
// Every text from outside (station names, addresses, the reasons of
// failures) is shown with its control characters as \xHH.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <cstdint>
#include <vector>

#include "core/archive/plant_rows.h"
#include "gui/view/severity_colours.h"

enum EPlantColumn : int {
    kPlantStation,
    kPlantAddress,
    kPlantReachable,
    kPlantLastFetch,
    kPlantFatal,
    kPlantError,
    kPlantWarn,
    kPlantLastDay,
    kPlantGaps,
    kPlantColumnCount
};

// The rows, in the order of their urgency.
class CPlantModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The row's CPlantRow index in Rows().
    static constexpr int kRowIndexRole = Qt::UserRole + 1;

    explicit CPlantModel(QObject* parent = nullptr);

    // The rows anew, sorted by urgency; now: the calendar time the "since"
    // texts count from.
    void SetRows(std::vector<CPlantRow> rows, int64_t now);
    // The time the "since" texts count from (their durations grow).
    void SetNow(int64_t now);
    const std::vector<CPlantRow>& Rows() const { return m_rows; }
    // Whether the archive names a position after which events count as new.
    void SetKnowsAcknowledgements(bool knows) { m_knowsAcknowledgements = knows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The reachability column's text of a row, as the table shows it.
    QString ReachableText(const CPlantRow& row) const;
    // How long ago a calendar time was ("5 min", "2 h 10 min").
    QString SinceText(int64_t calendarTime) const;

  private:
    QString LastFetchText(const CPlantRow& row) const;
    QString SevereCountText(const CPlantRow& row, int column) const;
    QString LastDayTip(const CPlantRow& row) const;

    std::vector<CPlantRow> m_rows;
    int64_t m_now = 0;
    bool m_knowsAcknowledgements = false;
};

// The rows whose name, address or state holds the text (any case).
class CPlantFilter final : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit CPlantFilter(QObject* parent = nullptr);
    void SetText(const QString& text);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    QString m_text;
};

// The last day of a row: 24 hourly stacks by severity (Fatal at the
// bottom), scaled to the row's busiest hour; hatched where a gap lies.
class CPlantDayDelegate final : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit CPlantDayDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The role that hands the delegate a row's last day.
inline constexpr int kPlantDayRole = Qt::UserRole + 2;

// A text from outside (UTF-8) as a widget shows it: every control character
// (C0, DEL, C1) as \xHH, as the core shows them.
QString VisibleOutsideText(const std::string& utf8);
