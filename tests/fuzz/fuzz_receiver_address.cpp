// --forward on arbitrary text: an address that reads keeps the text as the
// receiver's name and has a host of printable characters, a port where one
// is needed, a topic prefix without wildcards; a text that holds a user or a
// password is refused without a byte of it in the message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/forward/receiver_address.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CResult<CReceiverAddress> address = ParseReceiverAddress(text);
    const size_t scheme = text.find("://");
    const std::string_view authority =
        scheme == std::string_view::npos
            ? std::string_view()
            : text.substr(scheme + 3, text.find('/', scheme + 3) - (scheme + 3));
    if (!address) {
        Check(address.Kind() == EStatusKind::kUsage);
        // Nothing of what may be a secret reaches the screen: a text with
        // an '@' is never repeated (short ones may stand in the message by chance).
        if (text.find('@') != std::string_view::npos && text.size() >= 8) {
            Check(address.Message().text.find(text) == std::string::npos);
        }
        return 0;
    }
    Check(address->text == text);
    Check(authority.find('@') == std::string_view::npos);
    if (address->kind == EReceiverKind::kJournal) {
        Check(text == "journal");
        return 0;
    }
    Check(!address->host.empty());
    for (const char c : address->host) {
        Check(c > ' ' && c < 0x7F && c != '/' && c != '@');
    }
    Check(address->port != 0);
    if (address->kind == EReceiverKind::kMqtt || address->kind == EReceiverKind::kMqtts) {
        Check(!address->prefix.empty() && address->prefix.front() != '/' &&
              address->prefix.back() != '/');
        Check(address->prefix.find_first_of("+#") == std::string::npos);
    } else {
        Check(address->prefix.empty());
    }
    return 0;
}
