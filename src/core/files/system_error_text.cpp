#include "core/files/system_error_text.h"

#include <cstring>

#if !defined(_WIN32)
#include <locale.h>
#endif

std::string SystemErrorText(int error) {
#if defined(_WIN32)
    // The C runtime's texts are English and never follow the user's language.
    return std::strerror(error);
#else
    // The C locale's texts are the untranslated ones; the locale object is
    // made once and kept, as strerror_l needs it for as long as its text.
    static const locale_t kUntranslated = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (kUntranslated == static_cast<locale_t>(0)) {
        return std::strerror(error);
    }
    return ::strerror_l(error, kUntranslated);
#endif
}
