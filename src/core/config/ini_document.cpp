// The reading and writing rules of INI files, on the lines held in memory.
#include "core/config/ini_document.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The text to write so that reading it gives the value back.
std::string StoredValue(std::string_view value) {
    std::string text(value);
    // A line break inside the value would end the line early and make the rest a line of its own.
    // Each such character becomes one blank, so CR LF leaves two.
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    // An outer pair of quotes protects blanks at either end, and quotes that belong to the value
    // itself: "x" with its quotes is stored as ""x"". An empty value is stored without quotes.
    if (!text.empty() &&
        (IsIniBlank(text.front()) || IsIniBlank(text.back()) || IsQuotedIniValue(text))) {
        text = '"' + text + '"';
    }
    return text;
}

// Reads an optional sign and the digits right behind it, and stops at the first other character:
// "12ab" gives 12, "-7" gives -7, and text without leading digits gives 0.
int ParseLeadingInt(std::string_view text) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int64_t magnitude = 0;
    // The negative range reaches one further than the positive one, so each sign has its own
    // limit. INT_MIN is widened before it is negated, as its magnitude does not fit an int.
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : INT_MAX;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Clamping at each digit keeps the next multiplication within 64 bits, however many digits
        // follow: "99999999999" ends as INT_MAX.
        if (magnitude > limit) {
            magnitude = limit;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// Each line of a run of lines as a file holds them, without its line end.
template <class Visit>
void ForEachLineOf(std::string_view lines, const Visit& visit) {
    // A line end at the very end of the run opens no further line: "a\n" gives one line, "a\n\nb"
    // gives three, the middle one empty. A last line without a line end is visited too.
    while (!lines.empty()) {
        const size_t end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        visit(line);
    }
}

// Lines as a file holds them, each written again with CR LF.
void AppendWithCrLf(std::string& bytes, std::string_view lines) {
    ForEachLineOf(lines, [&bytes](std::string_view line) {
        bytes += line;
        bytes += "\r\n";
    });
}

}  // namespace

std::string_view IniValueOf(std::string_view rawValue) {
    // The quotes come off before the cut, so they do not count towards the length limit.
    return UnquotedIniValue(rawValue).substr(0, kIniMaxValueLength);
}

CIniDocument CIniDocument::Parse(std::string bytes) {
    // A file past the limit reads as an empty document. ReadAgain calls ParseText directly, so a
    // document that has grown past this limit by edits keeps its content.
    if (bytes.size() > kIniMaxFileSize) {
        return {};
    }
    return ParseText(std::move(bytes));
}

// Splits the text into pieces in file order: one for each section header and key line, and one for
// each unbroken run of other lines. Pieces hold 32-bit offsets into m_text instead of pointers, so
// they stay valid when the document is moved, but the text must not exceed UINT32_MAX bytes.
CIniDocument CIniDocument::ParseText(std::string bytes) {
    CIniDocument document;
    document.m_text = std::move(bytes);
    // Taken after the move, because the views and offsets below must refer to the document's own
    // text.
    const std::string_view text = document.m_text;
    std::vector<CPiece>& pieces = document.m_pieces;
    constexpr size_t kNoRun = std::string_view::npos;
    size_t runBegin = kNoRun;
    const auto endRun = [&](size_t end) {
        if (runBegin != kNoRun) {
            pieces.push_back({static_cast<uint32_t>(runBegin),
                              static_cast<uint32_t>(end - runBegin), EIniLineKind::kOther});
            runBegin = kNoRun;
        }
    };
    // Keys count only in the first section of their section's name.
    uint32_t section = kNone;
    for (size_t pos = 0; pos < text.size();) {
        const size_t newline = text.find('\n', pos);
        const size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
        std::string_view lineText = text.substr(pos, next - pos);
        if (!lineText.empty() && lineText.back() == '\n') {
            lineText.remove_suffix(1);
        }
        if (!lineText.empty() && lineText.back() == '\r') {
            lineText.remove_suffix(1);
        }
        const CIniLine line = ClassifyIniLine(lineText);
        if (line.kind == EIniLineKind::kOther) {
            if (runBegin == kNoRun) {
                runBegin = pos;
            }
            pos = next;
            continue;
        }
        // The run before this line has to be closed first, or its piece would come after this one
        // and the file order would be lost.
        endRun(pos);
        const auto piece = static_cast<uint32_t>(pieces.size());
        pieces.push_back(
            {static_cast<uint32_t>(pos), static_cast<uint32_t>(lineText.size()), line.kind});
        if (line.kind == EIniLineKind::kSection) {
            // A repeated section name sets kNone, so the keys below it are not indexed and lookups
            // do not see them. Their lines still become pieces and are written back.
            section = document.FindSection(line.name) == kNone ? document.AddSection(piece) : kNone;
        } else if (section != kNone) {
            // Moves on with every key line of the section, even one whose name occurred before, so
            // that added keys are written below the last of them.
            document.m_sections[section].lastKey = piece;
            document.IndexKey(section, line.name, piece);
        }
        pos = next;
    }
    endRun(text.size());
    return document;
}

