#include "gui/view/severity_colours.h"

#include <algorithm>
#include <cmath>

namespace {

// The hues, in degrees: Fatal magenta, Error red, Warn amber; far enough
// apart to be told from each other at a glance in either palette.
constexpr std::array<float, 3> kHues = {300.0f, 0.0f, 36.0f};
constexpr double kLeastContrast = 4.5;

QColor Mix(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                            static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                            static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

double Luminance(const QColor& colour) {
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

bool IsDark(const QPalette& palette) {
    return Luminance(palette.color(QPalette::Base)) < 0.2;
}

// The hue at the lightness that starts the search, moved away from the
// backgrounds until it reads on all of them.
QColor ReadableHue(float hue, bool dark, const std::array<QColor, 2>& backgrounds) {
    float lightness = dark ? 0.68f : 0.40f;
    const float step = dark ? 0.02f : -0.02f;
    QColor colour;
    for (int i = 0; i < 40; ++i) {
        colour = QColor::fromHslF(hue / 360.0f, 0.9f, std::clamp(lightness, 0.0f, 1.0f));
        bool readable = true;
        for (const QColor& background : backgrounds) {
            readable = readable && ContrastRatio(colour, background) >= kLeastContrast;
        }
        if (readable) {
            break;
        }
        lightness += step;
    }
    return colour;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor NewRowBackground(const QPalette& palette) {
    return Mix(palette.color(QPalette::Base), palette.color(QPalette::Highlight), 0.3);
}

CSeverityColours SeverityColoursFor(const QPalette& palette) {
    const bool dark = IsDark(palette);
    const std::array<QColor, 2> backgrounds = {palette.color(QPalette::Base),
                                               NewRowBackground(palette)};
    CSeverityColours colours;
    for (size_t i = 0; i < kHues.size(); ++i) {
        colours.text[i] = ReadableHue(kHues[i], dark, backgrounds);
        colours.fill[i] = colours.text[i];
    }
    colours.text[kSeverityOther] = palette.color(QPalette::Text);
    // The other events in a quiet tone between text and base.
    colours.fill[kSeverityOther] =
        Mix(palette.color(QPalette::Text), palette.color(QPalette::Base), 0.55);
    // Found text as browsers mark it: dark text on amber, on either base.
    colours.matchFill = QColor(0xFF, 0xD5, 0x4F);
    colours.matchText = QColor(0x1A, 0x1A, 0x1A);
    return colours;
}
