#pragma once
// The files of the event text catalogue as they lie along its search path,
// for a front end that tells its user when they are missing or too large to
// be read: the texts fall back to "msg not defined" and the task list to its
// last entry without a word otherwise.
#include <string>
#include <vector>

#include "core/config/search_path.h"

// "ClassId.ini", then "Class0.ini" to "Class3.ini".
std::vector<std::string> CatalogFileNames();

// The names of CatalogFileNames that no directory of the path holds as a file.
std::vector<std::string> MissingCatalogFiles(const CSearchPath& files);

// The paths of the catalogue files the path finds that are larger than an
// INI file may be (kIniMaxFileSize): they are read as if they were missing.
std::vector<std::string> OversizedCatalogFiles(const CSearchPath& files);
