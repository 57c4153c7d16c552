#pragma once
// Local paths are UTF-8 on every system (see core/files/native_path.h); the texts they appear in
// (titles, info lines, messages) are code page 1252.
#include <string>

std::string PathToText(const std::string& nativePath);
