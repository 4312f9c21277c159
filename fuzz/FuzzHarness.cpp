#include "FuzzHarness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <span>
#include <system_error>
#include <tuple>
#include <vector>

#include "CropTIFFUnit.h"
#include "SampleArray.h"
#include "TIFFDirectories.h"
#include "TIFFNumbers.h"
#include "TIFFReader.h"

namespace {

[[noreturn]] void Fail(const std::string& what) { throw TFuzzFinding(what); }

// The message is built only when the check fails: most inputs pass every
// check, and building texts for them would cost more than the load.
#define CHECK(condition, what)                                                                                         \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            Fail(what);                                                                                                \
    } while (false)

// The input lives in a memory file that every call rewrites, so an input
// costs no disk and the codec still opens it by name: /proc/self/fd/N.
class TInputFile {
public:
    TInputFile()
    {
        FDescriptor = ::memfd_create("vellora-fuzz-input", MFD_CLOEXEC);
        if (FDescriptor < 0)
            throw std::system_error(errno, std::generic_category(), "memfd_create");
        FPath = "/proc/self/fd/" + std::to_string(FDescriptor);
    }

    const std::string& Write(const std::uint8_t* data, std::size_t size)
    {
        if (::ftruncate(FDescriptor, 0) != 0)
            throw std::system_error(errno, std::generic_category(), "ftruncate");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(FDescriptor, data + done, size - done, off_t(done));
            if (n <= 0)
                throw std::system_error(errno, std::generic_category(), "pwrite");
            done += std::size_t(n);
        }
        return FPath;
    }

private:
    int FDescriptor = -1;
    std::string FPath;
};

TInputFile& Input()
{
    static TInputFile input;
    return input;
}

// The writer replaces its target through a temporary file in the same
// folder, so the output needs a real folder: one per process on tmpfs.
class TOutputFolder {
public:
    TOutputFolder()
    {
        std::string base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/vellora-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        FFolder = pattern;
    }
    ~TOutputFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FFolder, ignored);
    }
    std::string File() const { return FFolder + "/out.tif"; }

private:
    std::string FFolder;
};

TOutputFolder& Output()
{
    static TOutputFolder output;
    return output;
}

struct TLoaded {
    int Width = 0, Height = 0, Samples = 0;
    std::uint16_t Photometric = 0;
    bool BigEndian = false;
    TSampleArray Pixels;
    TCropTIFF Codec;  // holds the tag list, so a load costs no copy of it
    const TTIFFTagList& Tags() const { return Codec.GetAllTags(); }
};

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool IsNestedEntry(const TTIFFTag& tag) { return !IsImageDirectoryEntryName(tag.TagName); }

bool CarriesRawData(std::uint8_t type)
{
    return (type >= kTypeByte && type <= kTypeRational) || type == kTypeUndefined || type == kTypeSRational;
}

std::uint64_t ValueBytes(const TTIFFTag& tag) { return std::uint64_t(tag.Count) * GetDataTypeSize(tag.DataType); }

bool IsValidUtf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        // Most texts are numbers: runs of ASCII go eight bytes at a time.
        std::uint64_t word;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080u) == 0)) {
            p += 8;
            continue;
        }
        const unsigned c = *p;
        int more;
        std::uint32_t code;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, code = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

std::string Describe(const TTIFFTag& tag)
{
    return "tag " + std::to_string(tag.TagID) + " type " + std::to_string(tag.DataType) + " count " +
           std::to_string(tag.Count) + " (" + tag.TagName + ")";
}

// No text grows with the file: at most 1000 bytes of text (two UTF-8 bytes
// each), 200 characters of a dump, 30 listed numbers.
constexpr std::size_t kMaxTextBytes = 4096;

void CheckText(const std::string& text, const TTIFFTag& tag, const char* field)
{
    CHECK(text.size() <= kMaxTextBytes,
          std::string(field) + " of " + Describe(tag) + " is " + std::to_string(text.size()) + " bytes long");
    CHECK(IsValidUtf8(text), std::string(field) + " of " + Describe(tag) + " is not valid UTF-8");
}

