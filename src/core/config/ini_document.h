#pragma once
// One INI file's lines in memory, read and changed by the rules of the Windows
// private-profile functions: section and key names compare without regard to
// case, blanks around a value are not part of it, a value in a pair of
// matching quotes reads without them, values are cut after 258 characters.
// A change touches only the line of its key (or adds the key to its section,
// or the section to the file) and keeps every other line as it was.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/config/ini_line.h"
#include "core/config/ini_name_index.h"

inline constexpr size_t kIniMaxValueLength = 258;
// The value a read gives for a key's raw value: without a pair of quotes
// around it, cut after 258 characters.
std::string_view IniValueOf(std::string_view rawValue);

// The largest INI file that is read. The biggest catalogue file the station's
// codes allow (1,024 texts of 258 characters) is about 270 KB, so 16 MiB leaves
// room for any catalogue and for hand-made ones of 100,000 tasks, while a
// document's memory stays bounded by a small multiple of it.
inline constexpr size_t kIniMaxFileSize = size_t{16} << 20;

// One line of a document as the reader takes it, for a walk over the file:
// a catalogue's check tells its maintainer which lines a lookup never
// reaches, a snapshot finds the keys a section holds.
struct CIniReadLine {
    uint32_t number = 0;    // counted from 1
    std::string_view text;  // without its line end
    CIniLine line;          // its kind, name and raw value
    // The name of the last section line before it; empty before the first.
    std::string_view section;
    // A section line: the first section of its name. A key: the line a
    // lookup of its name in its section finds (the first key of the name in
    // the first section of the name). Any other line: false.
    bool counts = false;
    // For a section or key line that does not count: the line a lookup
    // takes instead (the first section of the name; the key of the name in
    // it), 0 when there is none (a key before any section, or one that only
    // a repeated section holds).
    uint32_t countingLine = 0;
};

// Lookups follow the private-profile rules: the first section of the name,
// the first key of the name within it; they go through an index built when
// the document is parsed. The bytes are held once: lines that are no section
// or key (comments, blank lines, text of other tools) are kept as runs of
// the file's bytes.
class CIniDocument {
  public:
    CIniDocument() = default;
    // A text over kIniMaxFileSize gives the empty document, as a missing file does.
    static CIniDocument Parse(std::string bytes);

    // The raw value as a private-profile read returns it (trimmed, quotes
    // removed, cut after 258 characters); nullopt when section or key is missing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    // The value as an integer: the default when missing or empty, otherwise an
    // optional sign and the leading decimal digits (clamped to 32 bits), so
    // text that is not a number gives 0.
    int FindInt(std::string_view section, std::string_view key, int defaultValue) const;
    // Sets the key's value, adding key or section as needed. A value that would
    // not read back as itself (blanks at its ends, or enclosed in a pair of
    // quotes) is written between double quotes; line breaks in it become blanks.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // The file's bytes, every line ended with CR LF.
    std::string Serialize() const;
    // Every line in file order, for a document as it was read: the lines
    // that Set added to a section are not among them.
    void ForEachReadLine(const std::function<void(const CIniReadLine&)>& visit) const;
    // The keys a lookup in the section finds, in file order, for a document
    // as it was read: those of the first section of the name, each the
    // first of its name there. Only the keys wanted(name) chooses are looked
    // up, so a walk for a few names costs little more than the section's lines.
    template <class Wanted, class Visit>
    void ForEachKeyIn(std::string_view section, const Wanted& wanted, const Visit& visit) const {
        const uint32_t number = FindSection(TrimIniBlanks(section));
        if (number == kNone) {
            return;
        }
        for (uint32_t i = m_sections[number].header + 1;
             i < m_pieces.size() && m_pieces[i].kind != EIniLineKind::kSection; ++i) {
            if (m_pieces[i].kind != EIniLineKind::kKey || m_pieces[i].added) {
                continue;
            }
            const CIniLine line = LineOf(i);
            if (wanted(line.name) && FindKey(number, line.name) == i) {
                visit(line);
            }
        }
    }

  private:
    static constexpr uint32_t kNone = CIniNameIndex::kNone;

    // A section or key line, or a run of other lines with their line ends.
    struct CPiece {
        uint32_t begin = 0;   // in m_text, or the number of a line in m_setLines
        uint32_t length = 0;  // in m_text
        EIniLineKind kind = EIniLineKind::kOther;
        bool setLine = false;  // the text is a line that Set wrote
        bool added = false;    // written among its section's added keys, not in its own place
    };
    // The first section of a name: the only one lookups see.
    struct CSection {
        uint32_t header = 0;
        // The section's last key line in the file (its header without keys):
        // keys added to the section follow it.
        uint32_t lastKey = 0;
        uint32_t added = kNone;  // its entry in m_addedKeys
    };
    // The keys Set added to a section, in the order they are written. They
    // are kept apart and written after the line they follow, so that no
    // piece moves and the index stays valid through every edit.
    struct CAddedKeys {
        uint32_t after = 0;  // the piece they follow
        std::vector<uint32_t> pieces;
    };

    // Parse without the size limit, for text this document made itself.
    static CIniDocument ParseText(std::string bytes);
    std::string_view TextOf(const CPiece& piece) const;
    CIniLine LineOf(uint32_t piece) const { return ClassifyIniLine(TextOf(m_pieces[piece])); }
    uint32_t FindSection(std::string_view name) const;
    uint32_t FindKey(uint32_t section, std::string_view name) const;
    // Makes the section line the first section of its name; gives its number.
    uint32_t AddSection(uint32_t header);
    void IndexKey(uint32_t section, std::string_view name, uint32_t piece);
    // Appends a line of Set's own text and gives its piece; an added line is
    // written among its section's added keys.
    uint32_t AppendLine(std::string text, bool added);
    // Adds the key's line to the section. False when the line does not read
    // as that key (a name beginning with ";" or holding "=").
    bool AddKey(uint32_t section, std::string_view key, std::string text);
    // For a line Set wrote that reads as something else than was meant: the
    // document is read again from its own bytes, so that every lookup sees
    // what the file will say.
    void ReadAgain();
    void AppendPiece(std::string& bytes, const CPiece& piece) const;

    std::string m_text;
    std::vector<std::string> m_setLines;
    std::vector<CPiece> m_pieces;
    std::vector<CSection> m_sections;
    std::vector<CAddedKeys> m_addedKeys;
    CIniNameIndex m_sectionIndex;  // names of sections to numbers in m_sections
    CIniNameIndex m_keyIndex;      // per section number, key names to pieces
};
