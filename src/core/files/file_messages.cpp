#include "core/files/file_messages.h"

#include "core/text/format.h"
#include "core/text/path_text.h"

namespace {

// A link's name comes from whoever made the link: its control characters
// are shown, never sent to a terminal as they are.
std::string VisibleText(const std::string& text) {
    std::string visible;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            visible += StrFormat("\\x%02x", byte);
        } else {
            visible += c;
        }
    }
    return visible;
}

}  // namespace

CStatus WriteFileError(const std::string& path, const std::string& reason) {
    return CStatus::Fail(EStatusKind::kWriteFailed,
                         StrFormat("Error writing file:\n%s", PathToText(path).c_str()))
        .WithDiagnosis(reason);
}

std::string ForeignLinkReason(const std::string& link, bool isTheTarget) {
    if (isTheTarget) {
        return "it is a link of another user in a shared folder";
    }
    return "it leads through " + PathToText(VisibleText(link)) +
           ", a link of another user in a shared folder";
}
