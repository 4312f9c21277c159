#pragma once
// The map of the code: docs/ARCHITECTURE.md.
// The TIFF codec: reads an 8- or 16-bit TIFF (uncompressed, LZW, Deflate or
// PackBits, strips or tiles, classic or BigTIFF) into a flat tag list and
// an array of 16-bit samples (an 8-bit value v as v * 257), with its later
// pages of the image's size, and writes samples with a chosen tag set as a
// new file.
// Behind each group below, the file under codec/ that holds it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Exception.h"
#include "SampleArray.h"
#include "TIFFDirectories.h"

// Every refusal of the reader and the writer; its kind name reaches the user.
class ETIFFError : public Exception {
public:
    explicit ETIFFError(std::string message) : Exception(std::move(message), "ETIFFError") {}
};

// The source's own data refused while a cut reads it band by band: the
// scan is damaged there, the write is not at fault. Shown as any ETIFFError.
class ETIFFSourceError : public ETIFFError {
public:
    using ETIFFError::ETIFFError;
};

// The 4-byte value field of an entry. The three views are related by
// little-endian order: word 0 and byte 0 are the low end of AsDWORD.
struct TTIFFTagValue {
    std::uint32_t AsDWORD = 0;

    std::uint16_t AsWords(int i) const { return std::uint16_t(AsDWORD >> (16 * i)); }
    std::uint8_t AsBytes(int i) const { return std::uint8_t(AsDWORD >> (8 * i)); }
    void SetWord(int i, std::uint16_t w)
    {
        const int shift = 16 * i;
        AsDWORD = (AsDWORD & ~(std::uint32_t(0xFFFF) << shift)) | (std::uint32_t(w) << shift);
    }
    void SetByte(int i, std::uint8_t b)
    {
        const int shift = 8 * i;
        AsDWORD = (AsDWORD & ~(std::uint32_t(0xFF) << shift)) | (std::uint32_t(b) << shift);
    }
};

// One directory entry with its display texts and its bytes as stored.
struct TTIFFTag {
    std::uint16_t TagID = 0;
    std::string TagName;  // UTF-8
    std::uint8_t DataType = 0;
    std::uint32_t Count = 0;
    TTIFFTagValue Value;
    std::string DisplayValue;         // UTF-8
    std::string DisplayValueDecoded;  // UTF-8
    bool IsInline = false;
    std::uint32_t RawOffset = 0;
    std::vector<std::uint8_t> RawData;
};

using TTIFFTagList = std::vector<TTIFFTag>;

// A sub-directory to be written after the main directory, with those it
// points to itself (the Interoperability directory under EXIF).
struct TNestedIFD {
    std::uint16_t PointerTagID = 0;
    TTIFFTagList Tags;
    std::vector<TNestedIFD> Nested{};
};

// A directory block found in a flat tag list.
struct TIFDBlock {
    std::uint32_t OffsetInOriginal = 0;
    TTIFFTagList Tags;
    std::string Prefix;  // a TNestedDirectory's Name: "EXIF", "GPS", "Interop"
};

// A rectangle of a larger image's samples, to be saved without being cut
// out first: the whole image's array and size, and the rectangle in it.
struct TSampleRect {
    std::span<const std::uint16_t> Source;
    std::int32_t SourceWidth = 0, SourceHeight = 0;
    std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

// How a saved file packs its samples. Samples are always held as 16-bit
// words; an 8-bit file's value v is held as v * 257, so every transform,
// inversion included, stays exact and the write divides by 257 again.
// The default is the plain 16-bit file every earlier version wrote.
struct TSaveFormat {
    std::int32_t BitsPerSample = 16;  // 8 or 16
    std::uint16_t Compression = 1;    // 1 none, 5 LZW, 8 Deflate, 32773 PackBits
    std::uint16_t Predictor = 1;      // 1 none, 2 horizontal differencing (LZW and Deflate only)
};

// A page of the image's own width and height kept with it (an infrared
// scan, a mask): cut, turned and mirrored with the image, written after it.
struct TTIFFPage {
    TTIFFTagList Tags;  // its own entries as read
    std::int32_t SamplesPerPixel = 1;
    std::uint16_t Photometric = 1;
    TSaveFormat Format;             // its packing in the source
    bool InvertsWithImage = false;  // image samples (infrared), not a mask
    TSharedSamples Words;           // laid out and scaled like the image's
};

// The user's regional separators (TIFFTypes.cpp). The codec never asks the
// system for them: the window sets them once at start, so the codec stays
// testable anywhere.
struct TRegionalSettings {
    std::string DecimalSeparator = ".";
    std::string TimeSeparator = ":";
};
void SetRegionalSettings(const TRegionalSettings& settings);
TRegionalSettings GetRegionalSettings();

class TCropTIFF {
public:
    // PixelLoader.cpp, with the structure in TIFFReader.cpp and the entries
    // in TIFFEntryReader.cpp.
    // Throws ETIFFError for every refusal, std::system_error when the file
    // cannot be opened or mapped, std::bad_alloc when memory runs short.
    void LoadTIFFAsWords(const std::string& FileName, int& Width, int& Height, int& SamplesPerPixel,
                         std::uint16_t& PhotometricInterpretation, bool& isBigEndian, TSampleArray& PixelData);

