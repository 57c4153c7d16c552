#include "gui/view/report_document.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QTextFormat>

#include "core/report/report_html.h"
#include "gui/view/svg_text_objects.h"

namespace {

// The page's margins in millimetres, as its print style sheet has them.
const QMarginsF kMarginsMm(12, 13, 12, 15);
// The base size of the printout's text, in points, as the print style sheet's.
constexpr qreal kPrintPointSize = 9.0;

}  // namespace

CReportDocument::CReportDocument(const CServiceReport& report)
    : m_document(std::make_unique<QTextDocument>()),
      m_timelines(std::make_unique<CSvgTextObjects>()) {
    const CReportPage page = WriteReportPage(report, EReportPageKind::kRichText);
    for (size_t i = 0; i < page.timelines.size(); ++i) {
        m_timelines->Add(QString::fromStdString(TimelineImageName(i)), page.timelines[i]);
    }
    QFont font = m_document->defaultFont();
    font.setPointSizeF(kPrintPointSize);
    m_document->setDefaultFont(font);
    m_document->documentLayout()->registerHandler(QTextFormat::ImageObject, m_timelines.get());
    m_document->setHtml(QString::fromStdString(page.html));
}

CReportDocument::~CReportDocument() = default;

void CReportDocument::SetUpPage(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMarginsMm,
                                     QPageLayout::Millimeter));
}

void CReportDocument::Print(QPagedPaintDevice& device) const {
    // Laid out for the device's own page: printed as it is, with no margins
    // of the rich text's own beside the page's and every object sized for
    // the width it gets there.
    m_document->documentLayout()->setPaintDevice(&device);
    m_document->setDocumentMargin(0);
    m_document->setPageSize(device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
    m_document->print(&device);
}