void CheckTagRecord(const TTIFFTag& tag)
{
    const std::uint64_t bytes = ValueBytes(tag);
    CHECK(tag.IsInline == (bytes <= 4), "IsInline disagrees with count and type: " + Describe(tag));
    if (!CarriesRawData(tag.DataType))
        CHECK(tag.RawData.empty(), "RawData filled for a type that carries none: " + Describe(tag));
    else if (tag.IsInline)
        CHECK(tag.RawData.size() == bytes, "inline RawData of the wrong length: " + Describe(tag));
    else
        CHECK(tag.RawData.empty() || tag.RawData.size() == bytes,
              "out-of-line RawData neither empty nor whole: " + Describe(tag) + ", " +
                  std::to_string(tag.RawData.size()) + " bytes");
    CheckText(tag.TagName, tag, "TagName");
    CheckText(tag.DisplayValue, tag, "DisplayValue");
    CheckText(tag.DisplayValueDecoded, tag, "DisplayValueDecoded");
}

// However many sub-directories a file points to, the flat list stays short.
constexpr std::size_t kMaxListEntries = 10000;

// What a successful load promises.
void CheckLoaded(const TLoaded& image)
{
    CHECK(image.Width >= 1 && image.Width <= 65535, "width out of range: " + std::to_string(image.Width));
    CHECK(image.Height >= 1 && image.Height <= 65535, "height out of range: " + std::to_string(image.Height));
    CHECK(image.Samples >= 0 && image.Samples <= 65535, "samples per pixel out of range");
    const std::uint64_t count = std::uint64_t(image.Width) * std::uint64_t(image.Height) * std::uint64_t(image.Samples);
    CHECK(count <= 0x3FFFFFFF, "sample count above the limit was accepted");
    CHECK(image.Pixels.size() == count, "sample array of " + std::to_string(image.Pixels.size()) +
                                            " samples for an image of " + std::to_string(count));
    std::size_t mainEntries = 0;
    for (const TTIFFTag& tag : image.Tags()) {
        CheckTagRecord(tag);
        mainEntries += IsNestedEntry(tag) ? 0 : 1;
    }
    CHECK(mainEntries >= 1 && mainEntries <= 1000, "image directory of " + std::to_string(mainEntries) + " entries");
    CHECK(image.Tags().size() <= kMaxListEntries, "a tag list of " + std::to_string(image.Tags().size()) + " entries");
}

// 8-bit values are held as v * 257.
void CheckWidened(std::span<const std::uint16_t> words, const TSaveFormat& format, const char* what)
{
    if (format.BitsPerSample != 8)
        return;
    CHECK(std::all_of(words.begin(), words.end(), [](std::uint16_t v) { return v % 257 == 0; }),
          std::string(what) + ": an 8-bit sample is not held as a multiple of 257");
}

// The pages promise their own size in samples, the image's width and
// height, and with the image no more samples than an image alone may have.
// Returns how many there were.
std::size_t CheckPages(TLoaded& image)
{
    CheckWidened(image.Pixels.span(), image.Codec.GetSourceFormat(), "the image");
    const std::uint64_t pixels = std::uint64_t(image.Width) * std::uint64_t(image.Height);
    std::uint64_t total = image.Pixels.size();
    const std::vector<TTIFFPage> pages = image.Codec.TakePages();
    for (const TTIFFPage& page : pages) {
        CHECK(page.Words != nullptr, "a page without samples");
        CHECK(page.SamplesPerPixel >= 1 && page.Words->size() == pixels * std::uint64_t(page.SamplesPerPixel),
              "a page of " + std::to_string(page.Words->size()) + " samples at " +
                  std::to_string(page.SamplesPerPixel) + " per pixel");
        CHECK(page.Format.BitsPerSample == 8 || page.Format.BitsPerSample == 16, "a page of odd bit depth");
        CheckWidened(page.Words->span(), page.Format, "a page");
        for (const TTIFFTag& tag : page.Tags)
            CheckTagRecord(tag);
        CHECK(!page.Tags.empty() && page.Tags.size() <= 1000, "a page's directory has too many entries");
        total += page.Words->size();
    }
    CHECK(total <= 0x3FFFFFFF, "the image and its pages hold more samples than the limit");
    return pages.size();
}

// Loads a file; a refusal comes back as false with the message.
bool Load(const std::string& path, TLoaded& image, std::string& refusal)
{
    TCropTIFF& codec = image.Codec;
    try {
        codec.LoadTIFFAsWords(path, image.Width, image.Height, image.Samples, image.Photometric, image.BigEndian,
                              image.Pixels);
    } catch (const ETIFFError& e) {
        refusal = e.what();
        CHECK(!refusal.empty() && IsValidUtf8(refusal), "refusal message empty or not UTF-8");
        CHECK(codec.GetAllTags().size() <= kMaxListEntries, "a refused file left a tag list over the cap");
        return false;
    }
    return true;
}

