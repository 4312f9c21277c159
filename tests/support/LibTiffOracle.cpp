/*
 * Test support that writes TIFF files through libtiff and reads them back as plain 16-bit samples
 * and tag values. Writing goes from a request to one directory per page, each with its fields
 * first, then its tiles or rows, then the directory itself; an EXIF directory is added in a second
 * pass over the closed file. Reading opens the file afresh, selects a directory and returns
 * copies, so results outlive the libtiff handle. In memory, samples are interleaved by pixel
 * whatever the file's layout, and 8-bit values sit one to a word. A refusal by libtiff becomes a
 * std::runtime_error through Open or Check.
 */
#include "LibTiffOracle.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

// libtiff 4.5 loses a few bytes when it writes or reads a custom (EXIF)
// directory; those are its own, not the product's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libtiff.so\n"; }
// Exported but not declared in the public header: the field table of the
// EXIF directory, under which the Interoperability entries read as unknown.
extern "C" const TIFFFieldArray* _TIFFGetExifFields(void);

namespace oracle {
namespace {

// unique_ptr skips the deleter for a null pointer, so a failed TIFFOpen never reaches TIFFClose.
struct TTiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TTiffHandle = std::unique_ptr<TIFF, TTiffCloser>;

TTiffHandle Open(const std::string& path, const char* mode)
{
    // The static's initialiser runs once, on the first Open. The warning handler is global to the
    // process, so libtiff's warnings stay off afterwards for other users of it too; its error
    // handler is left alone.
    static const bool quiet = [] {
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)quiet;
    TTiffHandle tif(TIFFOpen(path.c_str(), mode));
    if (!tif)
        throw std::runtime_error("libtiff cannot open " + path);
    return tif;
}

// Takes nonzero as success. libtiff's calls don't agree on that, so callers turn the result into a
// condition first: == 0 for creating the EXIF directory, >= 0 for tiles, == 1 for scanlines.
void Check(int ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("libtiff failed: ") + what);
}

// Adds an EXIF directory to a finished file and points its image at it.
void AddExifDirectory(const std::string& path)
{
    // Needs a file that is already complete and closed, since it is opened again for update.
    TTiffHandle handle = Open(path, "r+");
    TIFF* tif = handle.get();
    Check(TIFFCreateEXIFDirectory(tif) == 0, "create EXIF");  // 0 means success here
    Check(TIFFSetField(tif, EXIFTAG_EXPOSURETIME, 0.004), "ExposureTime");
    Check(TIFFSetField(tif, EXIFTAG_DATETIMEORIGINAL, "2024:05:06 07:08:09"), "DateTimeOriginal");
    // This field takes a count and an array, unlike the two before it, which take a plain value.
    const std::uint16_t iso[] = {400};
    Check(TIFFSetField(tif, EXIFTAG_ISOSPEEDRATINGS, 1, iso), "ISOSpeedRatings");
    std::uint64_t exifOffset = 0;
    Check(TIFFWriteCustomDirectory(tif, &exifOffset), "write EXIF");
    // The fallback has to run here, while the EXIF directory is still the current one; after
    // TIFFSetDirectory it would give the image's offset.
    if (exifOffset == 0)  // this libtiff does not always hand the offset out
        exifOffset = TIFFCurrentDirOffset(tif);
    Check(TIFFSetDirectory(tif, 0), "back to the image");
    Check(TIFFSetField(tif, TIFFTAG_EXIFIFD, exifOffset), "ExifIFD");
    // The directory has gained an entry and may no longer fit its old place, so it is written anew
    // instead of being patched.
    Check(TIFFRewriteDirectory(tif), "rewrite the image directory");
}

// Samples as libtiff takes them: words in machine order, or bytes.
std::vector<std::uint8_t> Packed(const std::vector<std::uint16_t>& samples, std::uint16_t bitsPerSample)
{
    // The range constructor narrows each word to its low byte, so 300 would become 44.
    // RequestSamples masks its pattern for this reason; samples given by the caller must already
    // be at most 255.
    if (bitsPerSample == 8)
        return {samples.begin(), samples.end()};
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

std::vector<std::uint16_t> Unpacked(const std::vector<std::uint8_t>& bytes, std::uint16_t bitsPerSample)
{
    // Undoes Packed: bytes widen to words of the same value, so 200 stays 200 and is not scaled as
    // in HeldWords.
    if (bitsPerSample == 8)
        return {bytes.begin(), bytes.end()};
    // Two bytes make one word, and libtiff has already swapped them to machine order.
    std::vector<std::uint16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// One tile of one plane (all channels for chunky files), padded with zeros.
std::vector<std::uint16_t> TileOf(const TOracleImageRequest& request, const std::vector<std::uint16_t>& samples,
                                  std::uint32_t x0, std::uint32_t y0, std::uint16_t plane)
{
    const std::size_t spp = request.SamplesPerPixel;
    // Chunky tiles hold all channels of a pixel side by side; with separate planes a tile holds
    // one channel.
    const std::size_t channels = request.Planar == PLANARCONFIG_CONTIG ? spp : 1;
    std::vector<std::uint16_t> tile(std::size_t(request.TileWidth) * request.TileLength * channels, 0);
    // The second bound of each loop stops at the image's edge. For a width of 5 and tiles 16 wide,
    // columns 0 to 4 are copied and 5 to 15 keep their zeros. In the source index, c picks the
    // channel for chunky files, where plane is 0, and plane picks it for separate ones, where c is
    // 0.
    for (std::uint32_t y = 0; y < request.TileLength && y0 + y < request.Height; ++y)
        for (std::uint32_t x = 0; x < request.TileWidth && x0 + x < request.Width; ++x)
            for (std::size_t c = 0; c < channels; ++c)
                tile[(std::size_t(y) * request.TileWidth + x) * channels + c] =
                    samples[(std::size_t(y0 + y) * request.Width + x0 + x) * spp + c + plane];
    return tile;
}

// TileWidth and TileLength must both be nonzero, because the loops advance by them.
void WriteTiles(TIFF* tif, const TOracleImageRequest& request, const std::vector<std::uint16_t>& samples)
{
    const std::uint16_t planes = request.Planar == PLANARCONFIG_CONTIG ? 1 : request.SamplesPerPixel;
    for (std::uint16_t plane = 0; plane < planes; ++plane)
        for (std::uint32_t y = 0; y < request.Height; y += request.TileLength)
            for (std::uint32_t x = 0; x < request.Width; x += request.TileWidth) {
                std::vector<std::uint8_t> tile = Packed(TileOf(request, samples, x, y, plane), request.BitsPerSample);
                // TIFFWriteTile returns a byte count, or -1 on failure. The coordinates are the
                // tile's top left pixel, not a tile number.
                Check(TIFFWriteTile(tif, tile.data(), x, y, 0, plane) >= 0, "tile");
            }
}

// A small reduced-resolution page, as scanner software puts before the image.
void WritePreviewPage(TIFF* t)
{
    const std::uint32_t width = 3, height = 2;
    Check(TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE), "NewSubfileType");
    Check(TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width), "ImageWidth");
    Check(TIFFSetField(t, TIFFTAG_IMAGELENGTH, height), "ImageLength");
    Check(TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8), "BitsPerSample");
    Check(TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1), "SamplesPerPixel");
    Check(TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK), "Photometric");
    Check(TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height), "RowsPerStrip");
    std::uint8_t row[width] = {1, 2, 3};
    for (std::uint32_t y = 0; y < height; ++y)
        Check(TIFFWriteScanline(t, row, y, 0) == 1, "preview scanline");
    // Ends this page and leaves an empty directory for the next, so the image that follows becomes
    // directory 1, and ReadWithLibTiff needs page 1 to get it.
    Check(TIFFWriteDirectory(t), "write the preview directory");
}

