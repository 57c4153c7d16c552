#pragma once
// The messages of the file writer, and the reasons it gives for refusing a
// target. Paths are native and become code page 1252 text here, once.
#include <string>

#include "core/text/status.h"

// "Error writing file:\n<path>": a file that cannot be created or fully
// written, or a target that can never be written. The reason, where known,
// is the failure's diagnosis.
CStatus WriteFileError(const std::string& path, const std::string& reason = {});

// The writer's own reasons for a target it never writes.
inline constexpr const char* kReasonDirectory = "it is a directory";
inline constexpr const char* kReasonBlockDevice = "it is a block device";
inline constexpr const char* kReasonNotAFile = "it is neither a file nor a pipe nor a device";
inline constexpr const char* kReasonChanged = "it was replaced while it was being opened";
// The link another user planted in a shared folder (see write_target.h):
// the target itself, or a link on the way to it.
std::string ForeignLinkReason(const std::string& link, bool isTheTarget);
