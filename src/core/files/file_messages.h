#pragma once
// The messages of the file writer. Paths are native and become code page 1252
// text here, once.
#include <string>

#include "core/text/status.h"

// "Error writing file:\n<path>": a file that cannot be created or fully
// written, or a target that can never be written.
CStatus WriteFileError(const std::string& path);