void WriteRows(TIFF* tif, const TOracleImageRequest& request, const std::vector<std::uint16_t>& samples)
{
    const std::size_t spp = request.SamplesPerPixel;
    std::vector<std::uint16_t> row(std::size_t(request.Width) * spp);
    // The row is packed afresh for every call: libtiff may swap its bytes in place.
    if (request.Planar == PLANARCONFIG_CONTIG) {
        for (std::uint32_t y = 0; y < request.Height; ++y) {
            // row.size() is Width * SamplesPerPixel here, so y * row.size() is the start of row y
            // in the interleaved samples.
            std::copy_n(samples.begin() + std::ptrdiff_t(y * row.size()), row.size(), row.begin());
            std::vector<std::uint8_t> packed = Packed(row, request.BitsPerSample);
            Check(TIFFWriteScanline(tif, packed.data(), y, 0) == 1, "scanline");
        }
        return;
    }
    // From here a row holds one channel. The plane loop is the outer one because libtiff stores
    // separate planes one after another, and compressed rows have to be written in sequence.
    row.resize(request.Width);
    for (std::uint16_t c = 0; c < spp; ++c)
        for (std::uint32_t y = 0; y < request.Height; ++y) {
            for (std::uint32_t x = 0; x < request.Width; ++x)
                row[x] = samples[(std::size_t(y) * request.Width + x) * spp + c];
            std::vector<std::uint8_t> packed = Packed(row, request.BitsPerSample);
            Check(TIFFWriteScanline(tif, packed.data(), y, c) == 1, "scanline");
        }
}

