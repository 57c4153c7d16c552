/*
 * Turns a native path, taken as UTF-8, into CP1252 text.
 */
#include "common/path_text.h"

#include "config/cp1252.h"

std::string PathToText(const std::string& nativePath) {
    return Utf8ToCp1252(nativePath);
}