// The meaningful bytes of a value: what a reader of the saved file sees.
// Inline values are compared through the field's bytes in file order, so
// padding behind a short value is not part of it.
std::vector<std::uint8_t> ValueOf(const TTIFFTag& tag, bool bigEndian)
{
    const std::uint64_t bytes = ValueBytes(tag);
    if (bytes > 4) {
        return tag.RawData;
    }
    // Back into file order, by the normalisation rules the reader applies.
    std::uint8_t field[4];
    const std::uint32_t v = tag.Value.AsDWORD;
    const std::uint8_t type = tag.DataType;
    if (!bigEndian) {
        std::memcpy(field, &v, 4);
    } else if ((type == kTypeShort || type == kTypeSShort) && (tag.Count == 1 || tag.Count == 2)) {
        for (int i = 0; i < 2; ++i) {
            const std::uint16_t w = tag.Value.AsWords(i);
            field[2 * i] = std::uint8_t(w >> 8);
            field[2 * i + 1] = std::uint8_t(w);
        }
    } else if (type == kTypeLong || type == kTypeSLong || type == kTypeFloat || type == kTypeIFD) {
        for (int i = 0; i < 4; ++i)
            field[i] = std::uint8_t(v >> (24 - 8 * i));
    } else {
        std::memcpy(field, &v, 4);
    }
    return std::vector<std::uint8_t>(field, field + bytes);
}

using TEntryKey = std::tuple<std::uint16_t, std::uint8_t, std::uint32_t, std::vector<std::uint8_t>>;

TEntryKey KeyOf(const TTIFFTag& tag, bool bigEndian)
{
    return {tag.TagID, tag.DataType, tag.Count, ValueOf(tag, bigEndian)};
}

std::string DescribeKey(const TEntryKey& key)
{
    std::string text = "tag " + std::to_string(std::get<0>(key)) + " type " + std::to_string(std::get<1>(key)) +
                       " count " + std::to_string(std::get<2>(key)) + " bytes";
    const auto& bytes = std::get<3>(key);
    for (std::size_t i = 0; i < bytes.size() && i < 16; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
        text += hex;
    }
    return text + (bytes.size() > 16 ? " ..." : "");
}

// The entries of a directory compared as multisets: ties among equal tag
// ids may be written in any order.
void ExpectSameEntries(std::vector<TEntryKey> expected, std::vector<TEntryKey> actual, const std::string& where)
{
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    if (expected == actual)
        return;
    std::string detail;
    for (const TEntryKey& key : expected)
        if (!std::binary_search(actual.begin(), actual.end(), key))
            detail += "\n  missing: " + DescribeKey(key);
    for (const TEntryKey& key : actual)
        if (!std::binary_search(expected.begin(), expected.end(), key))
            detail += "\n  unexpected: " + DescribeKey(key);
    Fail(where + ": entries differ after the round trip" + detail);
}

// Out-of-line values the source did not hold in full are not written.
bool Writable(const TTIFFTag& tag)
{
    return ValueBytes(tag) <= 4 || (CarriesRawData(tag.DataType) && tag.RawData.size() == ValueBytes(tag));
}

using TOutputTags = TOutputTagSet;

// What the tag preparation promises the writer.
void CheckPrepared(const TTIFFTagList& extraTags)
{
    int notes = 0;
    for (const TTIFFTag& tag : extraTags) {
        for (std::uint16_t made : {kTagImageWidth, kTagImageLength, kTagStripOffsets, kTagStripByteCounts, kTagExifIFD,
                                   kTagGPSIFD, kTagInteropIFD})
            CHECK(tag.TagID != made, "prepared tags contain " + Describe(tag));
        CHECK(Writable(tag), "prepared tags contain an entry the writer cannot write: " + Describe(tag));
        CHECK(!IsNestedEntry(tag), "prepared tags contain a sub-directory entry: " + Describe(tag));
        if (tag.TagID == kTagProcessingSoftware) {
            ++notes;
            const std::string note(tag.RawData.begin(), tag.RawData.end());
            CHECK(StartsWith(note, "Vellora v"), "the processing note does not start with the product name");
            CHECK(!tag.RawData.empty() && tag.RawData.back() == 0 && tag.RawData.size() == tag.Count,
                  "the processing note is not one zero-terminated ASCII value");
        }
    }
    CHECK(notes == 1, "prepared tags carry " + std::to_string(notes) + " processing notes");
}