// Reads the value of a scalar of libtiff's storage size `size` as a number.
double ScalarNumber(const void* p, TIFFDataType type, int size)
{
    // The type decides between floating, signed and unsigned; the size is that of libtiff's value
    // in memory, not in the file. A rational takes 8 bytes in the file but is handed out as a
    // float or a double, hence the test on size.
    switch (type) {
    case TIFF_RATIONAL:
    case TIFF_SRATIONAL:
    case TIFF_FLOAT:
    case TIFF_DOUBLE:
        return size == 4 ? double(*static_cast<const float*>(p)) : *static_cast<const double*>(p);
    case TIFF_SBYTE:
        return *static_cast<const std::int8_t*>(p);
    case TIFF_SSHORT:
        return *static_cast<const std::int16_t*>(p);
    case TIFF_SLONG:
        return *static_cast<const std::int32_t*>(p);
    // The remaining types are read as unsigned integers by width. A 64-bit value turns into a
    // double, which is exact up to 2^53.
    default:
        switch (size) {
        case 1:
            return *static_cast<const std::uint8_t*>(p);
        case 2:
            return *static_cast<const std::uint16_t*>(p);
        case 4:
            return *static_cast<const std::uint32_t*>(p);
        default:
            return double(*static_cast<const std::uint64_t*>(p));
        }
    }
}

// Copies count values of size bytes each out of memory that libtiff owns, so the tag stays valid
// after the file is closed.
TOracleTag TagFromArray(const void* data, std::uint32_t count, TIFFDataType type, int size)
{
    TOracleTag tag;
    tag.Count = count;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (type == TIFF_ASCII) {
        tag.Text.assign(reinterpret_cast<const char*>(bytes), count);
        // Text ends at the first NUL, while Count keeps the stored length: four bytes "ab" and two
        // NULs give the text "ab" and Count 4. Without a NUL, find returns npos and the whole text
        // stays.
        tag.Text = tag.Text.substr(0, tag.Text.find('\0'));
        return tag;
    }
    // Byte types fill Bytes and, through the loop below, Numbers as well.
    if (type == TIFF_BYTE || type == TIFF_SBYTE || type == TIFF_UNDEFINED)
        tag.Bytes.assign(bytes, bytes + count);
    for (std::uint32_t i = 0; i < count; ++i)
        tag.Numbers.push_back(ScalarNumber(bytes + std::size_t(i) * size, type, size));
    return tag;
}

