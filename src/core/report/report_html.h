#pragma once
// The service report as one HTML5 page: its styles inline, each timeline an
// inline SVG, no script, no font, image or link to anything outside, so it
// opens offline from an e-mail attachment and prints on A4. Every text from
// outside is escaped (html_text.h). The page summarises: its lists are
// bounded (CReportLimits), so its size does not grow with the events.
#include <string>
#include <vector>

#include "core/report/service_report.h"

enum class EReportPageKind {
    kBrowser,  // the page to keep and send
    // The same content for a renderer of rich text (the desktop program's
    // printout through Qt): each timeline an <img> of the name
    // TimelineImageName(i), its drawing handed over beside the page, since
    // such a renderer draws no inline SVG; tables sized by their attributes
    // and a style sheet in points, which it takes where it takes no CSS
    // layout.
    kRichText,
};

struct CReportPage {
    std::string html;
    // With kRichText: the SVG drawing of timeline i, standalone.
    std::vector<std::string> timelines;
};

CReportPage WriteReportPage(const CServiceReport& report,
                            EReportPageKind kind = EReportPageKind::kBrowser);

// The page to keep and send.
std::string ServiceReportHtml(const CServiceReport& report);

std::string TimelineImageName(size_t index);
