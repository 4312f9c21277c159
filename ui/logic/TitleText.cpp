/*
 * Builds the window's captions; both title functions put their part after the same base title and
 * strip the file's folder.
 */
#include "TitleText.h"

#include "TIFFTagUtils.h"

namespace {

// The last part of a path.
std::string FileNamePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // Without a slash the whole string is the name; "a/b.tif" gives "b.tif", and a path ending in
    // a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char* const kSourceFolderLabel = "[ПАПКА ИСТОЧНИК"
                                       "A]\\";
const char* const kResultFolderLabel = "[ПАПКА РЕЗУЛЬТАТ"
                                       "A]\\";

std::string BaseWindowTitle() { return "Веллора v." + GetVersionText(false); }

std::string LoadedWindowTitle(const std::string& folderLabel, const std::string& fileName)
{
    // No separator is added after the label, so a caller's label must bring its own.
    const std::string label = folderLabel.empty() ? std::string(kSourceFolderLabel) : folderLabel;
    return BaseWindowTitle() + " — " + label + FileNamePart(fileName);
}

std::string TransformedWindowTitle(const std::string& fileName)
{
    return BaseWindowTitle() + " — В РАБОТЕ: " + FileNamePart(fileName);
}

std::string SizeLabelText(std::int32_t size) { return std::to_string(size) + " →"; }