// True when the source's PhotometricInterpretation entry is out of line
// with values past its end: the reader took the first value, the writer
// leaves the entry out, and the saved file reads as the default.
bool HasUnbackedPhotometric(const TTIFFTagList& tags)
{
    return std::any_of(tags.begin(), tags.end(), [](const TTIFFTag& tag) {
        return !IsNestedEntry(tag) && tag.TagID == kTagPhotometricInterpretation && !Writable(tag);
    });
}

// True when the input's image directory has a PhotometricInterpretation
// entry whose 16-bit type code has a high byte. The reader then refuses its
// value (keeping 1), while the record keeps the low byte as its type and so
// is saved as a plain SHORT that the saved file's reader does take.
bool HasWidePhotometricType(const std::uint8_t* data, std::size_t size)
{
    try {
        const TByteReader file = OpenTIFFHeader({data, size});
        const TDirectoryStart directory = FindImageDirectory(file);
        for (std::uint64_t i = 0; i < directory.EntryCount; ++i) {
            const TRawEntry entry = ReadRawEntry(file, EntryOffset(file, directory, i));
            if (entry.Tag == kTagPhotometricInterpretation && (entry.Type >> 8) != 0)
                return true;
        }
    } catch (const ETIFFError&) {
    }
    return false;
}

void CompareImages(const TLoaded& a, const TLoaded& b, bool photometricMayChange)
{
    CHECK(a.Width == b.Width && a.Height == b.Height && a.Samples == b.Samples,
          "saved image reloads as " + std::to_string(b.Width) + "x" + std::to_string(b.Height) + "x" +
              std::to_string(b.Samples) + " instead of " + std::to_string(a.Width) + "x" + std::to_string(a.Height) +
              "x" + std::to_string(a.Samples));
    CHECK(a.Photometric == b.Photometric || photometricMayChange, "photometric interpretation changed");
    CHECK(a.BigEndian == b.BigEndian, "byte order changed");
    CHECK(a.Pixels.size() == b.Pixels.size() &&
              std::memcmp(a.Pixels.data(), b.Pixels.data(), a.Pixels.size() * sizeof(std::uint16_t)) == 0,
          "samples changed");
}

