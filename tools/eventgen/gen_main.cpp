// quellon-gen: writes an event file of a chosen size and shape for tests,
// benchmarks and trying the viewer on large or unusual histories.
#include <CLI/CLI.hpp>
#include <array>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "event_generator.h"

namespace {

// Numbers as C reads them: decimal, 0x hex or 0 octal, the whole text.
std::optional<unsigned long long> ParseUnsigned(const std::string& text, unsigned long long max) {
    // std::stoull accepts a sign and would wrap "-1" round to the largest value, so signed text is
    // turned away before it gets there.
    if (text.empty() || text[0] == '-' || text[0] == '+') {
        return std::nullopt;
    }
    try {
        size_t used = 0;
        const unsigned long long value = std::stoull(text, &used, 0);
        // stoull stops quietly at the first character it can't use: "12ab" gives 12 with used at 2
        // of 4, and the length check rejects it. Callers that pass 255 as max can then cast to a
        // byte without loss.
        if (used != text.size() || value > max) {
            return std::nullopt;
        }
        return value;
    } catch (const std::exception&) {
        // stoull throws both when there are no digits and when the number is too large; callers
        // see the same empty result for either.
        return std::nullopt;
    }
}

// Splits at the first three dots and takes all the remaining text as the fourth part. "1.2.3"
// fails for want of a third dot; "1.2.3.4.5" fails because the last part, "4.5", isn't all digits.
std::optional<std::array<uint8_t, 4>> ParseIp(const std::string& text) {
    std::array<uint8_t, 4> ip{};
    size_t start = 0;
    for (size_t i = 0; i < 4; ++i) {
        const size_t dot = i < 3 ? text.find('.', start) : text.size();
        if (dot == std::string::npos) {
            return std::nullopt;
        }
        const std::string part = text.substr(start, dot - start);
        // At most three digits keeps std::stoi from throwing. Parts are read as decimal even with
        // a leading zero, so "010" is 10 here, while ParseUnsigned would read it as octal 8.
        if (part.empty() || part.size() > 3 ||
            part.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        const int value = std::stoi(part);
        if (value > 255) {
            return std::nullopt;
        }
        ip[i] = static_cast<uint8_t>(value);
        start = dot + 1;
    }
    return ip;
}

// --fill: a count of used slots, or a share when written with a decimal point.
bool ApplyFill(const std::string& text, CGeneratorOptions& options) {
    // The decimal point alone picks the meaning: "1" is one used slot, "1.0" is every slot.
    if (text.find('.') != std::string::npos) {
        try {
            size_t used = 0;
            const double share = std::stod(text, &used);
            if (used != text.size() || !(share >= 0.0 && share <= 1.0)) {
                return false;
            }
            // Only the share is recorded; emptySlots keeps whatever it held.
            options.fillFraction = share;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // The slot count is the upper limit, so the subtraction below can't wrap under zero. This
    // relies on --slots having been parsed already.
    const auto count = ParseUnsigned(text, options.slots);
    if (!count) {
        return false;
    }
    // Stored as the complement: 1000 slots with --fill 300 leaves 700 empty.
    options.emptySlots = options.slots - *count;
    return true;
}

// Returns false on any open, write or close failure; the path "-" selects standard output.
bool WriteFile(const std::string& path, const std::string& bytes) {
    if (path == "-") {
        std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing first lets a failure of buffered output show in the stream state that is
        // returned.
        std::cout.flush();
        return static_cast<bool>(std::cout);
    }
    // A failed open needs no check of its own: the stream stays in a failed state, the write does
    // nothing and the final test reports it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing pushes out the last buffered bytes, so the state is tested only afterwards.
    out.close();
    return static_cast<bool>(out);
}

// Parses the command line, converts the text options, checks the whole set, then generates and
// writes. Returns 0 on success, 1 when the output can't be written and 2 for a value refused after
// parsing.
int Run(int argc, char** argv) {
    CLI::App app{
        "Writes an event file of the RZ5 Ethernet CPU (7316) with generated entries.\n"
        "Without --rollover the entries fill slots 1..U, oldest first, and the rest is "
        "empty. With --rollover the newest entries fill slots 1..P, then come the empty "
        "slots, then the oldest entries up to the end of the file.",
        "quellon-gen"};
    CGeneratorOptions options;
    std::string output;
    std::string fill;
    // Number and address options are taken as text so that ParseUnsigned and ParseIp decide which
    // spellings count, hex included.
    std::string fileCode = "0x10";
    std::string ip = "192.168.0.10";
    std::string version = "2";
    size_t gap = 0;
    size_t newest = 0;
    unsigned rolloverCount = 1;
    bool noEmpty = false;

    app.add_option("--slots", options.slots, "Number of record slots after the header")
        ->capture_default_str();
    auto* rollover = app.add_flag("--rollover", options.rollover,
                                  "Write a wrapped ring (rollover count 1 unless given)");
    app.add_option("--rollover-count", rolloverCount,
                   "Header rollover count, 1 to 255 (implies --rollover)")
        ->check(CLI::Range(1u, 255u));
    auto* gapOption =
        app.add_option("--gap", gap,
                       "Number of empty slots: between newest and oldest entries with --rollover, "
                       "at the end otherwise (default: a tenth of the slots)");
    auto* fillOption = app.add_option(
        "--fill", fill, "Used slots, as a count (300) or a share with a decimal point (0.5)");
    auto* noEmptyOption = app.add_flag("--no-empty", noEmpty, "Full file without an empty slot");
    // With the exclusion below, at most one of --gap, --fill and --no-empty gets through, so the
    // order in which they are applied later doesn't matter.
    gapOption->excludes(fillOption, noEmptyOption);
    fillOption->excludes(noEmptyOption);
    app.add_option("--newest", newest,
                   "With --rollover: slots of the newest part (default: a third of the used "
                   "slots)")
        ->needs(rollover);
    app.add_option("--info-every", options.infoEvery,
                   "Every M-th entry carries additional information, alternately characters "
                   "and hex, 1 to 127 bytes; 0 for none")
        ->capture_default_str();
    app.add_option("--odd-every", options.oddEvery,
                   "Every N-th entry is odd as files in the field are, one kind after the "
                   "other: a time no clock shows (month 13, 50000 ticks, ...), control bytes "
                   "in its character information, a priority, message or task no catalogue "
                   "knows, a descriptor at its limits; 0 for none")
        ->capture_default_str();
    app.add_option("--seed", options.seed, "Seed of the content; the same seed gives the same file")
        ->capture_default_str();
    app.add_option("--file-code", fileCode, "Header file code (0x10, 0x11, 0x12, 0x21, 0x22 ...)")
        ->capture_default_str();
    app.add_option("--ip", ip, "Station address in the header, A.B.C.D")->capture_default_str();
    app.add_option("--header-version", version, "Header version byte (the viewer accepts 2)")
        ->capture_default_str();
    app.add_option("--output,-o", output, "File to write, - for standard output")->required();

    // On a parse error or --help this macro prints the message and returns from Run with CLI11's
    // own exit code.
    CLI11_PARSE(app, argc, argv);

    // Returns the exit code, so a caller can report and leave in one statement.
    auto usage = [&app](const std::string& problem) {
        std::cerr << "quellon-gen: " << problem << "\n" << app.help();
        return 2;
    };
    const auto code = ParseUnsigned(fileCode, 255);
    if (!code) {
        return usage("--file-code wants a number from 0 to 255: " + fileCode);
    }
    options.fileCode = static_cast<uint8_t>(*code);
    const auto versionByte = ParseUnsigned(version, 255);
    if (!versionByte) {
        return usage("--header-version wants a number from 0 to 255: " + version);
    }
    options.version = static_cast<uint8_t>(*versionByte);
    const auto address = ParseIp(ip);
    if (!address) {
        return usage("--ip wants an address A.B.C.D: " + ip);
    }
    options.ip = *address;
    options.rolloverCount = static_cast<uint8_t>(rolloverCount);
    // Asks whether the option was given, not for its value, since an explicit 1 equals the default
    // yet must still turn rollover on.
    if (app.count("--rollover-count") > 0) {
        options.rollover = true;
    }
    // True only when --gap was on the command line, which keeps an explicit 0 apart from leaving
    // the option out.
    if (*gapOption) {
        options.emptySlots = gap;
    }
    if (noEmpty) {
        options.emptySlots = 0;
    }
    if (*fillOption && !ApplyFill(fill, options)) {
        return usage("--fill wants a count up to --slots or a share from 0.0 to 1.0: " + fill);
    }
    if (app.count("--newest") > 0) {
        options.newestSlots = newest;
    }
    // Runs after every option has been merged, so it judges the final combination; an empty string
    // means no problem.
    if (const std::string problem = ValidateGeneratorOptions(options); !problem.empty()) {
        return usage(problem);
    }

    CGeneratedLayout layout;
    const std::string bytes = GenerateEventFile(options, &layout);
    if (!WriteFile(output, bytes)) {
        std::cerr << "quellon-gen: cannot write " << output << "\n";
        return 1;
    }
    // With "-" the event bytes themselves go to standard output, and a summary there would end up
    // inside the file.
    if (output != "-") {
        std::cout << output << ": " << layout.slots << " slots, " << layout.entries << " entries ("
                  << layout.entriesWithInfo << " with additional information), "
                  << "slots 1-" << layout.frontSlots << " used, " << layout.emptySlots << " empty";
        if (options.rollover) {
            std::cout << ", oldest entries in the last " << layout.backSlots << " slots";
        }
        std::cout << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        // Out of memory for a large file, or a stream that failed: said, not
        // left to terminate.
        std::cerr << "quellon-gen: " << error.what() << "\n";
        return 1;
    }
}
