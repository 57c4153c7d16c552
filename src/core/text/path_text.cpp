#include "core/text/path_text.h"

#include "core/text/cp1252.h"

std::string PathToText(const std::string& nativePath) {
#if defined(_WIN32)
    return nativePath;  // the ANSI code page already
#else
    return Utf8ToCp1252(nativePath);
#endif
}
