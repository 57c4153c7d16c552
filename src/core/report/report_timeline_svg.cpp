/*
 * Builds the SVG text of a stacked bar chart by appending elements to one string. TimelineSvg
 * writes the head, the style and, for inline use, the patterns, then derives a round scale from
 * the tallest stack and passes it on. The helpers append in painting order, since later elements
 * cover earlier ones: grid, bars, axis, legend. Inline, the fills refer to the patterns by id;
 * standalone, they are plain colours and the white marks are collected and written over them. A
 * chart without buckets ends early, before the code that divides by their number.
 */
#include "core/report/report_timeline_svg.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/events/event_stats.h"
#include "core/report/report_style.h"
#include "core/text/format.h"

namespace {

// The margins leave a plot of 700 by 124 units. The 54 units below it hold the time labels, placed
// from kPlotBottom, and the legend, placed from the drawing's height, so moving kPlotBottom shifts
// the first but not the second.
constexpr double kPlotLeft = 50;
constexpr double kPlotRight = kTimelineWidth - 10;
constexpr double kPlotTop = 12;
constexpr double kPlotBottom = kTimelineHeight - 54;
constexpr double kLeastLabelApart = 92;

// A coordinate with one decimal at most: the drawing stays small.
std::string Num(double value) {
    std::string text = StrFormat("%.1f", value);
    // "12.0" is cut to "12", while "12.5" stays.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    // A value such as -0.04 prints as "-0.0" and is cut to "-0", so the sign has to go here.
    return text == "-0" ? "0" : text;
}

std::string Count(uint64_t count) {
    return StrFormat("%llu", static_cast<unsigned long long>(count));
}

// The patterns of the four severities: the desktop program's fill, and over
// it white lines or dots that stay apart in grey.
std::string PatternDefinitions(const std::string& prefix) {
    // The order is that of kReportSeverityClasses. The short strokes at two corners of the second
    // entry fill out the line where neighbouring tiles meet; without them the hatching would show
    // notches.
    static constexpr std::array<const char*, kSeverityClassCount> kMarks = {
        "<path d=\"M0 0L6 6M6 0L0 6\" stroke=\"#fff\" stroke-width=\"1.1\"/>",
        "<path d=\"M-1 1L1 -1M0 6L6 0M5 7L7 5\" stroke=\"#fff\" stroke-width=\"1.3\"/>",
        "<circle cx=\"3\" cy=\"3\" r=\"1.2\" fill=\"#fff\"/>", ""};
    std::string out = "<defs>";
    for (size_t i = 0; i < kSeverityClassCount; ++i) {
        // userSpaceOnUse ties the tiles to the drawing's coordinates and not to the filled shape,
        // so the marks run on evenly from bar to bar.
        out += "<pattern id=\"" + prefix + kReportSeverityClasses[i] +
               "\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\"><rect width=\"6\" "
               "height=\"6\" fill=\"" +
               kReportSeverityFills[i] + "\"/>" + kMarks[i] + "</pattern>";
    }
    return out + "</defs>";
}

// The patterns' marks drawn out over a rectangle, on the same grid of 6
// units the patterns lie on: for a renderer that fills with no pattern.
// Lines x - y = 6k (falling) and x + y = 6k (rising), dots at the tiles'
// middles.
struct CRect {
    double left, top, width, height;
};

// A line is known by its constant c, x - y when falling and x + y when rising. low and high are c
// at two opposite corners, so the loop visits just the lines that meet the rectangle. Falling,
// with left 50, top 100, width 6 and height 12, c may run from -62 to -44, which gives -60, -54
// and -48.
void AppendLineMarks(std::string& out, const CRect& r, bool rising) {
    const double right = r.left + r.width, bottom = r.top + r.height;
    const double low = rising ? r.left + r.top : r.left - bottom;
    const double high = rising ? right + bottom : right - r.top;
    for (double c = std::ceil(low / 6) * 6; c <= high; c += 6) {
        // The part of the line inside the rectangle, by its x.
        const double from = rising ? std::max(r.left, c - bottom) : std::max(r.left, r.top + c);
        const double to = rising ? std::min(right, c - r.top) : std::min(right, bottom + c);
        // A piece this short would print with length 0, as where a line only touches a corner.
        if (to - from < 0.05) {
            continue;
        }
        // For c = -60 in the example above, x runs from 50 to 112 - 60 = 52 and y starts at 110,
        // so "M50 110l2 2" is written.
        const double y = rising ? c - from : from - c;
        out += "M" + Num(from) + " " + Num(y) + "l" + Num(to - from) + " " +
               Num(rising ? from - to : to - from);
    }
}

void AppendDotMarks(std::string& out, const CRect& r) {
    // The first centre can lie before the rectangle, and the check inside skips it: top 100 gives
    // 99, which is passed over, then 105.
    for (double y = std::floor(r.top / 6) * 6 + 3; y < r.top + r.height; y += 6) {
        for (double x = std::floor(r.left / 6) * 6 + 3; x < r.left + r.width; x += 6) {
            if (y > r.top && x > r.left) {
                out += "M" + Num(x - 1.1) + " " + Num(y - 1.1) + "h2.2v2.2h-2.2z";
            }
        }
    }
}

// Lines and dots are kept in separate strings because AppendMarkPaths strokes the first and fills
// the second.
void AppendMarks(std::string& lines, std::string& dots, ESeverityClass severity, const CRect& r) {
    switch (severity) {
        case kSeverityFatal:
            AppendLineMarks(lines, r, false);
            AppendLineMarks(lines, r, true);
            break;
        case kSeverityError:
            AppendLineMarks(lines, r, true);
            break;
        case kSeverityWarn:
            AppendDotMarks(dots, r);
            break;
        default:
            break;
    }
}

// How a severity is filled: its pattern, or for a drawing of its own (a
// renderer without patterns) its colour, the marks drawn over it apart.
std::string FillOf(size_t severity, const std::string& prefix, ESvgUse use) {
    // The id must be spelt as PatternDefinitions writes it: the prefix "a-" makes Fatal
    // "url(#a-fatal)".
    return use == ESvgUse::kInline ? "url(#" + prefix + kReportSeverityClasses[severity] + ")"
                                   : std::string(kReportSeverityFills[severity]);
}

void AppendMarkPaths(std::string& out, const std::string& lines, const std::string& dots) {
    if (!lines.empty()) {
        out += "<path fill=\"none\" stroke=\"#fff\" stroke-width=\"1.2\" d=\"" + lines + "\"/>";
    }
    if (!dots.empty()) {
        out += "<path fill=\"#fff\" d=\"" + dots + "\"/>";
    }
}

// The smallest step of 1, 2 or 5 times a power of ten that divides the
// tallest bar into at most four parts.
uint64_t ScaleStep(uint64_t tallest) {
    // For a tallest bar of 37, steps 1, 2 and 5 reach only 4, 8 and 20, and 10 reaches 40, so the
    // step is 10. A tallest of 0 gives 1; a step of 0 would keep AppendScale's loop from ending.
    uint64_t power = 1;
    while (true) {
        for (const uint64_t factor : {1u, 2u, 5u}) {
            if (factor * power * 4 >= tallest) {
                return factor * power;
            }
        }
        power *= 10;
    }
}

void AppendScale(std::string& out, uint64_t top, uint64_t step, double scale) {
    for (uint64_t value = 0; value <= top; value += step) {
        const double y = kPlotBottom - static_cast<double>(value) * scale;
        // Zero gets a label but no grid line, as the axis is drawn there.
        if (value != 0) {
            out += "<path class=\"grid\" d=\"M" + Num(kPlotLeft) + " " + Num(y) + "H" +
                   Num(kPlotRight) + "\"/>";
        }
        out += "<text class=\"scale\" x=\"" + Num(kPlotLeft - 6) + "\" y=\"" + Num(y + 3.5) +
               "\">" + Count(value) + "</text>";
    }
}

void AppendBars(std::string& out, const CTimelineBuckets& buckets, double scale,
                const std::string& prefix, ESvgUse use) {
    // 96 buckets give about 7.3 units each. The list must not be empty here; TimelineSvg returns
    // before that case.
    const double bucketWidth =
        (kPlotRight - kPlotLeft) / static_cast<double>(buckets.counts.size());
    // Bars lose one unit as a gap while buckets are at least 4 wide. At 350 buckets each is 2 wide
    // and the bars touch.
    const double barWidth = std::max(1.0, bucketWidth - (bucketWidth >= 4 ? 1.0 : 0.0));
    // One path per severity takes its rectangles from all buckets, so the number of elements does
    // not grow with the buckets.
    std::array<std::string, kSeverityClassCount> paths;
    std::string lines, dots;
    for (size_t i = 0; i < buckets.counts.size(); ++i) {
        const double left = kPlotLeft + static_cast<double>(i) * bucketWidth;
        double bottom = kPlotBottom;
        for (size_t severity = 0; severity < kSeverityClassCount; ++severity) {
            const uint64_t count = buckets.counts[i][severity];
            if (count == 0) {
                continue;
            }
            // A single event stays visible beside ten thousand.
            const double height = std::max(1.0, static_cast<double>(count) * scale);
            paths[severity] += "M" + Num(left) + " " + Num(bottom - height) + "h" + Num(barWidth) +
                               "v" + Num(height) + "h" + Num(-barWidth) + "z";
            // The marks need the rectangle just drawn, so this comes before bottom moves.
            if (use == ESvgUse::kStandalone) {
                AppendMarks(lines, dots, static_cast<ESeverityClass>(severity),
                            {left, bottom - height, barWidth, height});
            }
            // Moves by the drawn height, its minimum of 1 included, so the next severity sits on
            // this one without overlap.
            bottom -= height;
        }
    }
    for (size_t severity = 0; severity < kSeverityClassCount; ++severity) {
        if (!paths[severity].empty()) {
            out += "<path class=\"bars " + std::string(kReportSeverityClasses[severity]) +
                   "\" fill=\"" + FillOf(severity, prefix, use) + "\" d=\"" + paths[severity] +
                   "\"/>";
        }
    }
    AppendMarkPaths(out, lines, dots);
}

void AppendAxis(std::string& out, const CTimelineBuckets& buckets, const CReportClock& clock) {
    // A stroke 1 unit wide centred on 136.5 covers 136 to 137, just below the feet of the bars.
    out += "<path class=\"axis\" d=\"M" + Num(kPlotLeft) + " " + Num(kPlotBottom + 0.5) + "H" +
           Num(kPlotRight) + "\"/>";
    const double length = kPlotRight - kPlotLeft;
    const double span =
        static_cast<double>(buckets.bucketSeconds) * static_cast<double>(buckets.counts.size());
    for (const CAxisTick& tick : TimeAxisTicks(buckets, length, kLeastLabelApart, clock)) {
        // A tick a quarter of the way through the span lands at 50 + 0.25 * 700 = 225. Its label
        // starts 2 units further right but never beyond 690, which leaves a late label 60 units of
        // room before the plot's edge.
        const double x =
            kPlotLeft + static_cast<double>(tick.second - buckets.firstBucket) / span * length;
        out += "<path class=\"axis\" d=\"M" + Num(x) + " " + Num(kPlotBottom) + "v5\"/>";
        // The label's time texts hold digits, '/', ':' and blanks only.
        out += "<text class=\"time\" x=\"" + Num(std::min(x + 2, kPlotRight - 60)) + "\" y=\"" +
               Num(kPlotBottom + 17) + "\">" + tick.label + "</text>";
    }
}

void AppendLegend(std::string& out, const CTimelineBuckets& buckets, const std::string& prefix,
                  ESvgUse use) {
    CSeverityCounts totals{};
    for (const CSeverityCounts& bucket : buckets.counts) {
        for (size_t i = 0; i < kSeverityClassCount; ++i) {
            totals[i] += bucket[i];
        }
    }
    double x = kPlotLeft;
    const double y = kTimelineHeight - 14;
    std::string lines, dots;
    for (size_t i = 0; i < kSeverityClassCount; ++i) {
        out += "<rect x=\"" + Num(x) + "\" y=\"" + Num(y - 10) +
               "\" width=\"13\" height=\"13\" rx=\"2\" fill=\"" + FillOf(i, prefix, use) + "\"/>";
        if (use == ESvgUse::kStandalone) {
            AppendMarks(lines, dots, static_cast<ESeverityClass>(i), {x, y - 10, 13, 13});
        }
        const std::string label = std::string(kReportSeverityNames[i]) + " " + Count(totals[i]);
        out += "<text class=\"legend\" x=\"" + Num(x + 18) + "\" y=\"" + Num(y + 1) + "\">" +
               label + "</text>";
        // Text cannot be measured here, so 7.2 units per character is an estimate: "Fatal 3" has 7
        // characters and moves the next entry by 80.4.
        x += 30 + 7.2 * static_cast<double>(label.size());
    }
    AppendMarkPaths(out, lines, dots);
    out += "<text class=\"legend span\" x=\"" + Num(kPlotRight) + "\" y=\"" + Num(y + 1) +
           "\">one bar: " + BucketSpanText(buckets.bucketSeconds) + "</text>";
}

}  // namespace

