/*
 * Tests the stored form of a password: hexadecimal pairs between commas, first the key length in
 * bits, then the key bytes, then the password bytes XORed with the key in turn. The Password tests
 * run EncodePassword and DecodePassword against each other and against fixed forms. The
 * DiagSettingData tests then check how a settings object keeps the plain and the stored form in
 * step and when it falls back to its default password. The last test reads such a default from a
 * deployment file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/session/diag_setting_data.h"
#include "temp_dir.h"

namespace {

// Empty tokens are kept, so "08,,41" gives three. After the last comma, npos minus start is still
// at least the length of the rest, so substr takes all of it.
std::vector<std::string> Split(const std::string& stored) {
    std::vector<std::string> tokens;
    size_t start = 0;
    for (;;) {
        const size_t comma = stored.find(',', start);
        tokens.push_back(stored.substr(start, comma - start));
        if (comma == std::string::npos) {
            return tokens;
        }
        start = comma + 1;
    }
}

// The comparison with the upper-case spelling is what rejects "0f", which passes both digit
// checks.
bool IsUpperHexPair(const std::string& token) {
    return token.size() == 2 && std::isxdigit(static_cast<unsigned char>(token[0])) &&
           std::isxdigit(static_cast<unsigned char>(token[1])) &&
           token == std::string{static_cast<char>(std::toupper(token[0])),
                                static_cast<char>(std::toupper(token[1]))};
}

std::string ToLower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The explicit length 6 keeps the text from ending at its leading zero byte.
const std::string kPlains[] = {
    "", "a", "seven77", std::string("\0\xFF,\x80 ;", 6), std::string(200, 'p'),
};

TEST(Password, EncodingsDecodeBack) {
    std::set<size_t> keyLengths;
    for (const std::string& plain : kPlains) {
        for (int draw = 0; draw < 50; ++draw) {
            const std::string stored = EncodePassword(plain, false);
            const std::vector<std::string> tokens = Split(stored);
            const std::string& first = tokens.front();
            ASSERT_TRUE(first == "08" || first == "10" || first == "18" || first == "20") << stored;
            // For example "18" is 24 bits, so three key bytes.
            const size_t keyLength = std::stoul(first, nullptr, 16) / 8;
            keyLengths.insert(keyLength);
            EXPECT_EQ(tokens.size(), 1 + keyLength + plain.size()) << stored;
            // Two characters and a comma for each token, less the comma after the last: "a" under
            // a one-byte key has 3 tokens and 8 characters.
            EXPECT_EQ(stored.size(), 3 * (1 + keyLength + plain.size()) - 1) << stored;
            for (const std::string& token : tokens) {
                ASSERT_TRUE(IsUpperHexPair(token)) << stored;
            }
            EXPECT_EQ(DecodePassword(stored), plain) << stored;
            EXPECT_EQ(DecodePassword(ToLower(stored)), plain) << stored;
        }
    }
    // Each key length must turn up at least once in the 250 draws.
    EXPECT_EQ(keyLengths, (std::set<size_t>{1, 2, 3, 4}));
}

TEST(Password, FreshKeysGiveDifferentForms) {
    std::set<std::string> forms;
    for (int draw = 0; draw < 20; ++draw) {
        forms.insert(EncodePassword("seven77", false));
    }
    // Draws may coincide, so the test does not ask for 20 different forms.
    EXPECT_GT(forms.size(), 10u);
}

TEST(Password, Decode) {
    struct CCase {
        const char* stored;
        // nullopt means a malformed form; an empty string is a valid, empty password.
        std::optional<std::string> plain;
    };
    const CCase cases[] = {
        {"08,41,20", "a"},             // 0x20 XOR 0x41
        {"10,41,42,20,20,20", "aba"},  // key bytes in turn
        {"08,,41,,,20", "a"},          // doubled commas
        {",08,41,20,", "a"},           // commas at the ends
        {"0F,41,20", "a"},             // the low three bits are not part of the length
        {"08,41,zz", "A"},             // not hexadecimal: worth 0
        {"08,41,abc", "A"},            // not two characters: worth 0
        {"08,41", ""},                 // a key but no password bytes
        {"20,01,02,03,04", ""},
        {"", std::nullopt},
        {",,,", std::nullopt},
        {"00,41,20", std::nullopt},  // key length 0
        {"07,41,20", std::nullopt},
        {"zz,41,20", std::nullopt},
        {"28,01,02,03,04,05,06", std::nullopt},  // key length 5
        {"F8,01,02", std::nullopt},              // key length 31
        {"20,01,02,03", std::nullopt},           // four key bytes announced, three given
        {"10", std::nullopt},
    };
    for (const CCase& c : cases) {
        EXPECT_EQ(DecodePassword(c.stored), c.plain) << c.stored;
    }
}

class DiagSettingData : public ::testing::Test {
  protected:
    // Must stay declared before m_data, which is constructed from it: members are initialized in
    // order of declaration.
    const std::string m_default = std::string(7, 'D');
    CDiagSettingData m_data{m_default};
};

TEST_F(DiagSettingData, InitialValues) {
    EXPECT_EQ(m_data.GetSepCsv(), ";");
    EXPECT_EQ(m_data.GetSepAscii(), "|");
    EXPECT_EQ(m_data.GetPassword(), "");
    // The default does not show until a setter has to fall back on it.
    EXPECT_EQ(m_data.GetScrambledPassword(), "");
}

TEST_F(DiagSettingData, SetPassword) {
    m_data.SetPassword("plain-text");
    EXPECT_EQ(m_data.GetPassword(), "plain-text");
    EXPECT_EQ(DecodePassword(m_data.GetScrambledPassword()), "plain-text");
    m_data.SetPassword("");
    EXPECT_EQ(m_data.GetPassword(), m_default);
    EXPECT_EQ(DecodePassword(m_data.GetScrambledPassword()), m_default);
}

TEST_F(DiagSettingData, SetScrambledPasswordKeepsAGoodForm) {
    // The doubled comma would be lost in a new encoding, so finding it again proves that the text
    // was kept as given.
    const std::string stored = "10,,41,42,20,20,20";
    m_data.SetScrambledPassword(stored);
    EXPECT_EQ(m_data.GetScrambledPassword(), stored);
    EXPECT_EQ(m_data.GetPassword(), "aba");
    // A key without password bytes is the empty password, not the default.
    m_data.SetScrambledPassword("08,41");
    EXPECT_EQ(m_data.GetPassword(), "");
    EXPECT_EQ(m_data.GetScrambledPassword(), "08,41");
}

TEST_F(DiagSettingData, EmptyOrMalformedFormMeansTheDefaultPassword) {
    for (const char* stored : {"", "00,41,20", "28,01,02,03,04,05,06", "20,01,02,03", ",,"}) {
        m_data.SetScrambledPassword(stored);
        EXPECT_EQ(m_data.GetPassword(), m_default) << stored;
        // The bad form is replaced by an encoding of the default, not kept beside it.
        EXPECT_NE(m_data.GetScrambledPassword(), stored);
        EXPECT_EQ(DecodePassword(m_data.GetScrambledPassword()), m_default) << stored;
    }
}

TEST(DeploymentDefaultPassword, ReadFromTheDeploymentFile) {
    CTempDir dir;
    // Without a deployment file the result is empty, not an error.
    EXPECT_EQ(ReadDeploymentDefaultPassword(dir.Str()), "");
    WriteBytes(dir.File("deployment.ini"), "[FTP]\r\nDefaultPassword = abc1234 \r\n");
    EXPECT_EQ(ReadDeploymentDefaultPassword(dir.Str()), "abc1234");
}

}  // namespace
