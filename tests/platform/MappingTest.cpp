/*
 * Checks that a file mapped for reading shows its exact bytes, whatever its length, and that a
 * view can be handed on by moving. A view stays valid after its file handle is closed, and both
 * the helper and the move test read it only then.
 */
#include <gtest/gtest.h>

#include "FileCalls.h"
#include "TempFolder.h"

using namespace platform;

namespace {

// The file's bytes as a view of it shows them.
std::string MappedText(const std::string& path)
{
    TFileHandle file = kNoFile;
    if (OpenForReading(path, file) != 0)
        return "<no file>";
    TFileInfo info;
    TMappedView view;
    // A failed InfoOf becomes -1, so nothing is mapped with an unknown size.
    const int error = InfoOf(file, info) == 0 ? MapForReading(file, info.Size, true, view) : -1;
    Close(file);  // the view outlives the handle
    if (error != 0)
        return "<error " + std::to_string(error) + ">";
    return std::string(reinterpret_cast<const char*>(view.Data()), view.Size());
}

}  // namespace

TEST(PlatformMapping, ViewShowsTheWholeFile)
{
    TTempFolder temp;
    // 200000 bytes span many pages and end inside one, so a view rounded to whole pages would
    // differ in length.
    std::string text(200000, '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    CreateWithText(temp / "f", text);
    EXPECT_EQ(MappedText(temp / "f"), text);
}

// The systems refuse to map zero bytes, so an empty file has to succeed without a real mapping.
TEST(PlatformMapping, EmptyFileIsAnEmptyView)
{
    TTempFolder temp;
    CreateWithText(temp / "empty", "");
    EXPECT_EQ(MappedText(temp / "empty"), "");
}

TEST(PlatformMapping, ViewMovesAndUnmapsOnce)
{
    TTempFolder temp;
    CreateWithText(temp / "f", "mapped");
    TFileHandle file = kNoFile;
    ASSERT_EQ(OpenForReading(temp / "f", file), 0);
    TMappedView first;
    ASSERT_EQ(MapForReading(file, 6, false, first), 0);
    AdviseSequential(first);
    TMappedView second(std::move(first));
    EXPECT_EQ(first.Size(), 0u);
    TMappedView third;
    // This view already holds 3 bytes, so the move below has to replace a live mapping.
    ASSERT_EQ(MapForReading(file, 3, false, third), 0);
    third = std::move(second);
    Close(file);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(third.Data()), third.Size()), "mapped");
}
