#pragma once
// The timeline of a report as inline SVG: events per bucket of time, stacked
// by severity as the desktop program stacks them (Fatal at the bottom, then
// Error, Warn and the rest) in its colours, each severity with a pattern of
// its own besides (cross-hatched, hatched, dotted, plain), so the stacks are
// told apart on a black-and-white printout too; a scale of counts on the
// left, the time axis below. Nothing outside the element is referred to.
#include <string>

#include "core/events/timeline_counts.h"
#include "core/report/report_clock.h"

// Width and height of the drawing, in the units of its view box.
inline constexpr double kTimelineWidth = 760;
inline constexpr double kTimelineHeight = 190;

// Inline in a page the element needs no namespace (the page names none,
// so it refers to nothing); a drawing of its own (for an SVG renderer) does,
// and it draws the patterns' marks out, since a renderer of SVG Tiny (Qt's)
// fills with no pattern.
enum class ESvgUse { kInline, kStandalone };

// idPrefix makes the patterns' ids unique on a page of several timelines.
std::string TimelineSvg(const CTimelineBuckets& buckets, const CReportClock& clock,
                        const std::string& idPrefix, ESvgUse use = ESvgUse::kInline);
