// The processing note: which program trimmed how much, and when.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "OutputTags.h"

namespace {

// FormatProcessingNote spells this word out again at the start of its text. Change both together,
// or CombineProcessingNotes no longer recognises its own notes and they pile up with each save.
constexpr const char* kOwnNoteStart = "Vellora";
constexpr const char* kNoteSeparator = " | ";

// to_chars ignores the locale, so the share has "." even where the user's
// settings (and so printf) use ",".
std::string FormatShare(double percent)
{
    char text[64];
    // to_chars writes no terminating zero, so the string is built from the start and the returned
    // end.
    const auto result = std::to_chars(text, text + sizeof text, percent, std::chars_format::fixed, 1);
    std::string share(text, result.ptr);
    // A remainder of 100.04 percent gives a share of -0.04, which rounds to "-0.0".
    return share == "-0.0" ? "0.0" : share;
}

std::string FormatNoteTime(const TNoteTime& time, const std::string& timeSeparator)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%s%02d%s%02d.%03d", time.Year, time.Month, time.Day, time.Hour,
                  timeSeparator.c_str(), time.Minute, timeSeparator.c_str(), time.Second, time.Millisecond);
    return text;
}

// Blanks and control characters off both ends.
std::string TrimBlanks(const std::string& text)
{
    // Without the cast, bytes from 0x80 up, as in UTF-8 Cyrillic, would be negative where char is
    // signed and be cut off as blanks.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

}  // namespace

TNoteTime CurrentNoteTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto sinceEpoch = now.time_since_epoch();
    // floor, unlike a plain cast, keeps the remainder within 0 to 999 even for a clock set before
    // 1970.
    const auto millisecond = std::chrono::duration_cast<std::chrono::milliseconds>(
        sinceEpoch - std::chrono::floor<std::chrono::seconds>(sinceEpoch));
    std::tm local{};
#if defined(_WIN32)
    // The two functions take their arguments in opposite order.
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(millisecond.count())};
}

std::string FormatProcessingNote(const std::string& versionText, double cropRemainingPercent, const TNoteTime& time,
                                 const std::string& timeSeparator)
{
    return "Vellora v" + versionText + ", trimmed by " + FormatShare(100.0 - cropRemainingPercent) + "% at " +
           FormatNoteTime(time, timeSeparator);
}

std::string CombineProcessingNotes(const std::string& newNote, const std::string& existingNote)
{
    if (existingNote.empty())
        return newNote;
    // rfind from position 0 tests the start alone; the word further inside another program's note
    // does not count.
    if (existingNote.rfind(kOwnNoteStart, 0) != 0)
        return newNote + kNoteSeparator + existingNote;
    // Our own earlier note: keep only what other programs had written behind it.
    const auto bar = existingNote.find('|');
    if (bar == std::string::npos)
        return newNote;
    // The first bar ends our part: "Vellora v1 … | A | B" keeps "A | B" behind the new note, and
    // the trim stops the blanks around the bar from doubling.
    return newNote + kNoteSeparator + TrimBlanks(existingNote.substr(bar + 1));
}
