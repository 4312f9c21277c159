#pragma once
// Where a cropped file goes and what it is called. Paths are UTF-8 bytes.
#include <string>

// True when the file starts with "MM". Throws ETIFFError "Файл слишком мал"
// when it is shorter than two bytes, std::system_error when it cannot be read.
bool IsBigEndianFile(const std::string& path);
// Throws the system's error when the source can no longer be seen; nothing of it is read.
void CheckSourceStillThere(const std::string& path);

// "/scans/a.tif" -> "/scans/"; a bare name has no folder: "". On Windows a
// '\' separates names too.
std::string FolderOf(const std::string& path);

// Adds "/" unless the text already ends with a separator; "" stays "".
std::string WithTrailingSeparator(const std::string& folder);

// Compares two folders as the file system does: after resolving ".", "..",
// repeated separators and symbolic links; letter case counts.
bool IsSameFolder(const std::string& first, const std::string& second);

// The full path of the cropped file. Into the source's own folder it is
// prefix + name without its last extension + postfix + ".tif"; into any
// other folder the source's name unchanged.
std::string OutputFilePath(const std::string& inputFile, const std::string& outputFolder, const std::string& prefix,
                           const std::string& postfix);

// The cropped file of frame `frameNumber` (counted from 1 along the film) of a
// scan holding `frameCount` frames. Into the source's own folder it is
// prefix + name without its last extension + "-N" + postfix + ".tif"; into any
// other folder name without its last extension + "-N.tif". N is zero-padded to
// the width of the count ("-01" of 12). A scan of one frame keeps the names above.
std::string OutputFilePath(const std::string& inputFile, const std::string& outputFolder, const std::string& prefix,
                           const std::string& postfix, int frameNumber, int frameCount);
