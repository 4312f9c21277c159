#pragma once
// The progress bar that a run draws on a terminal.
#include <cstdint>
#include <string>

// "[#####-----] 3/12, 215 МБ/с, осталось 0:14": files done, the speed over
// the source bytes read so far, the time the remaining bytes take at it.
std::string ProgressLine(std::size_t filesDone, std::size_t filesTotal, std::uint64_t bytesDone,
                         std::uint64_t bytesTotal, double seconds);
