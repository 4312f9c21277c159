// Writes the seed corpus of the fuzz targets into a folder: small files
// written by libtiff (both byte orders, 8 and 16 bits, planar 1 and 2, EXIF
// and GPS, profiles, several pages, pages of the image's size after it,
// SubIFDs, LZW, Deflate and PackBits with and without the predictor, tiles,
// BigTIFF, a preview page ahead of the image, and the kinds the reader
// refuses) and
// hand-built files that reach what no writer produces.
//
//   make_fuzz_corpus FOLDER
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SimpleImage.h"
#include "TiffBytes.h"
#include "HostileFiles.h"

namespace {

using tiffbytes::TEntry;
using tiffbytes::TTiffBytes;

// Set by main before any seed is made; Save and WriteLibTiff both build their paths from it.
std::string gFolder;
// Counts both kinds of seed: Save raises it for hand-built files, WriteLibTiff only once libtiff
// has written the whole file.
int gWritten = 0;

void Save(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(gFolder + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ++gWritten;
}

// ---- files written by libtiff ----

struct TLibTiffFile {
    bool BigEndian = false;
    std::uint32_t Width = 5, Height = 4;
    std::uint16_t Samples = 1;
    std::uint16_t Planar = PLANARCONFIG_CONTIG;
    // With 0, SetImageFields puts the image height here, which makes a single strip.
    std::uint32_t RowsPerStrip = 0;  // 0: libtiff's default
    std::uint16_t Bits = 16;
    std::uint16_t Compression = COMPRESSION_NONE;
    bool Tiled = false;
    bool Metadata = false;  // resolutions, texts, orientation, ICC, XMP
    bool Exif = false;
    bool Gps = false;
    bool SecondPage = false;
    // The SubIFD is a half-size copy written right after the main directory.
    bool SubIFD = false;
    std::uint16_t Predictor = PREDICTOR_NONE;
    bool BigTIFF = false;
    // The preview takes directory 0, which is also where WriteLibTiff fills in the EXIF and GPS
    // pointers, so no seed sets this together with Exif or Gps.
    bool PreviewFirst = false;  // a reduced-resolution page before the image
    // Pages of the image's size after it: an infrared page of these bits
    // (0: none), then a transparency mask when asked.
    std::uint16_t InfraredBits = 0;
    bool MaskPage = false;
};

// Makes one scanline for TIFFWriteScanline: all samples of the row when they are interleaved, one
// plane's when they are separate. Samples of 16 bits are in the machine's own order, and libtiff
// swaps them if the file needs it.
std::vector<std::uint8_t> RowBytes(const TLibTiffFile& f, std::uint32_t row, int sample)
{
    const int perPixel = f.Planar == PLANARCONFIG_SEPARATE ? 1 : f.Samples;
    // Bits round up to whole bytes, so 12 bits take 2 bytes a sample. That is more than the packed
    // row libtiff reads (30 bytes against 23 for 5 RGB pixels), so the buffer is never too short.
    std::vector<std::uint8_t> bytes(std::size_t(f.Width) * perPixel * ((f.Bits + 7) / 8));
    // The pattern varies with row, position and plane, so that mixed-up strips or planes show.
    // Byte 2 of row 1 in plane 0 is 31 + 14 + 1 = 46; in plane 1 it is 147. Larger sums wrap at
    // 256.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(row * 31 + i * 7 + sample * 101 + 1);
    return bytes;
}

// Sets the tags of the current directory. It is called again for every page, because libtiff
// starts each directory from defaults after TIFFWriteDirectory. It must run before WritePixels,
// which relies on the layout set here.
void SetImageFields(TIFF* tif, const TLibTiffFile& f)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, f.Width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, f.Height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, f.Bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, f.Samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, f.Samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, f.Planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, f.Compression);
    // Must follow the compression tag: the predictor tag belongs to the LZW and Deflate codecs,
    // and libtiff knows it only once one of them is chosen. For the same reason it is left unset
    // when there is no predictor.
    if (f.Predictor != PREDICTOR_NONE)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, f.Predictor);
    // Two samples are gray plus one extra, four are RGB plus one extra; the extra one is declared
    // as unassociated alpha.
    if (f.Samples == 2 || f.Samples == 4) {
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (f.Tiled) {
        // TIFF requires tile sides to be multiples of 16, so this is the smallest tile.
        // WritePixels steps by the same 16, and the two must change together.
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, f.RowsPerStrip ? f.RowsPerStrip : f.Height);
    }
    if (f.Metadata) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 2400.0);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 2400.0);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_RIGHTTOP);
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
        TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, "Scan 0001");
        TIFFSetField(tif, TIFFTAG_MAKE, "Plustek");
        TIFFSetField(tif, TIFFTAG_MODEL, "OpticFilm 8200i");
        TIFFSetField(tif, TIFFTAG_SOFTWARE, "SilverFast 9");
        TIFFSetField(tif, TIFFTAG_DATETIME, "2024:05:17 10:11:12");
        TIFFSetField(tif, TIFFTAG_ARTIST, "Фотограф");
        // A plain ramp from 0 to 199, not a real profile: only its length and bytes matter for
        // carrying the tag through.
        std::vector<std::uint8_t> icc(200);
        for (std::size_t i = 0; i < icc.size(); ++i)
            icc[i] = std::uint8_t(i);
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.data());
        const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:Description dc:title='Кадр 12'/></x:xmpmeta>";
        TIFFSetField(tif, TIFFTAG_XMLPACKET, std::uint32_t(xmp.size()), xmp.data());
    }
}

