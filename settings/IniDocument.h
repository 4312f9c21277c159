#pragma once
// A settings file kept as its own lines, so that a rewrite changes only the
// values it writes: sections, keys, comments and unknown keys stay in place.
// Text is UTF-8; section and key names match without regard to ASCII case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniDocument {
public:
    TIniDocument() = default;

    // Reads the text of a file; a UTF-8 byte-order mark is dropped, lines end at CR LF, CR or LF.
    static TIniDocument Parse(std::string_view text);
    // The whole document, every line ended by the line break the source used (CR LF when new).
    std::string Text() const;

    // The value with its surrounding blanks and tabs removed; nullopt when the key is missing.
    std::optional<std::string> FindValue(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // A missing key or a value that is not a decimal 32-bit integer gives the default.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
    // Read as an integer, true when not zero; a missing or malformed value gives the default.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Replaces the value in place, else adds the key at the end of its section, else adds the
    // section at the end. Line breaks inside the value are dropped so it stays one line.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    // Written as "1" or "0".
    void WriteBool(std::string_view section, std::string_view key, bool value);

private:
    struct TLine {
        std::string Raw;      // the line as it stands in the file, without its line break
        std::string Section;  // section the line belongs to ("" before the first header)
        bool IsHeader = false;
        bool IsKey = false;
        std::string Key;  // trimmed name, for key lines
    };

    std::optional<std::size_t> FindKeyLine(std::string_view section, std::string_view key) const;
    std::optional<std::size_t> FindSectionEnd(std::string_view section) const;

    std::vector<TLine> FLines;
    std::string FLineBreak = "\r\n";
};