// TIFFGetField is variadic, and the arguments it writes to depend on the field: a count and a
// pointer, a string pointer, an array pointer or the value itself. Each branch matches one of
// these forms; a wrong one would make libtiff write through a pointer of the wrong type. A tag
// that is unknown or not set gives nullopt.
std::optional<TOracleTag> ReadTag(TIFF* tif, std::uint16_t tagId)
{
    // The lookup uses the fields of the current directory, so the caller must have switched to the
    // right one first.
    const TIFFField* field = TIFFFindField(tif, tagId, TIFF_ANY);  // quiet for unknown tags
    if (!field)
        return std::nullopt;
    const TIFFDataType type = TIFFFieldDataType(field);
    const int size = TIFFFieldSetGetSize(field);
    if (TIFFFieldPassCount(field)) {
        void* data = nullptr;
        std::uint32_t count = 0;
        // The count is written as 16 or 32 bits depending on the field, so the variable must have
        // exactly that width.
        if (TIFFFieldSetGetCountSize(field) == 2) {
            std::uint16_t shortCount = 0;
            if (!TIFFGetField(tif, tagId, &shortCount, &data))
                return std::nullopt;
            count = shortCount;
        } else if (!TIFFGetField(tif, tagId, &count, &data)) {
            return std::nullopt;
        }
        return TagFromArray(data, count, type, size);
    }
    if (type == TIFF_ASCII) {
        char* text = nullptr;
        if (!TIFFGetField(tif, tagId, &text))
            return std::nullopt;
        TOracleTag tag;
        tag.Text = text;
        // Adds the closing NUL, as the file's count does: a date of 19 characters gives 20.
        tag.Count = std::uint32_t(tag.Text.size() + 1);
        return tag;
    }
    // Single values report 1 and libtiff's markers for variable counts are negative; both go on to
    // the scalar read below.
    const int readCount = TIFFFieldReadCount(field);
    if (readCount > 1) {  // a fixed-size array handed out by pointer
        void* data = nullptr;
        if (!TIFFGetField(tif, tagId, &data))
            return std::nullopt;
        return TagFromArray(data, std::uint32_t(readCount), type, size);
    }
    // Eight aligned bytes hold the widest scalar, and libtiff writes as many of them as the
    // field's type needs; ScalarNumber then reads the same size.
    alignas(8) std::uint8_t value[8] = {};
    if (!TIFFGetField(tif, tagId, value))
        return std::nullopt;
    return TagFromArray(value, 1, type, size);
}

}  // namespace

// A linear congruential generator in 32-bit arithmetic that wraps on purpose. The shift drops the
// low 13 bits, which repeat with short periods in such a generator. For one seed, a shorter
// pattern is the beginning of a longer one.
std::vector<std::uint16_t> PatternSamples(std::size_t count, std::uint32_t seed)
{
    std::vector<std::uint16_t> samples(count);
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& s : samples) {
        state = state * 1664525u + 1013904223u;
        s = std::uint16_t(state >> 13);
    }
    return samples;
}

// Samples in the request are returned unchanged, whatever their number; WriteImageDirectory
// compares that with the image's size.
std::vector<std::uint16_t> RequestSamples(const TOracleImageRequest& request)
{
    const std::size_t count = std::size_t(request.Width) * request.Height * request.SamplesPerPixel;
    if (!request.Samples.empty())
        return request.Samples;
    std::vector<std::uint16_t> samples = PatternSamples(count);
    // Keeps the low byte, so that Packed loses nothing and the samples read back equal these.
    if (request.BitsPerSample == 8)
        for (auto& v : samples)
            v &= 0xFF;
    return samples;
}

// Multiplying by 257 repeats the byte in both halves of the word: 128 becomes 32896 (0x8080) and
// 255 becomes 65535, so full scale stays full scale.
std::vector<std::uint16_t> HeldWords(std::vector<std::uint16_t> samples, std::uint16_t bitsPerSample)
{
    if (bitsPerSample == 8)
        for (auto& v : samples)
            v = std::uint16_t(v * 257);
    return samples;
}