// Writes every tile or scanline of the current directory, one plane after another. Rows go in
// ascending order within a plane, as libtiff needs for compressed strips. It returns false at the
// first failure, and the directory itself is left for the caller to write.
bool WritePixels(TIFF* tif, const TLibTiffFile& f)
{
    const int planes = f.Planar == PLANARCONFIG_SEPARATE ? f.Samples : 1;
    if (f.Tiled) {
        // A single tile serves all positions. With each byte 0x5A, a 16-bit sample is 0x5A5A in
        // either byte order. Edge tiles are full size too: 20 pixels across need two tiles of 16.
        std::vector<std::uint8_t> tile(TIFFTileSize(tif), 0x5A);
        for (int s = 0; s < planes; ++s)
            for (std::uint32_t y = 0; y < f.Height; y += 16)
                for (std::uint32_t x = 0; x < f.Width; x += 16)
                    if (TIFFWriteTile(tif, tile.data(), x, y, 0, std::uint16_t(s)) < 0)
                        return false;
        return true;
    }
    for (int s = 0; s < planes; ++s)
        for (std::uint32_t row = 0; row < f.Height; ++row) {
            std::vector<std::uint8_t> bytes = RowBytes(f, row, s);
            if (TIFFWriteScanline(tif, bytes.data(), row, std::uint16_t(s)) < 0)
                return false;
        }
    return true;
}

// Rational arrays are handed to libtiff as float or double, as its field
// table says.
void SetRationals(TIFF* tif, ttag_t tag, const std::vector<double>& values)
{
    // The array goes through a variadic call, where the compiler cannot convert its elements. The
    // element size libtiff reports therefore decides the type; a mismatch would make it read the
    // wrong bytes. A tag it does not know takes the double branch.
    const TIFFField* field = TIFFFieldWithTag(tif, tag);
    if (field && TIFFFieldSetGetSize(field) == 4) {
        std::vector<float> floats(values.begin(), values.end());
        TIFFSetField(tif, tag, floats.data());
    } else {
        TIFFSetField(tif, tag, values.data());
    }
}

// A half-size reduced-resolution image of the same kind, as a directory.
bool WriteReducedImage(TIFF* tif, const TLibTiffFile& f)
{
    TLibTiffFile small = f;
    // Rounds up, so 5x4 becomes 3x2 and a side of 1 never shrinks to 0.
    small.Width = (f.Width + 1) / 2;
    small.Height = (f.Height + 1) / 2;
    small.Metadata = false;
    SetImageFields(tif, small);
    // The mark for a reduced image is set after SetImageFields, which does not touch this tag, and
    // before TIFFWriteDirectory closes the directory.
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    return WritePixels(tif, small) && TIFFWriteDirectory(tif);
}

