#pragma once
// View -> Plant (and quellon --plant): the plant overview, a window of its
// own beside the main window. It shows every station of an archive, or of a
// station list file as fetch --hosts reads it, with what the archive holds
// of it, and watches the plant: the stations fetched at an interval on
// threads of their own, a bounded number at once, each good fetch into the
// archive, the table updated as the results arrive. The window never waits:
// a timer takes what the watch's thread has done. A double click opens the
// station's archived events in the main window.
//
// Kept in the desktop program's section of the settings file: the archive
// (PlantArchive), the list (PlantStations) and the interval (PlantInterval).
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/plant_overview.h"
#include "core/archive/plant_watch.h"
#include "core/device/fetch_event_file.h"
#include "core/device/station_list.h"
#include "gui/app/window_feature.h"

class QMenuBar;
class QTimer;
class QWidget;
class CPlantWindow;
class IFileChooser;
class IMessageSink;

// How the overview's time runs: one second of its interval, how often it
// looks for results, and the end of its last day (none: now). Tests make
// them short and fixed.
struct CPlantClock {
    std::chrono::milliseconds second{1000};
    std::chrono::milliseconds poll{100};
    std::function<int64_t()> dayEnd;
};

class CPlantOverviewFeature final : public CWindowFeature {
    Q_OBJECT
  public:
    class IHost {
      public:
        // The logon, time limit, station file and the folder of the copies
        // of the stations' fetches (the host and port are each station's).
        virtual CFetchRequest PlantFetchRequest() = 0;
        // Shows the station's archived events in the main window.
        virtual void OpenArchivedStation(const std::string& archive,
                                         const CStationRecord& station) = 0;

      protected:
        ~IHost() = default;
    };

    CPlantOverviewFeature(const QMenuBar& menuBar, IHost& host, IFileChooser& files,
                          IMessageSink& messages, QWidget* window, CPlantClock clock,
                          uint16_t defaultPort);
    ~CPlantOverviewFeature() override;

    // Shows the window with the plant as the settings keep it.
    void Show();
    // quellon --plant NAME: an archive (an SQLite file or a postgresql://
    // address) or a station list file, shown at once.
    void Open(const std::string& name);
    // Where the acknowledgements are kept: the events after each station's
    // newest acknowledged one count as new (none given: every event).
    void SetAcknowledgements(std::shared_ptr<IAcknowledgedPosition> acknowledged);

    CPlantWindow* Window() const { return m_window; }
    const std::string& ArchiveName() const { return m_archive; }
    const std::string& StationListPath() const { return m_stationsPath; }

    void LoadSettings(const CDesktopSettings& settings) override;
    void SaveSettings(CDesktopSettings& settings) const override;

  private:
    void MakeWindow();
    // A watch anew for the plant as chosen now (the old one's thread ends on its own).
    void Restart();
    void OnPoll();
    void OnChooseArchive();
    void OnChooseStations();
    void OnWatchToggled(bool on);
    void OnIntervalChanged(int seconds);
    void OnStationOpened(int rowIndex);
    // The table anew from what is known now.
    void ShowRows();
    void ShowSummary();
    // Reads the list file; false (told) when it cannot be read or holds no list.
    bool ReadStationList(const std::string& path, std::vector<CStationAddress>& stations);
    int64_t Now() const;

    IHost& m_host;
    IFileChooser& m_files;
    IMessageSink& m_messages;
    QWidget* m_mainWindow;
    CPlantClock m_clock;
    uint16_t m_defaultPort;
    CPlantWindow* m_window = nullptr;
    QTimer* m_poll;
    QTimer* m_tick;

    std::string m_archive;
    std::string m_stationsPath;
    std::vector<CStationAddress> m_stations;
    int m_seconds = 60;
    bool m_chosen = false;
    bool m_watching = false;
    std::shared_ptr<IAcknowledgedPosition> m_acknowledged;

    std::unique_ptr<CPlantWatch> m_watch;
    // What the watch told: the archive's last overview, the newest fetch
    // state of each address, the archive's trouble and since when.
    CPlantOverview m_overview;
    std::map<std::string, CFetchStateRecord> m_live;
    std::optional<QString> m_archiveTrouble;
    int64_t m_troubleSince = 0;
    std::optional<int64_t> m_lastRound;
    bool m_fetching = false;
};
