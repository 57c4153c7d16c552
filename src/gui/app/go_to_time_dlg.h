#pragma once
// "Go to time": asks for a station time (as the list shows one, or as the
// command-line tool takes one: "2013-09-17 17:10", "2013/09/17 17:10:45.5",
// "-10min" back from the newest event) and gives it as microseconds. A text
// that is no time keeps the dialog open and says so in it.
#include <QDialog>
#include <cstdint>
#include <optional>

#include "core/events/station_time.h"

class QLabel;
class QLineEdit;

class CGoToTimeDlg final : public QDialog {
    Q_OBJECT
  public:
    // proposed: the text the field starts with; newest: the time stamp
    // relative times count back from.
    CGoToTimeDlg(const QString& proposed, const CStationTime& newest, QWidget* parent = nullptr);

    // The time given, once accepted.
    std::optional<int64_t> Time() const { return m_time; }

    void accept() override;

  private:
    QLineEdit* m_field;
    QLabel* m_error;
    CStationTime m_newest;
    std::optional<int64_t> m_time;
};