    // TIFFWriter.cpp, with the file's layout in TIFFLayout.cpp, the rows in
    // StripAssembly.cpp and the atomic replacement in AtomicFile.cpp.
    // Writes through a temporary file in the target's folder that replaces
    // the target only when complete; on any failure the target is untouched.
    void SaveWordsAsTIFF(const std::string& FileName, int Width, int Height, int SamplesPerPixel,
                         std::span<const std::uint16_t> PixelData, bool IsBigEndian, const TTIFFTagList& ExtraTags,
                         const std::vector<TNestedIFD>& NestedIFDs, const TSaveFormat& Format = {},
                         std::span<const TTIFFPage> Pages = {});
    // The same file as SaveWordsAsTIFF of the rectangle's samples, written
    // row by row straight from the source array.
    // Pages are whole pages of the source's size; the same rectangle is cut from each.
    void SaveRectAsTIFF(const std::string& FileName, const TSampleRect& Rect, int SamplesPerPixel, bool IsBigEndian,
                        const TTIFFTagList& ExtraTags, const std::vector<TNestedIFD>& NestedIFDs,
                        const TSaveFormat& Format = {}, std::span<const TTIFFPage> Pages = {});

    const TTIFFTagList& GetAllTags() const { return FAllTags; }
    // Kept beside the flat list, which shows only the directories the
    // image directory points to.
    const TTIFFTagList& GetExifInteropTags() const { return FExifInteropTags; }
    bool GetOriginalHadRowsPerStrip() const { return FOriginalHadRowsPerStrip; }
    // The loaded file's packing, to be kept when its crop is saved.
    TSaveFormat GetSourceFormat() const { return FSourceFormat; }
    // The loaded file's pages of the image's size after the image, handed
    // over once (the next call returns none).
    std::vector<TTIFFPage> TakePages() { return std::move(FPages); }

    // OutputTags.cpp, the processing note in ProcessingNote.cpp.
    static TTIFFTagList GetSafeTagsFromList(const TTIFFTagList& AllTags);
    static std::vector<TIFDBlock> ExtractAllIFDBlocks(const TTIFFTagList& AllTags, TTIFFTagList& MainIFDTags);
    static TTIFFTagList PrepareTagsForSaving(const TTIFFTagList& OriginalTags, int NewHeight, int SamplesPerPixel,
                                             bool IsBigEndian, bool PreserveOriginalOrientation,
                                             double CropRemainingPercent);
    static TTIFFTag CreateProcessingSoftwareTag(const std::string& Value);
    static TTIFFTag CreatePixelXDimensionTag(std::int32_t Value);
    static TTIFFTag CreatePixelYDimensionTag(std::int32_t Value);
    // TIFFWriter.cpp: the four entries the writer makes itself.
    static TTIFFTag CreateImageWidthTag(std::uint32_t Value);
    static TTIFFTag CreateImageLengthTag(std::uint32_t Value);
    static TTIFFTag CreateStripOffsetsTag(std::uint32_t Offset);
    static TTIFFTag CreateStripByteCountsTag(std::uint32_t ByteCount);
    static bool HadTagInTags(const TTIFFTagList& AllTags, std::uint16_t Value);  // OutputTags.cpp
    static std::string GetDataTypeName(std::uint8_t DataType);                   // TIFFTypes.cpp

private:
    friend struct TCropTIFFTestAccess;
    TTIFFTagList FAllTags;
    TTIFFTagList FExifInteropTags;
    bool FOriginalHadRowsPerStrip = false;
    TSaveFormat FSourceFormat;
    std::vector<TTIFFPage> FPages;
};

// The saved file's tags (OutputTags.cpp): the image directory's entries
// besides the four the writer makes, and the sub-directories to rebuild.
struct TOutputTagSet {
    TTIFFTagList ExtraTags;
    std::vector<TNestedIFD> NestedIFDs;
};

// What the saved file's tags depend on besides the source's tags.
struct TOutputTagRequest {
    bool NoTags = false;                           // keep only the tags that describe the samples
    std::int32_t FrameWidth = 0, FrameHeight = 0;  // the saved image's size
    std::int32_t Samples = 0;
    bool IsBigEndian = false;         // the byte order written
    bool OriginalOrientation = true;  // the saved pixels stand as in the source
    double RemainingPercent = 100.0;  // of the source's area
    std::string TimeSeparator = ":";  // in the processing note's time
};

// With NoTags only the tags that describe the samples are kept and no
// sub-directory; otherwise the prepared tags and the rebuilt EXIF, GPS and
// Interoperability directories, EXIF stating the new pixel dimensions.
// `exifInteropTags` are the entries of the Interoperability directory that
// the source's EXIF directory points to (TCropTIFF::GetExifInteropTags).
TOutputTagSet BuildOutputTagSet(const TTIFFTagList& tags, const TTIFFTagList& exifInteropTags,
                                const TOutputTagRequest& request);

// Bytes per value of a field type (4 for codes the table does not know); TIFFTypes.cpp.
std::uint32_t GetDataTypeSize(std::uint8_t DataType);

// A file opened for cutting without decoding it: mapped read-only, its tags
// read, its samples left where they lie. Refuses what LoadTIFFAsWords
// refuses, with the same messages, before any sample is read; only damage
// inside compressed strips or tiles waits for LoadWords, which decodes them.
class TMappedTIFF {
public:
    explicit TMappedTIFF(const std::string& FileName);
    ~TMappedTIFF();
    TMappedTIFF(const TMappedTIFF&) = delete;
    TMappedTIFF& operator=(const TMappedTIFF&) = delete;

