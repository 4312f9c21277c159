#pragma once
// The directories the flat tag list merges into one, and how an entry's name
// tells which one it came from: an image directory entry's name stands
// alone, a nested directory's entry names begin with "→ <name>: ".
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "TIFFNumbers.h"

// Page: a later page of the image's size, listed after the image's entries.
enum class TDirectoryKind { Image, Exif, Gps, Interop, SubIFD, Page };

// The directories one pointer entry names, which the writer rebuilds.
struct TNestedDirectory {
    TDirectoryKind Kind;
    std::uint16_t PointerTagID;
    std::string_view Name;  // as in the entry names and TIFDBlock::Prefix
};

inline constexpr std::array<TNestedDirectory, 3> kNestedDirectories = {{
    {TDirectoryKind::Exif, kTagExifIFD, "EXIF"},
    {TDirectoryKind::Gps, kTagGPSIFD, "GPS"},
    {TDirectoryKind::Interop, kTagInteropIFD, "Interop"},
}};

inline constexpr std::string_view kNestedNameMark = "→ ";
inline constexpr std::string_view kSubIFDName = "SubIFD";
inline constexpr std::string_view kPageName = "Страница";

// Null for any other tag.
constexpr const TNestedDirectory* FindNestedDirectoryByPointer(std::uint16_t pointerTagId)
{
    for (const TNestedDirectory& directory : kNestedDirectories)
        if (directory.PointerTagID == pointerTagId)
            return &directory;
    return nullptr;
}

constexpr const TNestedDirectory* FindNestedDirectoryByName(std::string_view name)
{
    for (const TNestedDirectory& directory : kNestedDirectories)
        if (directory.Name == name)
            return &directory;
    return nullptr;
}

// Exif, Gps or Interop; std::out_of_range for the others.
constexpr const TNestedDirectory& NestedDirectory(TDirectoryKind kind)
{
    return kNestedDirectories.at(static_cast<std::size_t>(kind) - 1);
}
static_assert(NestedDirectory(TDirectoryKind::Exif).Kind == TDirectoryKind::Exif &&
              NestedDirectory(TDirectoryKind::Interop).Kind == TDirectoryKind::Interop);

// "→ EXIF: " and the like.
inline std::string NestedNamePrefix(const TNestedDirectory& directory)
{
    return std::string(kNestedNameMark) + std::string(directory.Name) + ": ";
}

inline std::string NestedNamePrefix(TDirectoryKind kind) { return NestedNamePrefix(NestedDirectory(kind)); }

// The SubIFDs table holds several offsets; each directory is named by its place in it.
inline std::string SubIFDNamePrefix(std::size_t index)
{
    return std::string(kNestedNameMark) + std::string(kSubIFDName) + " #" + std::to_string(index) + ": ";
}

// Pages are counted as in the saved file, the image being page 1:
// "→ Страница 2: ".
inline std::string PageNamePrefix(std::size_t pageNumber)
{
    return std::string(kNestedNameMark) + std::string(kPageName) + " " + std::to_string(pageNumber) + ": ";
}

constexpr bool IsImageDirectoryEntryName(std::string_view tagName) { return !tagName.starts_with(kNestedNameMark); }

// Which directory a flat-list entry came from, by its name.
inline TDirectoryKind DirectoryOfEntryName(std::string_view tagName)
{
    if (IsImageDirectoryEntryName(tagName))
        return TDirectoryKind::Image;
    for (const TNestedDirectory& directory : kNestedDirectories)
        if (tagName.starts_with(NestedNamePrefix(directory)))
            return directory.Kind;
    if (tagName.substr(kNestedNameMark.size()).starts_with(std::string(kPageName) + " "))
        return TDirectoryKind::Page;
    return TDirectoryKind::SubIFD;
}