// One sample per pixel at the image's size, as a directory: an infrared page
// or a mask.
bool WriteSameSizePage(TIFF* tif, const TLibTiffFile& f, std::uint16_t bits, std::uint32_t subfileType)
{
    // Keeps the layout, compression and predictor of the main image. With one sample,
    // SetImageFields chooses the min-is-black photometric, for a mask as well.
    TLibTiffFile page = f;
    page.Samples = 1;
    page.Bits = bits;
    page.Metadata = false;
    SetImageFields(tif, page);
    // A type of 0 leaves the tag unset, so an infrared page carries no mark of its kind.
    if (subfileType != 0)
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, subfileType);
    return WritePixels(tif, page) && TIFFWriteDirectory(tif);
}

// Writes one file in a fixed order: preview, main image, SubIFD, further pages, then the EXIF and
// GPS directories, and last the pointers to these. `ok` carries the first failure forward so that
// later steps are skipped, while the file is still closed at the end.
bool WriteLibTiff(const std::string& name, const TLibTiffFile& f)
{
    const std::string path = gFolder + "/" + name;
    // The letter b or l forces the byte order whatever the machine's own is, and 8 asks for
    // BigTIFF: a big-endian BigTIFF opens with "wb8".
    const std::string mode = std::string(f.BigEndian ? "wb" : "wl") + (f.BigTIFF ? "8" : "");
    TIFF* tif = TIFFOpen(path.c_str(), mode.c_str());
    if (!tif)
        return false;
    if (f.PreviewFirst && !WriteReducedImage(tif, f)) {
        TIFFClose(tif);
        return false;
    }
    SetImageFields(tif, f);
    // One slot holding 0. libtiff fills in the real offset when it writes the next directory,
    // which is why the SubIFD has to follow the main image directly.
    std::vector<std::uint64_t> subifd(1, 0);
    if (f.SubIFD)
        TIFFSetField(tif, TIFFTAG_SUBIFD, 1, subifd.data());
    // The EXIF and GPS offsets exist only after those directories are written, so their tags first
    // go in as 0. They are 64-bit because libtiff takes that width from the variadic call, in
    // classic files too.
    std::uint64_t exifOffset = 0, gpsOffset = 0;
    if (f.Exif)
        TIFFSetField(tif, TIFFTAG_EXIFIFD, exifOffset);
    if (f.Gps)
        TIFFSetField(tif, TIFFTAG_GPSIFD, gpsOffset);
    bool ok = WritePixels(tif, f) && TIFFWriteDirectory(tif);
    if (ok && f.SubIFD)
        ok = WriteReducedImage(tif, f);  // the SubIFD
    // A page of another size, 3x2, with the layout of the main image but without its metadata.
    if (ok && f.SecondPage) {
        TLibTiffFile page = f;
        page.Width = 3;
        page.Height = 2;
        page.Metadata = false;
        SetImageFields(tif, page);
        ok = WritePixels(tif, page) && TIFFWriteDirectory(tif);
    }
    if (ok && f.InfraredBits != 0)
        ok = WriteSameSizePage(tif, f, f.InfraredBits, 0);
    if (ok && f.MaskPage)
        ok = WriteSameSizePage(tif, f, 8, FILETYPE_MASK);
    if (ok && f.Exif) {
        // The two create calls return 0 on success, unlike TIFFSetDirectory below, which returns
        // nonzero.
        ok = TIFFCreateEXIFDirectory(tif) == 0;
        TIFFSetField(tif, EXIFTAG_EXPOSURETIME, 1.0 / 125);
        TIFFSetField(tif, EXIFTAG_FNUMBER, 5.6);
        const std::uint16_t iso = 400;
        TIFFSetField(tif, EXIFTAG_ISOSPEEDRATINGS, 1, &iso);
        TIFFSetField(tif, EXIFTAG_DATETIMEORIGINAL, "1987:07:01 12:00:00");
        TIFFSetField(tif, EXIFTAG_PIXELXDIMENSION, f.Width);
        TIFFSetField(tif, EXIFTAG_PIXELYDIMENSION, f.Height);
        TIFFSetField(tif, EXIFTAG_COLORSPACE, 1);
        TIFFSetField(tif, EXIFTAG_FLASH, 16);
        TIFFSetField(tif, EXIFTAG_EXIFVERSION, "0231");
        const char comment[] = "ASCII\0\0\0Kodak Portra 400";
        // The length excludes the terminator that C++ adds: 8 bytes of character code and 16 of
        // text make 24. It has to be passed because the code contains zero bytes.
        TIFFSetField(tif, EXIFTAG_USERCOMMENT, std::uint32_t(sizeof comment - 1), comment);
        // Writes the directory outside the chain of pages and returns its offset, so readers that
        // walk the pages do not meet it as an image.
        ok = ok && TIFFWriteCustomDirectory(tif, &exifOffset);
    }
    if (ok && f.Gps) {
        ok = TIFFCreateGPSDirectory(tif) == 0;
        const std::uint8_t version[4] = {2, 3, 0, 0};
        TIFFSetField(tif, GPSTAG_VERSIONID, version);
        TIFFSetField(tif, GPSTAG_LATITUDEREF, "N");
        SetRationals(tif, GPSTAG_LATITUDE, {55.0, 45.0, 21.5});
        TIFFSetField(tif, GPSTAG_LONGITUDEREF, "E");
        SetRationals(tif, GPSTAG_LONGITUDE, {37.0, 37.0, 3.25});
        TIFFSetField(tif, GPSTAG_DOP, 1.5);
        ok = ok && TIFFWriteCustomDirectory(tif, &gpsOffset);
    }
    if (ok && (f.Exif || f.Gps)) {
        // Back to the first directory to fill in the pointers.
        ok = TIFFSetDirectory(tif, 0) != 0;
        if (f.Exif)
            TIFFSetField(tif, TIFFTAG_EXIFIFD, exifOffset);
        if (f.Gps)
            TIFFSetField(tif, TIFFTAG_GPSIFD, gpsOffset);
        // The reloaded directory is written again with the real offsets; without this step the
        // file would keep the zeros.
        ok = ok && TIFFRewriteDirectory(tif);
    }
    TIFFClose(tif);
    if (!ok)
        std::fprintf(stderr, "libtiff could not write %s\n", name.c_str());
    else
        ++gWritten;
    return ok;
}

