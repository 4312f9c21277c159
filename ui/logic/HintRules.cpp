/*
 * Splits a hint into lines, measures them all, builds one row of underscores to match the widest,
 * and puts it in place of each line that is exactly "_" before joining and trimming.
 */
#include "HintRules.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Dropping the CR lets the LF after it end the line once, not twice.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

// The cast matters where char is signed: bytes of non-Latin UTF-8 text would be negative and count
// as blank.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string ApplyHintRules(const std::string& hint, const TTextMeasure& measure)
{
    std::vector<std::string> lines = SplitLines(hint);
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, measure(line));

    std::string rule;
    // The length cap only guards against a measure that never grows.
    while (measure(rule) < widest && rule.size() < 4096)
        rule += '_';
    // The loop above may overshoot: for a widest line of 20 and underscores of 6, it stops at 24,
    // and this cuts back to 18.
    while (rule.size() >= 2 && measure(rule) > widest)
        rule.pop_back();

    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += "\r\n";
        joined += lines[i] == "_" ? rule : lines[i];
    }
    const auto first = std::find_if_not(joined.begin(), joined.end(), IsBlankOrControl);
    const auto last = std::find_if_not(joined.rbegin(), joined.rend(), IsBlankOrControl).base();
    // If everything is blank, first is the end and last the beginning, so the result is empty.
    return first < last ? std::string(first, last) : std::string();
}