void CompareTags(const TLoaded& source, const TOutputTags& out, const TLoaded& saved)
{
    const bool be = source.BigEndian;
    // The image directory: the writer's four, the prepared entries it can
    // write, and one pointer per sub-directory tag.
    std::vector<TEntryKey> expected;
    auto made = [&](const TTIFFTag& tag) { expected.push_back(KeyOf(tag, be)); };
    made(TCropTIFF::CreateImageWidthTag(std::uint32_t(source.Width)));
    made(TCropTIFF::CreateImageLengthTag(std::uint32_t(source.Height)));
    for (const TTIFFTag& tag : out.ExtraTags)
        if (Writable(tag))
            expected.push_back(KeyOf(tag, be));
    std::vector<std::uint16_t> pointers;
    for (const TNestedIFD& nested : out.NestedIFDs)
        if (std::find(pointers.begin(), pointers.end(), nested.PointerTagID) == pointers.end())
            pointers.push_back(nested.PointerTagID);

    std::vector<TEntryKey> actual;
    std::map<std::uint16_t, int> pointerEntries;
    for (const TTIFFTag& tag : saved.Tags()) {
        if (IsNestedEntry(tag))
            continue;
        if (tag.TagID == kTagStripOffsets || tag.TagID == kTagStripByteCounts) {
            CHECK(tag.Count == 1 && tag.DataType == kTypeLong, "the saved file has more than one strip");
            continue;
        }
        if (std::find(pointers.begin(), pointers.end(), tag.TagID) != pointers.end()) {
            CHECK(tag.DataType == kTypeLong && tag.Count == 1,
                  "a sub-directory pointer is not one LONG: " + Describe(tag));
            ++pointerEntries[tag.TagID];
            continue;
        }
        actual.push_back(KeyOf(tag, be));
    }
    for (std::uint16_t pointer : pointers)
        CHECK(pointerEntries[pointer] == 1,
              "pointer " + std::to_string(pointer) + " written " + std::to_string(pointerEntries[pointer]) + " times");
    ExpectSameEntries(expected, actual, "image directory");

    // Each sub-directory comes back behind its pointer under its prefix,
    // entries in the order given. A directory pointer inside one holds an
    // offset into the source; the writer leaves it out rather than point anywhere.
    for (std::uint16_t pointer : pointers) {
        const std::string prefix = NestedNamePrefix(*FindNestedDirectoryByPointer(pointer));
        const TNestedIFD& nested = *std::find_if(out.NestedIFDs.begin(), out.NestedIFDs.end(),
                                                 [&](const TNestedIFD& n) { return n.PointerTagID == pointer; });
        std::vector<TEntryKey> want, got;
        for (const TTIFFTag& tag : nested.Tags)
            if (Writable(tag) && !IsDirectoryPointerTag(tag.TagID))
                want.push_back(KeyOf(tag, be));
        for (const TTIFFTag& tag : saved.Tags())
            if (StartsWith(tag.TagName, prefix) && !IsDirectoryPointerTag(tag.TagID))
                got.push_back(KeyOf(tag, be));
        ExpectSameEntries(want, got, prefix + "directory");
    }
    // The Interoperability directory under EXIF comes back beside the list.
    std::vector<TEntryKey> wantInterop, gotInterop;
    for (const TNestedIFD& nested : out.NestedIFDs)
        if (nested.PointerTagID == kTagExifIFD)
            for (const TNestedIFD& child : nested.Nested)
                for (const TTIFFTag& tag : child.Tags)
                    if (Writable(tag) && !IsDirectoryPointerTag(tag.TagID))
                        wantInterop.push_back(KeyOf(tag, be));
    for (const TTIFFTag& tag : saved.Codec.GetExifInteropTags())
        gotInterop.push_back(KeyOf(tag, be));
    ExpectSameEntries(wantInterop, gotInterop, "Interoperability directory under EXIF");
    for (const TTIFFTag& tag : saved.Tags())
        if (IsNestedEntry(tag))
            CHECK(DirectoryOfEntryName(tag.TagName) != TDirectoryKind::SubIFD,
                  "the saved file has an unexpected sub-directory entry: " + Describe(tag));
}

// What a file answers to TMappedTIFF: its refusal message, "" when it opens
// and, where its rows do not lie in place, decodes as the command line does.
std::string MappedRefusal(const std::string& path, std::size_t& pages)
{
    pages = 0;
    try {
        TMappedTIFF mapped(path);
        if (!mapped.RowsLieInPlace() || mapped.HasPages())
            mapped.LoadWords();
        pages = mapped.LoadPages().size();
    } catch (const ETIFFError& e) {
        return e.what();
    }
    return "";
}

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        std::uint8_t block[65536];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
            bytes.insert(bytes.end(), block, block + n);
        std::fclose(file);
    }
    return bytes;
}

// The cut from the mapped file gives the ordinary save's file to the byte,
// for the whole image and for a rectangle inside it, and the samples it
// reads in place are the loaded ones. The ordinary save of the whole image
// is the round trip's, still in the output file.
void CheckInPlaceCut(const std::string& path, const TLoaded& source, const TOutputTagSet& out)
{
    const TMappedTIFF mapped(path);
    const std::span<const std::uint16_t> inPlace = mapped.SamplesInPlace();
    CHECK(inPlace.empty() || (inPlace.size() == source.Pixels.size() &&
                              std::equal(inPlace.begin(), inPlace.end(), source.Pixels.begin())),
          "the samples read in place differ from the loaded ones");
    if (!mapped.RowsLieInPlace())
        return;
    const std::int32_t w = source.Width, h = source.Height;
    const std::int32_t rects[2][4] = {{0, 0, w, h}, {w / 3, h / 4, std::max(1, w / 2), std::max(1, h / 2)}};
    const std::string ordinary = Output().File();
    const std::string inPlaceFile = ordinary + ".in-place.tif";
    for (const auto& r : rects) {
        const TSampleRect rect{source.Pixels.span(), w, h, r[0], r[1], r[2], r[3]};
        if (&r != &rects[0])
            TCropTIFF().SaveRectAsTIFF(ordinary, rect, source.Samples, source.BigEndian, out.ExtraTags, out.NestedIFDs);
        mapped.SaveRectAsTIFF(inPlaceFile, r[0], r[1], r[2], r[3], out.ExtraTags, out.NestedIFDs);
        CHECK(FileBytes(ordinary) == FileBytes(inPlaceFile),
              "the rectangle cut in place differs from the ordinary save at " + std::to_string(r[0]) + "," +
                  std::to_string(r[1]) + " " + std::to_string(r[2]) + "x" + std::to_string(r[3]));
    }
    std::remove(inPlaceFile.c_str());
}

}  // namespace

