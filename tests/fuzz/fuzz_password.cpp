// The stored form of the password on arbitrary text: decoding never fails
// badly, and every password survives encoding and decoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/session/diag_setting_data.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    DecodePassword(text);

    const std::optional<std::string> decoded = DecodePassword(EncodePassword(text, false));
    Check(decoded.has_value() && *decoded == text);

    // Whatever the settings file holds, the stored form in use decodes to the
    // password in use.
    CDiagSettingData settings(std::string(7, '*'));
    settings.SetScrambledPassword(text);
    Check(DecodePassword(settings.GetScrambledPassword()) == settings.GetPassword());
    return 0;
}