    int Width() const;
    int Height() const;
    int SamplesPerPixel() const;
    std::uint16_t Photometric() const;
    bool IsBigEndian() const;
    const TTIFFTagList& GetAllTags() const;
    const TTIFFTagList& GetExifInteropTags() const;

    // True when every row lies whole in one strip of pixel-interleaved
    // samples, so rectangles can be saved with SaveRectAsTIFF.
    bool RowsLieInPlace() const;
    // The samples in machine order read where they lie, without a copy: a
    // file in the machine's byte order whose rows follow each other. Empty
    // for any other file. Valid while this object lives.
    std::span<const std::uint16_t> SamplesInPlace() const;
    // Row y read from the file into `row` (Width x SamplesPerPixel samples, machine order) and
    // nothing else of the file: for a quick look at every few rows. Throws std::logic_error
    // unless RowsLieInPlace, std::out_of_range for a row or a buffer out of bounds.
    void ReadRow(std::int32_t y, std::span<std::uint16_t> row) const;
    // Asks the system to read rows first, first + step, ... into the page cache and returns
    // once asked, usually before they are read. Nothing for a file whose rows do not lie in place.
    void ReadRowsAhead(std::int32_t first, std::int32_t step) const noexcept;
    // The samples as LoadTIFFAsWords reads them.
    TSampleArray LoadWords() const;
    // The file's packing and its later pages of the image's size, as
    // TCropTIFF::GetSourceFormat and TakePages give them; the pages are
    // decoded at each call. A file with pages is cut through LoadWords,
    // so that its pages are cut with it.
    TSaveFormat SourceFormat() const;
    std::vector<TTIFFPage> LoadPages() const;
    bool HasPages() const;

    // True when rectangles are cut by SaveRectInBands: rows that do not lie
    // in place, no pages, and strips or tiles whose one row stays small.
    bool CutsInBands() const;
    // The same file as TCropTIFF::SaveRectAsTIFF of the loaded samples in
    // `Format`, in the source's byte order, made a band of rows at a time:
    // only the strips or tiles the rectangle touches are read and decoded,
    // each band encoded, written and proved before the next. Damage inside
    // the rectangle is refused as LoadWords refuses it. Throws
    // std::logic_error unless CutsInBands.
    void SaveRectInBands(const std::string& FileName, std::int32_t X, std::int32_t Y, std::int32_t RectWidth,
                         std::int32_t RectHeight, const TTIFFTagList& ExtraTags,
                         const std::vector<TNestedIFD>& NestedIFDs, const TSaveFormat& Format) const;

    // Rows of the file asked for in increasing order, every `step`-th at
    // best, without holding the decoded image: read one by one where they lie
    // (ReadRow), else the strips or tiles holding the next few megabytes of
    // them decoded at once; a file of plain planes or one large strip is
    // decoded whole. Valid while the file lives.
    class TSteppedRows {
    public:
        TSteppedRows(const TMappedTIFF& file, std::int32_t step);
        ~TSteppedRows();
        TSteppedRows(const TSteppedRows&) = delete;
        TSteppedRows& operator=(const TSteppedRows&) = delete;
        // Row y in machine order, valid until the next call. Throws
        // std::out_of_range for a row out of the image.
        std::span<const std::uint16_t> Row(std::int32_t y);

    private:
        struct TImpl;
        std::unique_ptr<TImpl> FImpl;
    };

    // The same file as TCropTIFF::SaveRectAsTIFF of the loaded samples, in
    // the source's byte order, with the rows copied straight from the file.
    // Throws std::logic_error unless RowsLieInPlace.
    void SaveRectAsTIFF(const std::string& FileName, std::int32_t X, std::int32_t Y, std::int32_t RectWidth,
                        std::int32_t RectHeight, const TTIFFTagList& ExtraTags,
                        const std::vector<TNestedIFD>& NestedIFDs) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
