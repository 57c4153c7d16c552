#pragma once
// The service report on paper: the page of report_html.h as Qt's rich text,
// laid out on A4 with the page's margins, and printed on any paged device
// (a printer, a PDF writer). Qt's rich text draws no inline SVG, so the
// page comes with its timelines as images, and each is drawn from its SVG
// by QSvgRenderer: as vectors, sharp on paper and in a PDF.
#include <QPagedPaintDevice>
#include <QTextDocument>
#include <memory>

#include "core/report/service_report.h"

class CSvgTextObjects;

class CReportDocument {
  public:
    explicit CReportDocument(const CServiceReport& report);
    ~CReportDocument();
    CReportDocument(const CReportDocument&) = delete;
    CReportDocument& operator=(const CReportDocument&) = delete;

    // A4 with the page's margins unless the device was set up otherwise
    // (a printer the user chose another paper for).
    static void SetUpPage(QPagedPaintDevice& device);
    void Print(QPagedPaintDevice& device) const;

    QTextDocument& Document() { return *m_document; }

  private:
    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<CSvgTextObjects> m_timelines;
};
