/*
 * Parses JSON text into a TJsonValue tree by recursive descent. ParseJson sets a reader on the
 * text, ReadValue picks the branch by the first character, and arrays and objects call it again
 * for their parts. The methods share one cursor, FAt; a false from a Read method passes straight
 * up and ends in nullopt.
 */
#include "JsonValue.h"

#include <cstdlib>
#include <stdexcept>

namespace {

class TJsonReader {
public:
    explicit TJsonReader(const std::string& text) : FText(text) {}

    // Trailing space is skipped before the end is compared: for "1 2" the cursor stops at 2, the
    // length is 3, and the text is refused.
    bool ReadDocument(TJsonValue& value) { return ReadValue(value) && (SkipSpace(), FAt == FText.size()); }

private:
    void SkipSpace()
    {
        while (FAt < FText.size() &&
               (FText[FAt] == ' ' || FText[FAt] == '\t' || FText[FAt] == '\n' || FText[FAt] == '\r'))
            ++FAt;
    }

    bool Take(char c)
    {
        SkipSpace();
        if (FAt < FText.size() && FText[FAt] == c) {
            ++FAt;
            return true;
        }
        return false;
    }

    // Needs FAt within the text, as compare throws beyond its end. What follows the word is not
    // looked at: in "nullx" the x is refused by the next Take or by the end check.
    bool TakeWord(const std::string& word)
    {
        if (FText.compare(FAt, word.size(), word) != 0)
            return false;
        FAt += word.size();
        return true;
    }

    // value must arrive freshly made, as the callers here see to: null leaves its kind untouched
    // and strings are appended to. After a failure cursor and value stay half-way, so the reader
    // is not used again.
    bool ReadValue(TJsonValue& value)
    {
        SkipSpace();
        if (FAt >= FText.size())
            return false;
        const char c = FText[FAt];
        if (c == '{')
            return ReadObject(value);
        if (c == '[')
            return ReadArray(value);
        if (c == '"') {
            value.Kind = TJsonValue::TKind::String;
            return ReadString(value.String);
        }
        if (TakeWord("null"))
            return true;
        if (TakeWord("true") || TakeWord("false")) {
            value.Kind = TJsonValue::TKind::Bool;
            // Both words end in e, so the letter before it decides: u in true, s in false.
            value.Bool = FText[FAt - 1] == 'e' && FText[FAt - 2] == 'u';
            return true;
        }
        const char* start = FText.c_str() + FAt;
        char* end = nullptr;
        value.Number = std::strtod(start, &end);
        if (end == start)
            return false;
        value.Kind = TJsonValue::TKind::Number;
        FAt += std::size_t(end - start);
        return true;
    }

    // Starts on the opening quote, which it skips unchecked, and ends one past the closing one.
    // Running out of text first is a failure, which is how a torn string is caught.
    bool ReadString(std::string& text)
    {
        ++FAt;
        for (; FAt < FText.size(); ++FAt) {
            const char c = FText[FAt];
            if (c == '"') {
                ++FAt;
                return true;
            }
            // The cast matters for UTF-8: where char is signed, bytes from 0x80 up are negative
            // and would be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                text += c;
                continue;
            }
            if (++FAt >= FText.size())
                return false;
            switch (FText[FAt]) {
            case '"':
            case '\\':
            case '/':
                text += FText[FAt];
                break;
            case 'n':
                text += '\n';
                break;
            case 't':
                text += '\t';
                break;
            case 'r':
                text += '\r';
                break;
            case 'b':
                text += '\b';
                break;
            case 'f':
                text += '\f';
                break;
            case 'u': {
                // Only what the report escapes: code points below 0x80.
                if (FAt + 4 >= FText.size())
                    return false;
                const long code = std::strtol(FText.substr(FAt + 1, 4).c_str(), nullptr, 16);
                if (code >= 0x80)
                    return false;
                text += char(code);
                // FAt is on the u and moves to the last digit; the loop's own step then leaves the
                // escape. The digits 0009 give 9, a tab.
                FAt += 4;
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool ReadArray(TJsonValue& value)
    {
        value.Kind = TJsonValue::TKind::Array;
        ++FAt;
        // The empty array is settled here because the loop wants a value each time round, which
        // also refuses "[1,]".
        if (Take(']'))
            return true;
        do {
            // Read in place: nested reads grow the new element's own array, not this one, so the
            // reference from back() stays valid.
            value.Array.emplace_back();
            if (!ReadValue(value.Array.back()))
                return false;
        } while (Take(','));
        return Take(']');
    }

    bool ReadObject(TJsonValue& value)
    {
        value.Kind = TJsonValue::TKind::Object;
        ++FAt;
        if (Take('}'))
            return true;
        do {
            std::string key;
            SkipSpace();
            if (FAt >= FText.size() || FText[FAt] != '"' || !ReadString(key) || !Take(':'))
                return false;
            // count runs before Object[key] creates the member, so a repeated key is refused
            // rather than read over the first.
            if (value.Object.count(key) || !ReadValue(value.Object[key]))
                return false;
        } while (Take(','));
        return Take('}');
    }

    // Not a copy: the text must outlive the reader, as it does in ParseJson.
    const std::string& FText;
    std::size_t FAt = 0;
};

}  // namespace

const TJsonValue& TJsonValue::operator[](const std::string& key) const
{
    const auto member = Object.find(key);
    if (Kind != TKind::Object || member == Object.end())
        throw std::out_of_range("no member " + key);
    return member->second;
}

std::optional<TJsonValue> ParseJson(const std::string& text)
{
    TJsonValue value;
    if (!TJsonReader(text).ReadDocument(value))
        return std::nullopt;
    return value;
}