// Writes the same list of seeds in both byte orders, as lt-le-gray.tif and lt-be-gray.tif for
// example. A file libtiff cannot write is reported and the rest still follow.
void LibTiffSeeds()
{
    for (bool be : {false, true}) {
        // Takes the settings by value, so it can set the byte order without the list below having
        // to name it.
        const auto write = [be](const char* name, TLibTiffFile file) {
            file.BigEndian = be;
            WriteLibTiff(std::string("lt-") + (be ? "be" : "le") + "-" + name + ".tif", file);
        };
        const std::uint16_t separate = PLANARCONFIG_SEPARATE;
        write("gray", {});
        // One row a strip: two strips would put two SHORT counts inline, which is refused.
        write("rgb-strips-metadata", {.Samples = 3, .RowsPerStrip = 1, .Metadata = true});
        // Four rows at 3 a strip give strips of 3 and 1 rows in each plane, 6 strips in all.
        write("rgb-planar", {.Samples = 3, .Planar = separate, .RowsPerStrip = 3, .Metadata = true});
        write("rgb-exif-gps", {.Samples = 3, .Metadata = true, .Exif = true, .Gps = true});
        write("rgb-planar-exif", {.Samples = 3, .Planar = separate, .RowsPerStrip = 1, .Metadata = true, .Exif = true});
        write("rgba", {.Samples = 4, .RowsPerStrip = 1});
        write("gray-alpha-planar", {.Samples = 2, .Planar = separate});
        write("two-pages", {.SecondPage = true});
        write("subifd", {.Samples = 3, .RowsPerStrip = 1, .SubIFD = true});

        // Compressed, tiled, BigTIFF and a preview page ahead of the image.
        const std::uint16_t lzw = COMPRESSION_LZW, zip = COMPRESSION_ADOBE_DEFLATE, packbits = COMPRESSION_PACKBITS;
        const std::uint16_t horizontal = PREDICTOR_HORIZONTAL;
        write("gray-lzw", {.Compression = lzw});
        write("rgb-lzw-p2-strips",
              {.Width = 9, .Samples = 3, .RowsPerStrip = 2, .Compression = lzw, .Predictor = horizontal});
        write("rgb-zip-p2", {.Samples = 3, .Compression = zip, .Metadata = true, .Predictor = horizontal});
        write("rgba-zip-planar-strips", {.Samples = 4, .Planar = separate, .RowsPerStrip = 2, .Compression = zip});
        // The older code number for Deflate; the data are compressed the same way as with
        // COMPRESSION_ADOBE_DEFLATE.
        write("gray-old-deflate", {.Compression = COMPRESSION_DEFLATE, .Predictor = horizontal});
        write("rgb-packbits", {.Samples = 3, .RowsPerStrip = 2, .Compression = packbits});
        write("gray-tiled", {.Width = 20, .Tiled = true});
        write("rgb-tiled-lzw-p2",
              {.Width = 20, .Samples = 3, .Compression = lzw, .Tiled = true, .Predictor = horizontal});
        // One pixel past a tile downwards and two across: 2x2 tiles in each of 3 planes, 12 tiles,
        // most of them largely padding.
        write("rgb-planar-tiled-zip",
              {.Width = 18, .Height = 17, .Samples = 3, .Planar = separate, .Compression = zip, .Tiled = true});
        write("rgb-bigtiff", {.Samples = 3, .RowsPerStrip = 1, .Metadata = true, .Exif = true, .BigTIFF = true});
        write("gray-bigtiff-zip-tiled", {.Width = 20, .Compression = zip, .Tiled = true, .BigTIFF = true});
        write("rgb-preview-first", {.Samples = 3, .Compression = lzw, .PreviewFirst = true});
        write("gray-bigtiff-preview-first", {.Compression = packbits, .BigTIFF = true, .PreviewFirst = true});

        // 8 bits in every packing, and pages of the image's size after it.
        write("rgb-8bit", {.Samples = 3, .RowsPerStrip = 1, .Bits = 8});
        write("gray-8bit-lzw-p2", {.RowsPerStrip = 2, .Bits = 8, .Compression = lzw, .Predictor = horizontal});
        write("rgb-8bit-zip-p2", {.Samples = 3, .Bits = 8, .Compression = zip, .Predictor = horizontal});
        write("rgba-8bit-planar-packbits",
              {.Samples = 4, .Planar = separate, .RowsPerStrip = 2, .Bits = 8, .Compression = packbits});
        write("rgb-8bit-tiled-old-deflate",
              {.Width = 20, .Samples = 3, .Bits = 8, .Compression = COMPRESSION_DEFLATE, .Tiled = true});
        write("gray-8bit-bigtiff-planar", {.Samples = 2, .Planar = separate, .Bits = 8, .BigTIFF = true});
        write("rgb-infrared", {.Samples = 3, .RowsPerStrip = 2, .InfraredBits = 16});
        // The longest chain here: preview, image, 8-bit infrared page, mask.
        write("rgb-8bit-lzw-infrared-8bit-mask",
              {.Samples = 3, .Bits = 8, .Compression = lzw, .PreviewFirst = true, .InfraredBits = 8, .MaskPage = true});
        write("rgb-zip-p2-infrared-bigtiff",
              {.Samples = 3, .Compression = zip, .Predictor = horizontal, .BigTIFF = true, .InfraredBits = 16});

        // What the reader refuses.
        write("rgb-12bit", {.Samples = 3, .RowsPerStrip = 1, .Bits = 12});
    }
}

