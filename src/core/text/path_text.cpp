/*
 * Makes paths displayable; characters code page 1252 lacks become '?'.
 */
#include "core/text/path_text.h"

#include "core/text/cp1252.h"

std::string PathToText(const std::string& nativePath) {
    return Utf8ToCp1252(nativePath);
}
