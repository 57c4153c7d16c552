#pragma once
// Whether two paths lead to one file: the same device and file number, so a
// symbolic link, a hard link or another spelling of the path counts as the
// same file. Writing an export over the event file it is made from would
// destroy the station's history.
#include <string>

// False when either path does not exist or cannot be examined.
bool IsSameFile(const std::string& first, const std::string& second);