TOracleImageRequest EightBitScanWithInfrared(std::uint32_t width, std::uint32_t height, std::uint16_t compression,
                                             std::uint16_t infraredBits)
{
    TOracleImageRequest scan;
    scan.Width = width;
    scan.Height = height;
    scan.SamplesPerPixel = 3;
    scan.BitsPerSample = 8;
    scan.Compression = compression;
    // Codes 5 and 8 are LZW and Deflate, which support horizontal differencing; other codes go
    // without a predictor.
    scan.Predictor = compression == 5 || compression == 8 ? 2 : 1;
    // Comes after the size, channels and depth are set, because the pattern's length and masking
    // depend on them.
    scan.Samples = RequestSamples(scan);
    // Copied before LaterPages is filled, so the infrared page takes over size, compression and
    // predictor but has no later pages of its own.
    TOracleImageRequest infrared = scan;
    infrared.SamplesPerPixel = 1;
    infrared.BitsPerSample = infraredBits;
    // Replaces the copied RGB samples, which are three times too many for one channel. Another
    // seed keeps this page from repeating the start of the scan's pattern.
    infrared.Samples = PatternSamples(std::size_t(width) * height, 7);
    if (infraredBits == 8)
        for (auto& v : infrared.Samples)
            v &= 0xFF;
    scan.LaterPages = {infrared};
    return scan;
}

namespace {

// Writes one page into the handle's current directory. It uses the page's own fields; byte order,
// BigTIFF, PreviewFirst, WithExif and LaterPages are not looked at here.
void WriteImageDirectory(TIFF* t, const TOracleImageRequest& request)
{
    const std::size_t count = std::size_t(request.Width) * request.Height * request.SamplesPerPixel;
    const std::vector<std::uint16_t> samples = RequestSamples(request);
    // The writers index samples without bounds checks, so a wrong count has to stop here.
    if (samples.size() != count)
        throw std::runtime_error("sample count does not match the image");
    // A request of 0 means "choose by channel count", so white-is-zero, whose TIFF code is 0,
    // can't be asked for.
    const std::uint16_t photometric = request.Photometric
                                          ? request.Photometric
                                          : (request.SamplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    if (request.SubfileType != 0)
        Check(TIFFSetField(t, TIFFTAG_SUBFILETYPE, request.SubfileType), "NewSubfileType");
    Check(TIFFSetField(t, TIFFTAG_IMAGEWIDTH, request.Width), "ImageWidth");
    Check(TIFFSetField(t, TIFFTAG_IMAGELENGTH, request.Height), "ImageLength");
    Check(TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, request.BitsPerSample), "BitsPerSample");
    Check(TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, request.SamplesPerPixel), "SamplesPerPixel");
    // Must precede the predictor: libtiff knows that tag only once a codec that supports it is
    // set.
    Check(TIFFSetField(t, TIFFTAG_COMPRESSION, request.Compression), "Compression");
    // Value 1 is the default and is left out, since setting the tag without such a codec fails and
    // Check would throw.
    if (request.Predictor != 1)
        Check(TIFFSetField(t, TIFFTAG_PREDICTOR, request.Predictor), "Predictor");
    Check(TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric), "Photometric");
    Check(TIFFSetField(t, TIFFTAG_PLANARCONFIG, request.Planar), "PlanarConfiguration");
    if (request.TileWidth != 0) {
        Check(TIFFSetField(t, TIFFTAG_TILEWIDTH, request.TileWidth), "TileWidth");
        Check(TIFFSetField(t, TIFFTAG_TILELENGTH, request.TileLength), "TileLength");
    } else {
        Check(TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, request.RowsPerStrip ? request.RowsPerStrip : request.Height),
              "RowsPerStrip");
    }
    // The channel beyond grey or RGB has to be declared. A film scan of four samples thus has its
    // infrared channel marked as unassociated alpha.
    if (request.SamplesPerPixel == 2 || request.SamplesPerPixel == 4) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        Check(TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra), "ExtraSamples");
    }
    if (!request.Description.empty())
        Check(TIFFSetField(t, TIFFTAG_IMAGEDESCRIPTION, request.Description.c_str()), "ImageDescription");
    if (!request.Software.empty())
        Check(TIFFSetField(t, TIFFTAG_SOFTWARE, request.Software.c_str()), "Software");
    // One nonzero value is enough for both to be written, so the other may be stored as 0.
    if (request.XResolution != 0 || request.YResolution != 0) {
        Check(TIFFSetField(t, TIFFTAG_XRESOLUTION, request.XResolution), "XResolution");
        Check(TIFFSetField(t, TIFFTAG_YRESOLUTION, request.YResolution), "YResolution");
        Check(TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH), "ResolutionUnit");
    }
    // The fields above have to be set by now, because libtiff fixes the layout when the first
    // samples are written.
    if (request.TileWidth != 0)
        WriteTiles(t, request, samples);
    else
        WriteRows(t, request, samples);
    // Also resets the handle to an empty directory, which lets WriteWithLibTiff call this again
    // for a later page.
    Check(TIFFWriteDirectory(t), "write the image directory");
}

}  // namespace

