#pragma once
// The events an earlier file held that the loaded history no longer does
// (overwritten by the station's ring, or cleared), after File -> Compare
// with...: a line that sums up the comparison, then the events as a table of
// the shown columns, newest first. The window stays beside the main window
// while the user looks at the marked rows. The table is text: it can be
// selected and copied, and Copy All puts every event on the clipboard as
// tab-separated lines, as Ctrl+C copies rows of the list.
#include <QDialog>
#include <QString>

#include "core/events/event_list.h"
#include "core/events/list_columns.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

inline constexpr const char* kVanishedCaption =
    QT_TRANSLATE_NOOP("CVanishedEventsDlg", "7316 - RZ5 Ethernet CPU - Vanished Events");

class CVanishedEventsDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CVanishedEventsDlg(QWidget* parent = nullptr);

    void ShowEvents(const QString& summary, const CEventList& events, const CColumnFlags& shown);

    QString SummaryText() const;
    // The table as the window shows it.
    QString TableText() const;
    // Every event as Copy All copies it.
    QString CopyText() const { return m_copyText; }
    QPushButton* CopyAllButton() const { return m_copyAll; }

  private:
    QLabel* m_summary;
    QPlainTextEdit* m_table;
    QPushButton* m_copyAll;
    QString m_copyText;
};

// The shown columns of the events, newest first, after a line of their
// headers: padded to line up (as the window shows them) or tab-separated
// (as the clipboard gets them). At most `limit` events are padded; a last
// line says how many more there are.
QString VanishedTable(const CEventList& events, const CColumnFlags& shown, size_t limit);
QString VanishedTabSeparated(const CEventList& events, const CColumnFlags& shown);
