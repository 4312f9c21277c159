#pragma once
// Reading the next scan of a batch into the system's page cache while the
// user looks at the current one, so that stepping on from a slow disk costs
// what it costs from memory. The program itself holds nothing for it.
#include <string>

// Asks the system to read the whole file into the page cache and returns
// once the reads are queued, usually before they are done. Never fails
// aloud: a file that cannot be opened is simply not read ahead.
void ReadAheadFile(const std::string& fileName) noexcept;

// ReadAheadFile on a thread of the lowest processor and disk priority, which
// frees itself. While one runs, a further request is dropped: the user has
// moved on, and the next shown scan asks again.
void ReadAheadInBackground(std::string fileName) noexcept;