void WriteFilmScanWithLibTiff(const std::string& path, const TFilmScan& scan)
{
    TOracleImageRequest request;
    request.Width = std::uint32_t(scan.Width);
    request.Height = std::uint32_t(scan.Height);
    request.SamplesPerPixel = std::uint16_t(scan.SamplesPerPixel);
    // A scan 400 rows high gives 25 strips. Photometric stays 0, so WriteImageDirectory picks grey
    // for one sample and RGB for three or four.
    request.RowsPerStrip = 16;
    request.Samples = scan.Samples;
    request.Software = "Scanner 2.1";
    WriteWithLibTiff(path, request);
}

void WriteWithLibTiff(const std::string& path, const TOracleImageRequest& request)
{
    // In libtiff's modes "b" and "l" after "w" stand for big- and little-endian, not binary, and
    // "8" asks for BigTIFF: "wb8" is a big-endian BigTIFF file.
    const std::string mode = std::string(request.BigEndian ? "wb" : "wl") + (request.BigTIFF ? "8" : "");
    TTiffHandle tif = Open(path, mode.c_str());
    TIFF* t = tif.get();
    if (request.PreviewFirst)
        WritePreviewPage(t);
    WriteImageDirectory(t, request);
    // Goes one level deep: LaterPages inside a later page are not written.
    for (const TOracleImageRequest& page : request.LaterPages)
        WriteImageDirectory(t, page);
    // Closing flushes the file, which must happen before AddExifDirectory opens it again by path.
    tif.reset();
    if (request.WithExif)
        AddExifDirectory(path);
}

namespace {

void ReadTiles(TIFF* t, TOracleImage& image)
{
    std::uint32_t tileWidth = 0, tileLength = 0;
    TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth);
    TIFFGetField(t, TIFFTAG_TILELENGTH, &tileLength);
    const std::size_t spp = image.SamplesPerPixel;
    const bool planar = image.Planar == PLANARCONFIG_SEPARATE;
    const std::size_t channels = planar ? 1 : spp;
    // Edge tiles are stored at full size, so one buffer fits each tile of the page.
    std::vector<std::uint8_t> bytes(TIFFTileSize64(t));
    for (std::uint16_t plane = 0; plane < (planar ? spp : 1); ++plane)
        for (std::uint32_t y0 = 0; y0 < image.Height; y0 += tileLength)
            for (std::uint32_t x0 = 0; x0 < image.Width; x0 += tileWidth) {
                Check(TIFFReadTile(t, bytes.data(), x0, y0, 0, plane) >= 0, "read tile");
                const std::vector<std::uint16_t> tile = Unpacked(bytes, image.BitsPerSample);
                // Crops the padding: at a width of 40 with tiles 16 wide, the tile at x0 = 32
                // gives columns 32 to 39 and its last 8 are dropped. The tile is indexed from its
                // own corner, the image from the page's.
                for (std::uint32_t y = y0; y < std::min(y0 + tileLength, image.Height); ++y)
                    for (std::uint32_t x = x0; x < std::min(x0 + tileWidth, image.Width); ++x)
                        for (std::size_t c = 0; c < channels; ++c)
                            image.Samples[(std::size_t(y) * image.Width + x) * spp + c + plane] =
                                tile[(std::size_t(y - y0) * tileWidth + (x - x0)) * channels + c];
            }
}

}  // namespace

