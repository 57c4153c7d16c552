/*
 * Turns what the window shows into a service report and sends it to an HTML file, a PDF file or a
 * printer. Each command asks m_subject for a fresh subject, checks that data is loaded and then
 * has the report made. The two file commands share PrepareReportToFile and write through
 * WriteFileAtomically, while printing goes its own way. Failures are shown where they occur, so an
 * empty optional coming back tells the caller only to stop.
 */
#include "gui/app/service_report_feature.h"

#include <QAction>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "core/files/atomic_file.h"
#include "core/report/report_html.h"
#include "core/text/program_version.h"
#include "core/view/export.h"
#include "gui/app/main_menu.h"
#include "gui/app/main_window_template.h"
#include "gui/kit/wait_cursor.h"
#include "gui/view/report_document.h"

namespace {

constexpr const char* kHtmlFilter = "Service report (*.html)|*.html|All Files (*.*)|*.*||";
constexpr const char* kPdfFilter = "Service report PDF (*.pdf)|*.pdf|All Files (*.*)|*.*||";
constexpr const char* kDesktopProgram = "quellon";
// The resolution of the PDF: fine enough for the text's hinting on paper.
constexpr int kPdfResolution = 600;

// The dialog works on the caller's printer, so the choices of an accepted dialog are already in
// the object the report is then printed on.
bool AskWithPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

CServiceReportFeature::CServiceReportFeature(const QMenuBar& menuBar, QWidget* window,
                                             IFileChooser& files, IMessageSink& messages,
                                             CSubjectOf subject)
    : m_window(window),
      m_files(&files),
      m_messages(&messages),
      m_subject(std::move(subject)),
      m_printerSetup(AskWithPrintDialog) {
    connect(MenuCommand(menuBar, kCmdReport), &QAction::triggered, this,
            &CServiceReportFeature::OnReport);
    connect(MenuCommand(menuBar, kCmdPrintReport), &QAction::triggered, this,
            &CServiceReportFeature::OnPrintReport);
    connect(MenuCommand(menuBar, kCmdSaveReportPdf), &QAction::triggered, this,
            &CServiceReportFeature::OnSaveReportPdf);
}

void CServiceReportFeature::Show(const CStatus& failure) {
    m_messages->ShowMessage(m_window, failure);
}

// The history is dereferenced before anything is known to be loaded, so the subject has to carry a
// valid pointer even when there is no data.
bool CServiceReportFeature::Loaded(const CSubject& subject) {
    const CStatus loaded = CheckDataLoaded(*subject.history);
    if (!loaded) {
        Show(loaded);
    }
    return loaded.IsOk();
}

// Moves the earlier history and the station parts out of the subject, which is why it is not
// const: one subject serves for one report. The catalog is dereferenced here too and must not be
// null.
std::optional<CServiceReport> CServiceReportFeature::MakeReport(CSubject& subject) {
    const CWaitCursor wait;
    CHistoryReportInput input{
        *subject.history, subject.query, *subject.catalog,
        std::string(kDesktopProgram) + " " + kProjectVersion + " (" + kProjectName + ")",
        std::move(subject.earlier)};
    input.annotations = subject.annotations;
    input.stations = std::move(subject.stations);
    CResult<CServiceReport> report = MakeHistoryReport(input);
    if (!report) {
        Show(report.Status());
        return std::nullopt;
    }
    return std::move(report).Value();
}

std::optional<std::string> CServiceReportFeature::ChooseTarget(const CSubject& subject,
                                                               const char* filter,
                                                               const char* extension) {
    // The proposed name has no extension of its own, so "history" with ".pdf" is offered as
    // "history.pdf".
    std::optional<std::string> path =
        m_files->ChooseSaveFile(m_window, {filter, extension, subject.proposedName + extension});
    if (!path) {
        return std::nullopt;
    }
    // A report must never replace the file the history was read from.
    if (const CStatus target = CheckExportTarget(*path, subject.loadedFile); !target) {
        Show(target);
        return std::nullopt;
    }
    return path;
}

// The order matters: the target is chosen before the report is made, so a cancelled file dialog
// costs no work on the report. ChooseTarget still needs the subject's name and loaded file, which
// MakeReport leaves in place.
std::optional<CServiceReportFeature::CReportToFile> CServiceReportFeature::PrepareReportToFile(
    const char* filter, const char* extension) {
    CSubject subject = m_subject();
    if (!Loaded(subject)) {
        return std::nullopt;
    }
    std::optional<std::string> path = ChooseTarget(subject, filter, extension);
    if (!path) {
        return std::nullopt;
    }
    std::optional<CServiceReport> report = MakeReport(subject);
    if (!report) {
        return std::nullopt;
    }
    return CReportToFile{std::move(*path), std::move(*report)};
}

void CServiceReportFeature::OnReport() {
    const std::optional<CReportToFile> ready = PrepareReportToFile(kHtmlFilter, ".html");
    if (!ready) {
        return;
    }
    // A failed write is shown to the user; a good one ends without a message.
    if (const CStatus written = WriteFileAtomically(ready->path, ServiceReportHtml(ready->report));
        !written) {
        Show(written);
    }
}

void CServiceReportFeature::OnSaveReportPdf() {
    const std::optional<CReportToFile> ready = PrepareReportToFile(kPdfFilter, ".pdf");
    if (!ready) {
        return;
    }
    // Made in memory and written as every export is: whole or not at all.
    QByteArray bytes;
    {
        // This inner scope ends the wait cursor, the writer and the buffer, in that order, before
        // the bytes are read and before a failed write can bring up a message. The writer is
        // declared after the buffer so that it is gone before the device it writes to.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kPdfResolution);
        pdf.setTitle(QStringLiteral("Service report"));
        pdf.setCreator(QString::fromLatin1(kDesktopProgram));
        CReportDocument::SetUpPage(pdf);
        const CWaitCursor wait;
        CReportDocument(ready->report).Print(pdf);
    }
    if (const CStatus written = WriteFileAtomically(ready->path, bytes.toStdString()); !written) {
        Show(written);
    }
}

// Here the report is made before the user is asked anything, so a report that fails never brings
// up the print dialog.
void CServiceReportFeature::OnPrintReport() {
    CSubject subject = m_subject();
    if (!Loaded(subject)) {
        return;
    }
    const std::optional<CServiceReport> report = MakeReport(subject);
    if (!report) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The page is set up before the dialog runs, so what the user picks there comes last and is
    // not overwritten.
    CReportDocument::SetUpPage(printer);
    if (!m_printerSetup(printer, m_window)) {
        return;
    }
    // Started only after the printer setup, so the wait cursor does not cover the dialog.
    const CWaitCursor wait;
    CReportDocument(*report).Print(printer);
}