// ---- hand-built files ----

// One entry of every field type, inline and out of line, so every display
// rule and every normalisation is reached from the first run.
std::vector<std::uint8_t> EveryType(bool bigEndian)
{
    TTiffBytes t(bigEndian);
    // 36 bytes shared by the entries below: 12 loose bytes, the pair 10 and 4 at 12, -3 and 6 at
    // 20, and the double 1.0 at 28, numbers spelled high byte first. The length is explicit
    // because of the zero bytes, and the literal is split so that "ABCDEF" is not taken into the
    // \x7F escape.
    const std::uint32_t values = t.Append(std::string("\x01\x80\xFF\x7F"
                                                      "ABCDEFGH"
                                                      "\x00\x00\x00\x0A\x00\x00\x00\x04"
                                                      "\xFF\xFF\xFF\xFD\x00\x00\x00\x06"
                                                      "\x3F\xF0\x00\x00\x00\x00\x00\x00",
                                                      36));
    std::vector<TEntry> extra;
    // Runs past the types TIFF defines at both ends, as 0 and 19 to 21 are not among them. For
    // types wider than 4 bytes the inline pattern is read as an offset far past the end. Three
    // values of 8 bytes take 24, which the 36 stored bytes cover.
    for (std::uint16_t type = 0; type <= 21; ++type) {
        extra.push_back(t.RawBytes(std::uint16_t(60000 + type), type, 1, {0x12, 0x34, 0x56, 0x78}));
        extra.push_back(t.Raw(std::uint16_t(60100 + type), type, 3, values));
    }
    extra.push_back(t.RawBytes(60200, 8, 2, {0xFF, 0xFF, 0x00, 0x01}));  // SSHORT pair
    extra.push_back(t.RawBytes(60201, 3, 0, {0xAA, 0xBB, 0xCC, 0xDD}));  // count 0
    extra.push_back(t.RawBytes(60202, 0x0103, 1, {0x00, 0x07, 0, 0}));   // a type code with a high byte
    // The same 8 bytes under two types: read high byte first, they are 4294967293/6 as RATIONAL
    // and -3/6 as SRATIONAL.
    extra.push_back(t.Raw(282, 5, 1, values + 20));                      // XResolution 3/... style rational
    extra.push_back(t.Raw(283, 10, 1, values + 20));
    extra.push_back(t.Raw(60203, 12, 1, values + 28));  // DOUBLE 1.0
    extra.push_back(t.Short(274, 6));
    // MakeSimpleImage adds its own entry 262 too, so the directory holds this tag twice, with 1
    // first and 7 second.
    extra.push_back(t.Short(262, 7));
    // Passing `t` is essential: the entries above hold offsets into it.
    return MakeSimpleImage({bigEndian, 3, 2, 1, 1, 0}, extra, &t);
}

