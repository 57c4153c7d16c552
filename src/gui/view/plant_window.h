#pragma once
// The plant overview's window, beside the main window (View -> Plant): which
// archive and which station list it shows, the watch of the plant with its
// interval, a filter, a line that says what is wrong with the archive, the
// note on what counts as new, the table and a summary. It only shows and
// asks; the plant overview's feature (gui/app) decides and fetches.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class CPlantFilter;
class CPlantModel;
struct CPlantRow;

class CPlantWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit CPlantWindow(QWidget* parent = nullptr);

    CPlantModel* Model() const { return m_model; }
    CPlantFilter* Filter() const { return m_filter; }
    QTableView* Table() const { return m_table; }
    QCheckBox* WatchToggle() const { return m_watch; }
    QSpinBox* Interval() const { return m_interval; }
    QLineEdit* FilterEdit() const { return m_filterEdit; }
    QLabel* ArchiveState() const { return m_archiveState; }
    QLabel* Summary() const { return m_summary; }
    QLabel* NewNote() const { return m_newNote; }

    // The archive and the station list shown (empty: none).
    void ShowSources(const QString& archive, const QString& stations);
    // The archive's trouble in words (red), or nothing when it answers.
    void ShowArchiveState(const QString& trouble);
    void ShowSummary(const QString& summary);
    // What counts as new: since the last acknowledgement, or every event.
    void ShowNewNote(bool knowsAcknowledgements);
    // The row the user is on, by its station's name, kept across updates.
    QString CurrentName() const;
    void SelectName(const QString& name);

  Q_SIGNALS:
    void ChooseArchive();
    void ChooseStations();
    void FetchNow();
    void StationOpened(int rowIndex);

  private:
    CPlantModel* m_model;
    CPlantFilter* m_filter;
    QLabel* m_archive;
    QLabel* m_stations;
    QCheckBox* m_watch;
    QSpinBox* m_interval;
    QPushButton* m_fetchNow;
    QLineEdit* m_filterEdit;
    QLabel* m_archiveState;
    QLabel* m_newNote;
    QTableView* m_table;
    QLabel* m_summary;
};
