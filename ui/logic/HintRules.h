#pragma once
// Hints mark a horizontal rule with a line that is a single "_"; the rule is
// drawn as a row of underscores as wide as the hint's widest line.
#include <functional>
#include <string>

// Width of a text in the hint font, in pixels.
using TTextMeasure = std::function<int(const std::string&)>;

// Lines are separated by CR LF (a lone LF counts too). The result joins the
// lines with CR LF and is trimmed of white space and control characters at both ends.
std::string ApplyHintRules(const std::string& hint, const TTextMeasure& measure);