TOracleImage ReadWithLibTiff(const std::string& path, int page)
{
    TTiffHandle tif = Open(path, "r");
    TIFF* t = tif.get();
    // Directories count from 0, previews included; a page that doesn't exist makes this throw.
    Check(TIFFSetDirectory(t, tdir_t(page)), "page");
    TOracleImage image;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &image.Width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &image.Height);
    // The Defaulted calls supply TIFF's default where a tag is absent. Photometric has none and is
    // read plainly, so it stays 0 when missing.
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &image.SamplesPerPixel);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &image.BitsPerSample);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &image.Planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &image.Compression);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &image.Photometric);
    // With separate planes libtiff counts the strips of each plane: three channels in one strip
    // each give 3.
    image.StripCount = TIFFNumberOfStrips(t);
    // Tells the file's byte order; the samples arrive in machine order either way.
    image.BigEndian = TIFFIsBigEndian(t) != 0;
    // Has to come before any Unpacked call, which takes each depth other than 8 for 16.
    if (image.BitsPerSample != 8 && image.BitsPerSample != 16)
        throw std::runtime_error("neither an 8- nor a 16-bit file");

    const std::size_t spp = image.SamplesPerPixel;
    image.Samples.resize(std::size_t(image.Width) * image.Height * spp);
    if (TIFFIsTiled(t)) {
        ReadTiles(t, image);
        return image;
    }
    // For separate planes libtiff's scanline is one channel wide, for chunky files it holds all
    // channels.
    std::vector<std::uint8_t> bytes(TIFFScanlineSize64(t));
    for (std::uint16_t plane = 0; plane < (image.Planar == PLANARCONFIG_SEPARATE ? spp : 1); ++plane)
        for (std::uint32_t y = 0; y < image.Height; ++y) {
            Check(TIFFReadScanline(t, bytes.data(), y, plane) == 1, "read scanline");
            const std::vector<std::uint16_t> row = Unpacked(bytes, image.BitsPerSample);
            auto* out = image.Samples.data() + std::size_t(y) * image.Width * spp;
            // A separate plane is spread over every spp-th word, starting at its channel; a chunky
            // row is already in the right order.
            if (image.Planar == PLANARCONFIG_SEPARATE)
                for (std::uint32_t x = 0; x < image.Width; ++x)
                    out[x * spp + plane] = row[x];
            else
                std::copy_n(row.begin(), image.Width * spp, out);
        }
    return image;
}

std::optional<TOracleTag> ReadTagWithLibTiff(const std::string& path, std::uint16_t tag, TOracleDirectory directory)
{
    // Opening for reading makes the first directory current, which is the one a plain Image
    // request reads.
    TTiffHandle tif = Open(path, "r");
    TIFF* t = tif.get();
    // ExifInterop takes the EXIF path here, as its pointer is stored in that directory. An absent
    // pointer gives nullopt, but a pointer to an unreadable directory throws.
    if (directory != TOracleDirectory::Image) {
        const ttag_t pointer = directory == TOracleDirectory::Gps ? TIFFTAG_GPSIFD : TIFFTAG_EXIFIFD;
        std::uint64_t offset = 0;
        if (!TIFFGetField(t, pointer, &offset))
            return std::nullopt;
        // Success makes the sub-directory current, so later ReadTag calls look there and no longer
        // in the image's directory.
        const int ok =
            directory == TOracleDirectory::Gps ? TIFFReadGPSDirectory(t, offset) : TIFFReadEXIFDirectory(t, offset);
        if (!ok)
            throw std::runtime_error("libtiff cannot read the sub-directory");
    }
    // The second hop: the offset comes back as a double from ReadTag and is turned into a file
    // offset again.
    if (directory == TOracleDirectory::ExifInterop) {
        const std::optional<TOracleTag> pointer = ReadTag(t, TIFFTAG_INTEROPERABILITYIFD);
        if (!pointer || pointer->Numbers.empty())
            return std::nullopt;
        if (!TIFFReadCustomDirectory(t, toff_t(pointer->Numbers[0]), _TIFFGetExifFields()))
            throw std::runtime_error("libtiff cannot read the Interoperability directory");
    }
    return ReadTag(t, tag);
}

}  // namespace oracle