void FuzzLoad(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = Input().Write(data, size);
    TLoaded image;
    std::string refusal;
    bool loaded = false;
    try {
        loaded = Load(path, image, refusal);
    } catch (const std::system_error& e) {
        // Only an empty file cannot be mapped.
        CHECK(size == 0, std::string("system error on a non-empty file: ") + e.what());
        return;
    }
    std::size_t mappedPages = 0;
    const std::string mappedRefusal = MappedRefusal(path, mappedPages);
    CHECK(mappedRefusal == refusal, "the mapped file is answered otherwise than the load: \"" + mappedRefusal +
                                        "\" instead of \"" + refusal + "\"");
    if (!loaded)
        return;
    CheckLoaded(image);
    CHECK(CheckPages(image) == mappedPages, "the mapped file has other pages than the load");
}

// The same image saved in the source's packing, or, for a plain source, in
// one the input's last byte picks, so every encoder and the proof behind
// it meet what the reader accepts; read back, it holds the same samples.
void CheckPackedSave(const std::uint8_t* data, std::size_t size, TLoaded& source, const TOutputTagSet& out)
{
    TSaveFormat format = source.Codec.GetSourceFormat();
    if (format.Compression == 1 && format.BitsPerSample == 16) {
        constexpr std::uint16_t kCompressions[] = {5, 8, 32773};
        const std::uint8_t pick = data[size - 1];
        format.Compression = kCompressions[pick % 3];
        format.Predictor = (pick & 4) != 0 ? 2 : 1;
    }
    const std::vector<TTIFFPage> pages = source.Codec.TakePages();
    const std::string target = Output().File();
    try {
        TCropTIFF().SaveWordsAsTIFF(target, source.Width, source.Height, source.Samples, source.Pixels.span(),
                                    source.BigEndian, out.ExtraTags, out.NestedIFDs, format, pages);
    } catch (const ETIFFError& e) {
        Fail(std::string("a loaded file could not be saved packed: ") + e.what());
    }
    TLoaded saved;
    std::string refusal;
    if (!Load(target, saved, refusal))
        Fail("the packed file is refused: " + refusal);
    CheckLoaded(saved);
    CompareImages(source, saved, HasWidePhotometricType(data, size) || HasUnbackedPhotometric(source.Tags()));
}

void FuzzRoundTrip(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const std::string& path = Input().Write(data, size);
    TLoaded source;
    std::string refusal;
    if (!Load(path, source, refusal))
        return;
    CheckLoaded(source);
    CheckPages(source);

    // The tag set the crop job writes for the image saved whole.
    const TOutputTagSet out = BuildOutputTagSet(source.Tags(), source.Codec.GetExifInteropTags(),
                                                {.FrameWidth = source.Width,
                                                 .FrameHeight = source.Height,
                                                 .Samples = source.Samples,
                                                 .IsBigEndian = source.BigEndian});
    CheckPrepared(out.ExtraTags);
    if (source.Pixels.size() > kRoundTripMaxSamples)
        return;

    const std::string target = Output().File();
    TCropTIFF writer;
    try {
        writer.SaveWordsAsTIFF(target, source.Width, source.Height, source.Samples, source.Pixels.span(),
                               source.BigEndian, out.ExtraTags, out.NestedIFDs);
    } catch (const ETIFFError& e) {
        // The only refusal a loaded image can meet: no samples per pixel.
        CHECK(source.Samples == 0, std::string("a loaded file could not be saved: ") + e.what());
        return;
    }
    CHECK(source.Samples > 0, "an image without samples per pixel was saved");

    TLoaded saved;
    if (!Load(target, saved, refusal))
        Fail("the saved file is refused: " + refusal);
    CheckLoaded(saved);
    CompareImages(source, saved, HasWidePhotometricType(data, size) || HasUnbackedPhotometric(source.Tags()));
    CompareTags(source, out, saved);
    CheckInPlaceCut(path, source, out);
    CheckPackedSave(data, size, source, out);
}