std::string_view CIniDocument::TextOf(const CPiece& piece) const {
    // For a set line begin is an index into m_setLines and length is unused; for other pieces
    // begin and length mark a stretch of m_text.
    if (piece.setLine) {
        return m_setLines[piece.begin];
    }
    return std::string_view(m_text).substr(piece.begin, piece.length);
}

uint32_t CIniDocument::FindSection(std::string_view name) const {
    // Section names share the scope 0, while FindKey uses the section's number as scope, so equal
    // key names in different sections stay apart. The callable turns a stored number back into its
    // name.
    return m_sectionIndex.Find(
        0, name, [this](uint32_t section) { return LineOf(m_sections[section].header).name; });
}

uint32_t CIniDocument::FindKey(uint32_t section, std::string_view name) const {
    return m_keyIndex.Find(section, name, [this](uint32_t piece) { return LineOf(piece).name; });
}

uint32_t CIniDocument::AddSection(uint32_t header) {
    const auto section = static_cast<uint32_t>(m_sections.size());
    // Until a key line follows, the header also stands as the last key line, so the first key
    // added to an empty section is written right below it.
    m_sections.push_back({header, header, kNone});
    // The section is already in m_sections here, since the callable reads it there by number.
    m_sectionIndex.Insert(0, LineOf(header).name, section, [this](uint32_t number) {
        return LineOf(m_sections[number].header).name;
    });
    return section;
}

void CIniDocument::IndexKey(uint32_t section, std::string_view name, uint32_t piece) {
    m_keyIndex.Insert(section, name, piece,
                      [this](uint32_t number) { return LineOf(number).name; });
}

uint32_t CIniDocument::AppendLine(std::string text, bool added) {
    // The kind comes from the finished text and not from the caller's intent, so a line that reads
    // as something else is recorded as such.
    const EIniLineKind kind = ClassifyIniLine(text).kind;
    m_setLines.push_back(std::move(text));
    m_pieces.push_back(
        {static_cast<uint32_t>(m_setLines.size() - 1), 0, kind, /*setLine=*/true, added});
    return static_cast<uint32_t>(m_pieces.size() - 1);
}

bool CIniDocument::AddKey(uint32_t section, std::string_view key, std::string text) {
    const uint32_t piece = AppendLine(std::move(text), /*added=*/true);
    CSection& owner = m_sections[section];
    // The first key added to a section opens a group that remembers which line it follows. The new
    // pieces themselves go to the end of m_pieces, so existing piece numbers in the indexes stay
    // valid; Serialize puts them in their place.
    if (owner.added == kNone) {
        owner.added = static_cast<uint32_t>(m_addedKeys.size());
        m_addedKeys.push_back({owner.lastKey, {}});
    }
    // Every line added before is a key: one that reads as anything else has
    // the document read again, which leaves no added lines.
    m_addedKeys[owner.added].pieces.push_back(piece);
    const CIniLine line = LineOf(piece);
    // A line that reads back as another key or as no key is left out of the index, and false makes
    // Set read the whole document again.
    if (line.kind != EIniLineKind::kKey || !IniNamesEqual(line.name, key)) {
        return false;
    }
    IndexKey(section, line.name, piece);
    return true;
}

// nullopt means that the section or key does not exist, while a key without a value gives an empty
// string. Blanks around both names are ignored.
std::optional<std::string> CIniDocument::Find(std::string_view section,
                                              std::string_view key) const {
    const uint32_t sectionNumber = FindSection(TrimIniBlanks(section));
    if (sectionNumber == kNone) {
        return std::nullopt;
    }
    const uint32_t piece = FindKey(sectionNumber, TrimIniBlanks(key));
    if (piece == kNone) {
        return std::nullopt;
    }
    return std::string(IniValueOf(LineOf(piece).rawValue));
}

int CIniDocument::FindInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = Find(section, key);
    // An empty value gives the default like a missing key, but a value that is no number gives 0.
    if (!value || value->empty()) {
        return defaultValue;
    }
    return ParseLeadingInt(*value);
}

// Replaces the value of the key that lookups find, or adds the key, and its section if need be.
// The new line is then read back: if it does not come out as the key that was meant, the document
// is rebuilt from its written form.
void CIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = TrimIniBlanks(section);
    key = TrimIniBlanks(key);
    const std::string stored = StoredValue(value);
    uint32_t sectionNumber = FindSection(section);
    if (sectionNumber == kNone) {
        // The header is not marked as added, as its place at the end of m_pieces is also its place
        // in the file.
        sectionNumber = AddSection(AppendLine("[" + std::string(section) + "]", /*added=*/false));
    }
    const uint32_t piece = FindKey(sectionNumber, key);
    bool readsAsMeant = true;
    if (piece == kNone) {
        readsAsMeant = AddKey(sectionNumber, key, std::string(key) + "=" + stored);
    } else {
        // The key keeps the spelling the file gives it.
        const std::string name(LineOf(piece).name);
        // The name above is a copy because the line it was read from may be replaced below, before
        // the check compares against it.
        CPiece& line = m_pieces[piece];
        std::string text = name + "=" + stored;
        if (line.setLine) {
            m_setLines[line.begin] = std::move(text);
        } else {
            // m_text is never edited, which keeps the offsets of all other pieces valid. The piece
            // is pointed at the new text but keeps its number, so the key index still leads to it.
            m_setLines.push_back(std::move(text));
            line = {static_cast<uint32_t>(m_setLines.size() - 1), 0, EIniLineKind::kKey,
                    /*setLine=*/true, line.added};
        }
        const CIniLine written = LineOf(piece);
        readsAsMeant = written.kind == EIniLineKind::kKey && IniNamesEqual(written.name, name);
    }
    if (!readsAsMeant) {
        ReadAgain();
    }
}

