/*
 * Formats the write failure's message; the temporary path text lives until StrFormat has returned.
 */
#include "core/files/file_messages.h"

#include "core/text/format.h"
#include "core/text/path_text.h"

CStatus WriteFileError(const std::string& path) {
    return CStatus::Fail(EStatusKind::kWriteFailed,
                         StrFormat("Error writing file:\n%s", PathToText(path).c_str()));
}
