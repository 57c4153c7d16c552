#pragma once
// File -> Open Archive...: the archive (an SQLite file, chosen or typed, or
// a postgresql:// address typed once and offered again) and which of its
// stations to list: one, several or all. The stations are read on a thread
// of their own, so a server that does not answer never holds the window;
// a PostgreSQL server that asks for a password neither PGPASSWORD nor the
// password file gives gets the one the user types, for this session only.
#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/archive_records.h"
#include "core/text/status.h"
#include "gui/app/background_work.h"
#include "gui/kit/ui_seams.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;

// Asks for the password of the archive (null: the user cancelled); the
// reason tells why it is asked (none given, or the one given refused).
using CPasswordAsker = std::function<std::optional<std::string>(
    QWidget* parent, const QString& archive, const QString& reason)>;
// The passwords typed in this session, by archive name; never written anywhere.
using CSessionPasswords = std::map<std::string, std::string>;

class CArchiveOpenDlg final : public QDialog {
    Q_OBJECT
  public:
    CArchiveOpenDlg(const std::string& name, const std::vector<std::string>& recent,
                    IFileChooser& files, CPasswordAsker askPassword, CSessionPasswords& passwords,
                    QWidget* parent);
    ~CArchiveOpenDlg() override;

    // The archive as typed (trimmed) and the stations chosen; empty: all.
    std::string Name() const;
    std::vector<std::string> ChosenStations() const;
    const std::vector<CStationRecord>& Stations() const { return m_stations; }

    // Reads the stations of the archive named (List Stations).
    void ListStations();
    bool IsListing() const { return m_work != nullptr; }

  private:
    void OnBrowse();
    void OnListed();
    void ShowStations();
    void UpdateOpenButton();
    void accept() override;

    IFileChooser& m_files;
    CPasswordAsker m_askPassword;
    CSessionPasswords& m_passwords;
    QComboBox* m_name;
    QLabel* m_status;
    QCheckBox* m_all;
    QTreeWidget* m_list;
    QPushButton* m_open;
    QTimer* m_poll;
    // The name the stations shown were read from.
    std::string m_listedName;
    std::vector<CStationRecord> m_stations;
    std::unique_ptr<CBackgroundWork<CResult<std::vector<CStationRecord>>>> m_work;
    std::string m_workName;
};

// Asks with a dialog whose field shows no typed character.
std::optional<std::string> AskArchivePassword(QWidget* parent, const QString& archive,
                                              const QString& reason);
