// The sources of a run beyond its arguments, and the shard one task takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SourceList.h"
#include "TempFolder.h"

namespace {

using TPaths = std::vector<std::string>;

TEST(SourceList, ListsSplitByLinesOrByNul)
{
    using namespace std::string_literals;
    const struct {
        // A std::string, and the rows with NUL use the s suffix, because a plain literal would end
        // at its first NUL.
        std::string Text;
        bool Nul;
        TPaths Paths;
    } cases[] = {
        {"a.tif\nroll 2/b.tif\n", false, {"a.tif", "roll 2/b.tif"}},
        {"a.tif\r\n\r\n\nb.tif", false, {"a.tif", "b.tif"}},  // written on Windows, no last break
        {"", false, {}},
        {"line\nbreak.tif\0tab\there.tif\0\0"s, true, {"line\nbreak.tif", "tab\there.tif"}},
        {"a.tif\r\0b.tif"s, true, {"a.tif\r", "b.tif"}},  // with NUL nothing but NUL ends a name
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitPathList(c.Text, c.Nul), c.Paths) << c.Text;
}

TEST(SourceList, AListFileAddsToThePathsGivenAndAMissingOneIsSaid)
{
    const TTempFolder temp;
    const std::string list = temp.WriteFile("list", "b.tif\nc.tif\n");
    TPaths paths = {"a.tif"};
    // The result is an error text or nothing, so false means the list was read.
    EXPECT_FALSE(ReadPathList(list, false, paths));
    EXPECT_EQ(paths, (TPaths{"a.tif", "b.tif", "c.tif"}));
    const auto missing = ReadPathList(temp / "nowhere", false, paths);
    ASSERT_TRUE(missing);
    // rfind from position 0 tests just the start, which leaves the reason after the colon open.
    EXPECT_EQ(missing->rfind("список «" + (temp / "nowhere") + "» не открывается: ", 0), 0u) << *missing;
}

TEST(SourceList, ShardsSplitTheSortedSourcesExactly)
{
    // Given in a scrambled order and with names only the folder order sorts.
    std::vector<TBatchEntry> entries;
    // 23 frames over four folders by i % 4, so roll0 gets 4, 8, 12, 16 and 20. By bytes frame12
    // would come before frame4; the checks below want 4 and then 8.
    for (int i = 23; i >= 1; --i)
        entries.push_back({"/scans/roll" + std::to_string(i % 4) + "/frame" + std::to_string(i) + ".tif", {}});
    // An entry with a problem is sorted and dealt out like a file, so exactly one shard carries
    // it.
    entries.push_back({"/scans/missing.tif", "нет такого файла или папки"});
    // Shard 1 of 1 is the whole list sorted, the reference for the larger counts.
    std::vector<TBatchEntry> sorted = TakeShard(entries, {1, 1});
    ASSERT_EQ(sorted.size(), entries.size());
    EXPECT_EQ(sorted[0].Path, "/scans/missing.tif");
    EXPECT_EQ(sorted[1].Path, "/scans/roll0/frame4.tif");
    EXPECT_EQ(sorted[2].Path, "/scans/roll0/frame8.tif");

    // With 24 entries, counts 5 and 7 leave a remainder and the others divide evenly.
    for (std::int32_t count = 1; count <= 7; ++count) {
        SCOPED_TRACE(count);
        std::map<std::string, int> taken;
        std::vector<TBatchEntry> reversed(entries.rbegin(), entries.rend());
        for (std::int32_t index = 1; index <= count; ++index) {
            const std::vector<TBatchEntry> shard = TakeShard(entries, {index, count});
            // The same part whatever order the sources came in.
            const std::vector<TBatchEntry> again = TakeShard(reversed, {index, count});
            // Sizes first, as the loop indexes again by shard's positions.
            ASSERT_EQ(shard.size(), again.size());
            for (std::size_t i = 0; i < shard.size(); ++i) {
                EXPECT_EQ(shard[i].Path, again[i].Path);
                // Sources are dealt in turn, with the shard index counted from 1: the second of
                // five takes sorted 1, 6, 11, 16 and 21.
                EXPECT_EQ(shard[i].Path, sorted[std::size_t(index - 1) + i * std::size_t(count)].Path);
            }
            const std::size_t fair = entries.size() / std::size_t(count);
            EXPECT_TRUE(shard.size() == fair || shard.size() == fair + 1) << shard.size();
            for (const TBatchEntry& entry : shard)
                ++taken[entry.Path + entry.Problem];
        }
        // Together these two checks prove a partition: 24 different sources were taken, and none
        // twice.
        EXPECT_EQ(taken.size(), entries.size());
        EXPECT_TRUE(std::all_of(taken.begin(), taken.end(), [](const auto& t) { return t.second == 1; }));
    }
}

}  // namespace