std::vector<std::uint8_t> WithTexts(bool bigEndian, const std::string& note, const std::string& xmp)
{
    TTiffBytes t(bigEndian);
    std::vector<TEntry> extra = {t.AsciiStoredAhead(11, note), t.AsciiStoredAhead(270, "Scan 0001\0\0"),
                                 t.AsciiStoredAhead(305, "AB")};
    extra.push_back(t.Raw(700, 1, std::uint32_t(xmp.size()), t.Append(xmp)));
    // Three rows at 2 a strip: strips of 2 rows and 1, so the offsets are an array as well.
    return MakeSimpleImage({bigEndian, 4, 3, 3, 1, 2}, extra, &t);
}

// An EXIF directory holding an Interop pointer, an Interop directory of
// the image directory's own, and SubIFDs with one offset past the end.
std::vector<std::uint8_t> NestedDirectories(bool bigEndian, std::uint16_t pixelDimensionType)
{
    TTiffBytes t(bigEndian);
    // Directories are built from the inside out, since each pointer needs an offset that is
    // already known: Interop before EXIF, and both before the image directory.
    const std::uint32_t interop =
        t.AppendDirectory({t.AsciiStoredAhead(1, "R98"), t.RawBytes(2, 7, 4, {'0', '1', '0', '0'})});
    // The dimensions 5 and 4 match the image built at the end. In the SHORT variant the height has
    // two values instead of one.
    std::vector<TEntry> exifEntries = {
        t.Raw(33434, 5, 1, t.AppendLongs({1, 250})),
        t.RawBytes(36864, 7, 4, {'0', '2', '3', '1'}),
        pixelDimensionType == 3 ? t.Short(40962, 5) : t.Long(40962, 5),
        pixelDimensionType == 3 ? t.Short(40963, {4, 4}) : t.Long(40963, 4),
        t.Long(40965, interop),
    };
    const std::uint32_t exif = t.AppendDirectory(exifEntries);
    // Latitude as three fractions: 55/1, 45/1 and 2150/100 = 21.5.
    const std::uint32_t gps = t.AppendDirectory({t.RawBytes(0, 1, 4, {2, 3, 0, 0}), t.AsciiStoredAhead(1, "N"),
                                                 t.Raw(2, 5, 3, t.AppendLongs({55, 1, 45, 1, 2150, 100}))});
    const std::uint32_t sub = t.AppendDirectory({t.Short(256, 2), t.Short(257, 2)});
    // The same directory stands on both sides of the bad offset, so the list goes on after it and
    // also names one directory twice.
    const std::uint32_t subifds = t.AppendLongs({sub, 0x7FFFFFF0, sub});
    std::vector<TEntry> extra = {t.Long(34665, exif), t.Long(34853, gps), t.Long(40965, interop),
                                 t.Raw(330, 4, 3, subifds)};
    return MakeSimpleImage({bigEndian, 5, 4, 1, 1, 3}, extra, &t);
}