// Writes the document out and parses the result, so that pieces and indexes match what a reader of
// the file would find. Added lines become ordinary pieces in their final place.
void CIniDocument::ReadAgain() {
    std::string bytes = Serialize();
    // Offsets into a longer text would not fit 32 bits, so the document is then left as it is.
    if (bytes.size() <= UINT32_MAX) {
        *this = ParseText(std::move(bytes));
    }
}

void CIniDocument::AppendPiece(std::string& bytes, const CPiece& piece) const {
    // Only a kOther piece from the parsed text can span several lines and needs its line ends
    // rewritten one by one.
    if (piece.kind == EIniLineKind::kOther && !piece.setLine) {
        AppendWithCrLf(bytes, TextOf(piece));
    } else {
        bytes += TextOf(piece);  // one line, held without its line end
        bytes += "\r\n";
    }
}

std::string CIniDocument::Serialize() const {
    // The added keys of each section, in the order of the lines they follow.
    std::vector<const CAddedKeys*> added;
    added.reserve(m_addedKeys.size());
    for (const CAddedKeys& keys : m_addedKeys) {
        added.push_back(&keys);
    }
    // Groups arise in the order of the Set calls, but the single pass below needs them ascending
    // by the line they follow.
    std::sort(added.begin(), added.end(),
              [](const CAddedKeys* a, const CAddedKeys* b) { return a->after < b->after; });
    std::string bytes;
    bytes.reserve(m_text.size() + m_text.size() / 8 + 64 * m_setLines.size());
    auto next = added.begin();
    for (uint32_t i = 0; i < m_pieces.size(); ++i) {
        // Added pieces are written by the inner loop instead. With [A], x=1 and [B] as pieces 0 to
        // 2, a key added to A is piece 3 and follows piece 1, so the order written is 0, 1, 3, 2.
        if (m_pieces[i].added) {
            continue;
        }
        AppendPiece(bytes, m_pieces[i]);
        for (; next != added.end() && (*next)->after == i; ++next) {
            for (const uint32_t piece : (*next)->pieces) {
                AppendPiece(bytes, m_pieces[piece]);
            }
        }
    }
    return bytes;
}

// Visits the lines with their numbers, counted from 1, and tells whether lookups use each one.
// Keys added by Set are passed over and take no number until the document is read again.
void CIniDocument::ForEachReadLine(const std::function<void(const CIniReadLine&)>& visit) const {
    // Each piece's line, for the lines that count instead: always an earlier one.
    std::vector<uint32_t> lineOfPiece(m_pieces.size(), 0);
    // One object serves all calls and its texts are views into the document, so a visitor must
    // copy what it wants to keep.
    CIniReadLine read;
    uint32_t section = kNone;  // the first section of the current section's name
    bool sectionCounts = false;
    for (uint32_t i = 0; i < m_pieces.size(); ++i) {
        const CPiece& piece = m_pieces[i];
        if (piece.added) {
            continue;
        }
        const std::string_view text = TextOf(piece);
        if (piece.kind == EIniLineKind::kOther) {
            ForEachLineOf(text, [&](std::string_view line) {
                ++read.number;
                read.text = line;
                read.line = ClassifyIniLine(line);
                read.counts = false;
                read.countingLine = 0;
                visit(read);
            });
            continue;
        }
        ++read.number;
        lineOfPiece[i] = read.number;
        read.text = text;
        read.line = ClassifyIniLine(text);
        uint32_t counting = kNone;
        if (piece.kind == EIniLineKind::kSection) {
            section = FindSection(read.line.name);
            // A repeated header finds the first section of its name, whose header is another
            // piece, so neither it nor its keys count.
            sectionCounts = section != kNone && m_sections[section].header == i;
            read.section = read.line.name;
            read.counts = sectionCounts;
            counting = section == kNone ? kNone : m_sections[section].header;
        } else {
            // The search runs in the first section of the name. A key that occurs only in a
            // repeated section is not found there, so it does not count and has no counting line.
            counting = section == kNone ? kNone : FindKey(section, read.line.name);
            read.counts = sectionCounts && counting == i;
        }
        read.countingLine = read.counts || counting == kNone ? 0 : lineOfPiece[counting];
        visit(read);
    }
}
