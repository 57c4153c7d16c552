/*
 * Builds failed statuses, each pairing a kind that code can test with a message text to show.
 */
#include "core/view/view_messages.h"

#include "core/text/format.h"
#include "core/text/path_text.h"

CStatus NoDataForExport() {
    return CStatus::Fail(EStatusKind::kNoData, "No data for export loaded");
}

CStatus OutputOverwritesEventFile(const std::string& path) {
    return CStatus::Fail(
        EStatusKind::kOverwritesInput,
        StrFormat("The output would overwrite the event file:\n%s", PathToText(path).c_str()));
}