// Strips of odd lengths whose whole samples still add up exactly.
std::vector<std::uint8_t> OddStrips(bool bigEndian)
{
    // Built without MakeSimpleImage, whose strips hold whole samples only. Lengths 5, 7 and 1 hold
    // 2 + 3 + 0 = 5 whole samples, the width of the single row, though the bytes add up to 13.
    TTiffBytes t(bigEndian);
    const std::uint32_t a = t.Append(std::string("\x01\x02\x03\x04\x05", 5));
    const std::uint32_t b = t.Append(std::string("\x06\x07\x08\x09\x0A\x0B\x0C", 7));
    const std::uint32_t c = t.Append(std::string("\x0D", 1));
    const std::uint32_t offsets = t.AppendLongs({a, b, c});
    const std::uint32_t counts = t.AppendSamples({5, 7, 1});
    // Nothing sorts these entries, so they are listed in ascending tag order by hand. The header
    // is pointed at the directory explicitly because Finish is not used.
    t.SetFirstDirectoryOffset(
        t.AppendDirectory({t.Short(256, 5), t.Short(257, 1), t.Short(258, 16), t.Short(259, 1),
                           t.Raw(273, 4, 3, offsets), t.Short(277, 1), t.Raw(279, 3, 3, counts)}));
    return t.Bytes();
}

void HandBuiltSeeds()
{
    for (bool be : {false, true}) {
        const std::string order = be ? "be" : "le";
        Save("hb-" + order + "-gray.tif", MakeSimpleImage({be, 3, 2, 1, 1, 0}));
        Save("hb-" + order + "-rgb.tif", MakeSimpleImage({be, 4, 3, 3, 1, 2}));
        Save("hb-" + order + "-planar.tif", MakeSimpleImage({be, 4, 5, 3, 2, 2}));
        // More rows a strip than the image has: (3 + 65534) / 65535 = 1 strip in each plane,
        // holding just the 3 real rows.
        Save("hb-" + order + "-planar-rps-max.tif", MakeSimpleImage({be, 2, 3, 3, 2, 65535}));
        Save("hb-" + order + "-every-type.tif", EveryType(be));
        Save("hb-" + order + "-note-own.tif",
             WithTexts(be, "Vellora v1.0.0 (build 1, x64), trimmed by 3.0% at 2024-01-01 | SilverFast 9  ",
                       "<x>Кадр</x>"));
        Save("hb-" + order + "-note-other.tif", WithTexts(be, " Epson Scan 2 ", std::string("\xC3\x28\xFF", 3)));
        Save("hb-" + order + "-nested-short-dims.tif", NestedDirectories(be, 3));
        Save("hb-" + order + "-nested-long-dims.tif", NestedDirectories(be, 4));
        Save("hb-" + order + "-odd-strips.tif", OddStrips(be));
    }
    // The header's version number is not examined.
    TTiffBytes bigTiffVersion(false, 43);
    Save("hb-version-43.tif", MakeSimpleImage({false, 3, 2, 1, 1, 0}, {}, &bigTiffVersion));
    // One byte short of the 8-byte classic header; the next file has the full header, but its
    // directory offset 8 is the very end of the file.
    Save("hb-seven-bytes.tif", {'I', 'I', 42, 0, 8, 0, 0});
    Save("hb-eight-bytes.tif", {'I', 'I', 42, 0, 8, 0, 0, 0});

    // The hostile files small enough to mutate.
    for (const THostileCase& c : HostileCases()) {
        // Checked before Build, so the heavy files are not even put together here.
        if (c.Heavy)
            continue;
        const std::vector<std::uint8_t> bytes = c.Build();
        // The size is known only after building; a case of exactly 16384 bytes is still kept.
        if (bytes.size() <= 16384)
            Save("hostile-" + c.Name + ".tif", bytes);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The folder must already exist, as nothing here creates it.
    gFolder = argv[1];
    // Silences libtiff's warnings only; its error messages still appear.
    TIFFSetWarningHandler(nullptr);
    LibTiffSeeds();
    HandBuiltSeeds();
    std::printf("%d seed files in %s\n", gWritten, gFolder.c_str());
    return 0;
}
