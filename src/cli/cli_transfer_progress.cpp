#include "cli/cli_transfer_progress.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <iostream>

#include "core/text/cp1252.h"

namespace {

// Often enough to see it move, seldom enough to cost nothing.
constexpr auto kRedrawStep = std::chrono::milliseconds(200);
// A rate over less than this says more about the first block than the line.
constexpr auto kShortestRateSpan = std::chrono::milliseconds(500);

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
    return ::_isatty(::_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

}  // namespace

std::string ByteCountText(int64_t bytes) {
    char text[32];
    if (bytes < 1024) {
        std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
    } else if (bytes < 1024 * 1024) {
        std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024.0);
    } else {
        std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / 1048576.0);
    }
    return text;
}

CTerminalProgress::CTerminalProgress() : m_shown(StandardErrorIsTerminal()) {}

CTerminalProgress::~CTerminalProgress() {
    EndLine();
}

void CTerminalProgress::SetAccessText(const std::string& text) {
    if (!m_shown) {
        return;
    }
    EndLine();
    std::cerr << Cp1252ToUtf8(text) << std::endl;
    m_stepStart = Clock::now();
}

void CTerminalProgress::OnData(int64_t received, int64_t expected) {
    if (!m_shown) {
        return;
    }
    m_received = received;
    m_expected = expected;
    const Clock::time_point now = Clock::now();
    m_dataAt = now;
    if (m_lineLength == 0 || now - m_drawn >= kRedrawStep) {
        Draw(now);
    }
}

void CTerminalProgress::Draw(Clock::time_point now) {
    std::string line = "  " + ByteCountText(m_received);
    if (m_expected >= 0) {
        line += " of " + ByteCountText(m_expected);
    }
    // Up to the last block: the wait for the station's final word is no part of it.
    const Clock::duration span = m_dataAt - m_stepStart;
    const double seconds = std::chrono::duration<double>(span).count();
    if (span >= kShortestRateSpan) {
        line += ", " +
                ByteCountText(static_cast<int64_t>(static_cast<double>(m_received) / seconds)) +
                "/s";
    }
    // The new line covers all of the old one: no terminal control but "\r".
    const size_t length = line.size();
    if (length < m_lineLength) {
        line.append(m_lineLength - length, ' ');
    }
    std::cerr << '\r' << line << std::flush;
    m_lineLength = length;
    m_drawn = now;
}

void CTerminalProgress::EndLine() {
    if (m_lineLength == 0) {
        return;
    }
    Draw(Clock::now());
    std::cerr << std::endl;
    m_lineLength = 0;
}
