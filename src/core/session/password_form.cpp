// The stored form of the FTP password. It only keeps the password from being
// read at a glance in the settings file; the key is stored beside it.
#include <ctime>
#include <mutex>
#include <random>
#include <string_view>
#include <vector>

#include "core/config/ini_file.h"
#include "core/session/diag_setting_data.h"
#include "core/text/hex_digits.h"

namespace {

constexpr size_t kMaxKeyLength = 4;

std::mutex g_generatorMutex;
std::mt19937 g_generator;

void AppendHexByte(std::string& out, unsigned value) {
    out += kHexDigits[(value >> 4) & 0xF];
    out += kHexDigits[value & 0xF];
    out += ',';
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Two hexadecimal digits of either case; any other token, also two
// characters that are not both hexadecimal digits, is worth 0.
unsigned TokenValue(std::string_view token) {
    if (token.size() != 2) {
        return 0;
    }
    const int high = HexDigitValue(token[0]);
    const int low = HexDigitValue(token[1]);
    return high < 0 || low < 0 ? 0 : static_cast<unsigned>(high * 16 + low);
}

// Tokens between commas; a run of commas is one separator.
std::vector<std::string_view> SplitTokens(std::string_view stored) {
    std::vector<std::string_view> tokens;
    while (!stored.empty()) {
        const size_t comma = stored.find(',');
        if (comma != 0) {
            tokens.push_back(stored.substr(0, comma));
        }
        stored.remove_prefix(comma == std::string_view::npos ? stored.size() : comma + 1);
    }
    return tokens;
}

}  // namespace

std::string EncodePassword(const std::string& plain, bool seed) {
    std::lock_guard<std::mutex> lock(g_generatorMutex);
    if (seed) {
        // The time alone would give the same key to two encodings within one
        // second; the system's random source tells them apart.
        std::random_device device;
        g_generator.seed(static_cast<std::mt19937::result_type>(std::time(nullptr)) ^ device());
    }
    size_t keyLength = (g_generator() & 0xFFu) % 5u;
    if (keyLength == 0) {
        keyLength = 1;
    }
    std::vector<unsigned> key(keyLength);
    std::string stored;
    stored.reserve(3 * (1 + keyLength + plain.size()));
    AppendHexByte(stored, static_cast<unsigned>(keyLength * 8));
    for (unsigned& keyByte : key) {
        keyByte = g_generator() & 0xFFu;
        AppendHexByte(stored, keyByte);
    }
    for (size_t i = 0; i < plain.size(); ++i) {
        AppendHexByte(stored, key[i % keyLength] ^ static_cast<unsigned char>(plain[i]));
    }
    stored.pop_back();  // the trailing comma
    return stored;
}

std::optional<std::string> DecodePassword(const std::string& stored) {
    const std::vector<std::string_view> tokens = SplitTokens(stored);
    if (tokens.empty()) {
        return std::nullopt;
    }
    const size_t keyLength = TokenValue(tokens[0]) >> 3;
    if (keyLength == 0 || keyLength > kMaxKeyLength || tokens.size() < 1 + keyLength) {
        return std::nullopt;
    }
    std::string plain;
    plain.reserve(tokens.size() - 1 - keyLength);
    for (size_t i = 0; i + 1 + keyLength < tokens.size(); ++i) {
        const unsigned keyByte = TokenValue(tokens[1 + i % keyLength]);
        plain += static_cast<char>(TokenValue(tokens[1 + keyLength + i]) ^ keyByte);
    }
    return plain;
}

std::string ReadDeploymentDefaultPassword(const std::string& directory) {
    return CIniFile(directory, "deployment.ini").ReadString("FTP", "DefaultPassword", "");
}
