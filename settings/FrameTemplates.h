#pragma once
// The list of frame templates: the built-in one, the file "VelloraFrames.txt"
// that replaces it, and the reading of one line as a frame size.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kFrameTemplatesFileName = "VelloraFrames.txt";
// The entry the built-in list selects before the settings are read ("9000x6000 (crop)").
inline constexpr int kBuiltInTemplateSelection = 12;

// The 18 pairs of 3:2 film frames, entry 0 first.
const std::vector<std::string>& BuiltInFrameTemplates();

// Decodes the file's bytes and splits them into lines; a final line break adds no empty line.
std::vector<std::string> ParseFrameTemplateFile(std::string_view bytes);
// UTF-8 with a byte-order mark, every item followed by CR LF.
std::string FormatFrameTemplateFile(const std::vector<std::string>& items);

// A side that is not an integer is left unset and keeps the frame's present value.
struct TFrameTemplate {
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
};
// Pieces split at every "x" and blank, empty ones included; fewer than two pieces is no template.
std::optional<TFrameTemplate> ParseFrameTemplate(std::string_view line);

// The entry to select for the stored index: itself when in range, the last one when too large,
// and for a negative index the present selection (none after a template file was read).
int ResolveTemplateSelection(std::int32_t storedIndex, int templateCount, int currentSelection);