std::string TimelineSvg(const CTimelineBuckets& buckets, const CReportClock& clock,
                        const std::string& idPrefix, ESvgUse use) {
    const std::string prefix = idPrefix + "-";
    std::string out = std::string("<svg class=\"timeline\"") +
                      (use == ESvgUse::kStandalone ? " xmlns=\"http://www.w3.org/2000/svg\"" : "") +
                      " viewBox=\"0 0 " + Num(kTimelineWidth) + " " + Num(kTimelineHeight) +
                      "\" width=\"" + Num(kTimelineWidth) + "\" height=\"" + Num(kTimelineHeight) +
                      "\" role=\"img\">";
    out += "<title>" +
           (buckets.counts.empty()
                ? std::string("No events")
                : "Events per " + BucketSpanText(buckets.bucketSeconds) + ", by severity") +
           "</title>";
    // The style travels inside the element, so a standalone drawing has it too. Inline, a style
    // element applies to the whole page, so these class names are shared with the page's own.
    out +=
        "<style>.grid{stroke:#dde1e8;stroke-width:1;fill:none}.axis{stroke:#444b57;"
        "stroke-width:1;fill:none}text{font-family:'DejaVu Sans',Helvetica,Arial,sans-serif;"
        "fill:#2b303a}.scale{font-size:10px;text-anchor:end}.time{font-size:10.5px}"
        ".legend{font-size:11.5px}.span{text-anchor:end;fill:#5b6474}.none{font-size:14px;"
        "text-anchor:middle;fill:#8a909c}</style>";
    if (use == ESvgUse::kInline) {
        out += PatternDefinitions(prefix);
    }
    if (buckets.counts.empty()) {
        out += "<path class=\"axis\" d=\"M" + Num(kPlotLeft) + " " + Num(kPlotBottom + 0.5) + "H" +
               Num(kPlotRight) + "\"/><text class=\"none\" x=\"" +
               Num((kPlotLeft + kPlotRight) / 2) + "\" y=\"" + Num(kPlotBottom / 2 + 8) +
               "\">No events</text></svg>";
        return out;
    }
    // The scale follows whole stacks, not single severities, or the stacks would outgrow the plot.
    uint64_t tallest = 0;
    for (const CSeverityCounts& bucket : buckets.counts) {
        uint64_t total = 0;
        for (const uint64_t count : bucket) {
            total += count;
        }
        tallest = std::max(tallest, total);
    }
    const uint64_t step = ScaleStep(tallest);
    // Rounds up to a whole step, so the top label lies on kPlotTop: 37 with step 10 gives 40 and
    // 3.1 units per event. If all counts are zero the rounding yields 0, and taking at least one
    // step avoids a division by zero.
    const uint64_t top = std::max<uint64_t>(step, (tallest + step - 1) / step * step);
    const double scale = (kPlotBottom - kPlotTop) / static_cast<double>(top);
    AppendScale(out, top, step, scale);
    AppendBars(out, buckets, scale, prefix, use);
    AppendAxis(out, buckets, clock);
    AppendLegend(out, buckets, prefix, use);
    return out + "</svg>";
}
