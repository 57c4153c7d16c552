#pragma once
// The service report as one HTML5 page: its styles inline, each timeline an
// inline SVG, no script, no font, image or link to anything outside, so it
// opens offline from an e-mail attachment and prints on A4. Every text from
// outside is escaped (html_text.h). The page summarises: its lists are
// bounded (CReportLimits), so its size does not grow with the events.
#include <string>
#include <vector>

#include "core/report/service_report.h"

enum class EReportTimelines {
    kInlineSvg,  // the page to keep and send
    // Each timeline an <img> of the name TimelineImageName(i), its drawing
    // handed over beside the page: for a renderer of rich text that draws
    // no inline SVG (the desktop program's printout).
    kImages,
};

struct CReportPage {
    std::string html;
    // With kImages: the SVG drawing of timeline i, standalone.
    std::vector<std::string> timelines;
};

CReportPage WriteReportPage(const CServiceReport& report,
                            EReportTimelines timelines = EReportTimelines::kInlineSvg);

// The page to keep and send.
std::string ServiceReportHtml(const CServiceReport& report);

std::string TimelineImageName(size_t index);
