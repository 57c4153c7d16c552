#pragma once
// The catalogues the benchmarks read: the bundled one (texts, causes and
// remedies), and the same without causes and remedies, as the catalogues
// of stations that give texts alone.
#include <string>

// The bundled catalogue where it lies in the sources.
inline const std::string kBundledCatalog = QUELLON_CATALOG_DIR;

// A copy of the bundled catalogue's class and task files with every cause
// and remedy line left out, made once in a directory of this run's own that
// is removed when the program ends.
const std::string& TextsOnlyCatalog();
