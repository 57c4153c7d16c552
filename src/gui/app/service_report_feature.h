#pragma once
// File -> Report..., Print Report... and Save Report as PDF...: the service
// report of what the window shows (its filter, its time range, the find
// bar's search while it shows only matches) and, after Compare with..., what
// is new since that file. The page is the one quellon-cli report writes; the
// printout and the PDF carry the same content through Qt's printing.
#include <functional>
#include <optional>
#include <string>

#include "core/config/event_text_catalog.h"
#include "core/events/event_history.h"
#include "core/events/query.h"
#include "core/report/history_report.h"
#include "core/report/service_report.h"
#include "gui/app/window_feature.h"
#include "gui/kit/ui_seams.h"

class QMenuBar;
class QPrinter;
class QWidget;

class CServiceReportFeature final : public CWindowFeature {
    Q_OBJECT
  public:
    // What a report is made of, asked for at each command.
    struct CSubject {
        const CEventHistory* history = nullptr;
        CQuery query;
        const CEventTextCatalog* catalog = nullptr;
        std::optional<CEarlierHistory> earlier;
        std::string loadedFile;    // the file the history was read from: never written
        std::string proposedName;  // UTF-8, without extension
        // The users' marks of the history's events, and the stations of an
        // archive listed together (a section each).
        const CSlotAnnotations* annotations = nullptr;
        std::vector<CReportStationPart> stations;
    };
    using CSubjectOf = std::function<CSubject()>;
    // Sets the printer up (paper, printer, copies); false when the user
    // cancels. The default asks with the print dialog.
    using CPrinterSetup = std::function<bool(QPrinter& printer, QWidget* parent)>;

    // Binds its three commands of the File menu.
    CServiceReportFeature(const QMenuBar& menuBar, QWidget* window, IFileChooser& files,
                          IMessageSink& messages, CSubjectOf subject);

    void SetPrinterSetup(CPrinterSetup setup) { m_printerSetup = std::move(setup); }

    void OnReport();
    void OnPrintReport();
    void OnSaveReportPdf();

  private:
    struct CReportToFile {
        std::string path;
        CServiceReport report;
    };
    // What File -> Report... and Save Report as PDF... share: the target
    // chosen, the report made; nothing after a cancel or a failure shown.
    std::optional<CReportToFile> PrepareReportToFile(const char* filter, const char* extension);
    // Nothing loaded is told, as the exports tell it.
    bool Loaded(const CSubject& subject);
    // The report of what the window shows now; nothing after a failure the
    // user has been shown.
    std::optional<CServiceReport> MakeReport(CSubject& subject);
    std::optional<std::string> ChooseTarget(const CSubject& subject, const char* filter,
                                            const char* extension);
    void Show(const CStatus& failure);

    QWidget* m_window;
    IFileChooser* m_files;
    IMessageSink* m_messages;
    CSubjectOf m_subject;
    CPrinterSetup m_printerSetup;
};
