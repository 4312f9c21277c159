/*
 * Keeps an INI file as its list of lines, so that comments, blank lines and unknown text survive a
 * read, a change and a write. Parse marks each line as header, key or neither and notes its
 * section; the lookups use those marks, while values are cut from the raw line when asked for.
 * Typed reads and writes all pass through FindValue and WriteString. Text joins the lines again
 * with one kind of line break.
 */
#include "IniDocument.h"

#include "IniValues.h"
#include "TextCodec.h"

namespace {

bool IsComment(std::string_view trimmed)
{
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

std::string_view DetectLineBreak(std::string_view text)
{
    const auto at = text.find_first_of("\r\n");
    if (at == std::string_view::npos)
        return "\r\n";
    if (text[at] == '\n')
        return "\n";
    // A CR followed by LF is one break; a CR alone, even as the last character, is a break of its
    // own.
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

std::string SingleLine(std::string_view value)
{
    std::string line;
    for (char c : value)
        if (c != '\r' && c != '\n')
            line += c;
    return line;
}

}  // namespace

TIniDocument TIniDocument::Parse(std::string_view text)
{
    if (text.starts_with(kUtf8ByteOrderMark))
        text.remove_prefix(kUtf8ByteOrderMark.size());

    TIniDocument document;
    document.FLineBreak = DetectLineBreak(text);
    std::string section;
    for (std::string& raw : SplitTextLines(text)) {
        TLine line;
        const std::string_view trimmed = TrimBlanks(raw);
        if (trimmed.starts_with('[')) {
            // The length is the bracket's position less the opening one: "[Main]" has it at 5,
            // giving 4 characters. Without a closing bracket the length is huge and substr stops
            // at the end of the line.
            const std::string_view name = trimmed.substr(1, trimmed.find(']') - 1);
            section = std::string(TrimBlanks(name));
            line.IsHeader = true;
        } else if (!IsComment(trimmed) && trimmed.find('=') != std::string_view::npos) {
            line.IsKey = true;
            line.Key = std::string(TrimBlanks(trimmed.substr(0, trimmed.find('='))));
        }
        // The trimmed view points into raw, so the line moves only after the key has been copied
        // out.
        line.Raw = std::move(raw);
        line.Section = section;
        document.FLines.push_back(std::move(line));
    }
    return document;
}

std::string TIniDocument::Text() const
{
    std::string text;
    // The first break found in the file is used for every line, the last one included, so mixed
    // breaks become uniform.
    for (const TLine& line : FLines)
        text += line.Raw + FLineBreak;
    return text;
}

std::optional<std::size_t> TIniDocument::FindKeyLine(std::string_view section, std::string_view key) const
{
    // The first of duplicate keys wins. Reads and writes both search here, so a written value is
    // the one read back.
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].IsKey && SameAsciiText(FLines[i].Section, section) && SameAsciiText(FLines[i].Key, key))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> TIniDocument::FindSectionEnd(std::string_view section) const
{
    std::size_t i = 0;
    while (i < FLines.size() && !(FLines[i].IsHeader && SameAsciiText(FLines[i].Section, section)))
        ++i;
    if (i == FLines.size())
        return std::nullopt;
    // New keys go after the last non-blank line, so the blank lines before the next header stay there.
    std::size_t end = ++i;
    // With a header at 0, a key at 1, a blank at 2 and the next header at 3, the result is 2. A
    // section without keys gives the place right below its header.
    for (; i < FLines.size() && !FLines[i].IsHeader; ++i)
        if (!TrimBlanks(FLines[i].Raw).empty())
            end = i + 1;
    return end;
}

std::optional<std::string> TIniDocument::FindValue(std::string_view section, std::string_view key) const
{
    const auto index = FindKeyLine(section, key);
    if (!index)
        return std::nullopt;
    const std::string& raw = FLines[*index].Raw;
    return std::string(TrimBlanks(std::string_view(raw).substr(raw.find('=') + 1)));
}

std::string TIniDocument::ReadString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const
{
    const auto value = FindValue(section, key);
    return value ? *value : std::string(defaultValue);
}

std::int32_t TIniDocument::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const
{
    const auto value = FindValue(section, key);
    // A missing key and a value that is not an integer both fall back to the default.
    const auto number = value ? ParseInteger(*value) : std::nullopt;
    return number.value_or(defaultValue);
}

bool TIniDocument::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniDocument::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break inside the value would split it into two lines at the next Parse.
    const std::string text = SingleLine(value);
    if (const auto index = FindKeyLine(section, key)) {
        std::string& raw = FLines[*index].Raw;
        // The key's spelling and indent stay, but blanks after the sign go: "Size = 5" set to 7
        // becomes "Size =7".
        raw.erase(raw.find('=') + 1);
        raw += text;
        return;
    }
    TLine line{std::string(key) + "=" + text, std::string(section), false, true, std::string(key)};
    if (const auto end = FindSectionEnd(section)) {
        FLines.insert(FLines.begin() + std::ptrdiff_t(*end), std::move(line));
        return;
    }
    // The separating blank line is added only when the last line is not blank already, and it
    // belongs to the section before it.
    if (!FLines.empty() && !TrimBlanks(FLines.back().Raw).empty())
        FLines.push_back(TLine{"", FLines.back().Section, false, false, {}});
    FLines.push_back(TLine{"[" + std::string(section) + "]", std::string(section), true, false, {}});
    FLines.push_back(std::move(line));
}

void TIniDocument::WriteInteger(std::string_view section, std::string_view key, std::int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniDocument::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}
