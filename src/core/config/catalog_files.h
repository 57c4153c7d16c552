#pragma once
// The files of the event text catalogue as they lie along its search path,
// for a front end that tells its user when they are missing: the texts fall
// back to "msg not defined" and the task list to its last entry without a
// word otherwise.
#include <string>
#include <vector>

#include "core/config/search_path.h"

// "ClassId.ini", then "Class0.ini" to "Class3.ini".
std::vector<std::string> CatalogFileNames();

// The names of CatalogFileNames that no directory of the path holds as a file.
std::vector<std::string> MissingCatalogFiles(const CSearchPath& files);
