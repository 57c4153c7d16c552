#pragma once
// Local paths are native (UTF-8 on Linux); the texts they appear in (titles,
// info lines, messages) are code page 1252.
#include <string>

std::string PathToText(const std::string& nativePath);
