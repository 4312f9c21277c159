// Each sample is cut to its high byte; the adjustments then act on the 256
// levels through a table, never on the 16-bit values.
#include <cstddef>
#include <cstring>
#include <string>

#include "DisplayRender.h"
#include "Exception.h"
#include "ParallelRows.h"

namespace {

constexpr std::uint16_t kWhiteIsZero = 0;
constexpr std::uint16_t kBlackIsZero = 1;
constexpr std::uint16_t kRGB = 2;

// Must run before CheckArrayCoversImage: it leaves only 1 to 4 samples, so the division there
// never meets zero. One or two samples count as grey, three or four only as RGB.
void CheckColourModel(std::int32_t samples, std::uint16_t photometric)
{
    const bool grey = samples == 1 || samples == 2;
    const bool colour = samples == 3 || samples == 4;
    if (grey && photometric != kWhiteIsZero && photometric != kBlackIsZero)
        throw Exception("Неподдерживаемая цветовая модель для одноканального изображения.\r\n"
                        "PhotometricInterpretation = " +
                        std::to_string(photometric) + " (ожидалось 0=WhiteIsZero или 1=BlackIsZero)");
    if (!grey && !(colour && photometric == kRGB))
        throw Exception("Неподдерживаемая цветовая модель.\r\nSamplesPerPixel = " + std::to_string(samples) +
                        ", PhotometricInterpretation = " + std::to_string(photometric));
}

// Reading past the array would show garbage or crash the render thread.
void CheckArrayCoversImage(std::span<const std::uint16_t> words, std::int32_t width, std::int32_t height,
                           std::int32_t samples)
{
    // The sign tests come first so that the casts are sound. Dividing the array length, rather
    // than multiplying by samples, avoids overflow and loses nothing: 10 words at 3 samples hold 3
    // pixels, so 2 x 2 is refused. A longer array is accepted.
    const bool fits = width >= 0 && height >= 0 &&
                      std::uint64_t(width) * std::uint64_t(height) <= words.size() / std::uint64_t(samples);
    if (!fits)
        throw Exception("Размеры изображения не соответствуют массиву отсчётов");
}

// The low byte is dropped without rounding, so 0x12FF gives 0x12, and the result can index a
// 256-entry table directly.
inline std::uint8_t Level(std::uint16_t sample) { return std::uint8_t(sample >> 8); }

// One bitmap row. Without a table the level is the high byte as it is.
template <std::size_t Samples, bool WithTable>
void GreyRow(const std::uint16_t* from, std::uint8_t* to, std::size_t width, const TLevelTable& table)
{
    // The source advances by Samples but only the first is read, so the second sample of a
    // two-sample pixel is skipped. The output takes three equal bytes a pixel.
    for (std::size_t x = 0; x < width; ++x, from += Samples, to += 3) {
        const std::uint8_t level = WithTable ? table[Level(from[0])] : Level(from[0]);
        to[0] = level;
        to[1] = level;
        to[2] = level;
    }
}

template <std::size_t Samples, bool WithTable>
void ColourRow(const std::uint16_t* from, std::uint8_t* to, std::size_t width, const TLevelTable& table)
{
    for (std::size_t x = 0; x < width; ++x, from += Samples, to += 3) {
        // Source pixels start with red and bitmap pixels with blue, hence the crossed indices. A
        // fourth sample is stepped over, never read.
        to[0] = WithTable ? table[Level(from[2])] : Level(from[2]);
        to[1] = WithTable ? table[Level(from[1])] : Level(from[1]);
        to[2] = WithTable ? table[Level(from[0])] : Level(from[0]);
    }
}

using TRowFn = void (*)(const std::uint16_t*, std::uint8_t*, std::size_t, const TLevelTable&);

// Choosing once per image keeps the sample count and the table test out of the pixel loops, where
// both are compile-time constants. The default case stands for 4 samples, as CheckColourModel has
// already refused other counts.
TRowFn ChooseRow(std::int32_t samples, bool withTable)
{
    switch (samples) {
    case 1:
        return withTable ? GreyRow<1, true> : GreyRow<1, false>;
    case 2:
        return withTable ? GreyRow<2, true> : GreyRow<2, false>;
    case 3:
        return withTable ? ColourRow<3, true> : ColourRow<3, false>;
    default:
        return withTable ? ColourRow<4, true> : ColourRow<4, false>;
    }
}

// WhiteIsZero turns level L into 255 - L before the adjustments; folding that
// into the table keeps the pixel loop to one look-up.
TLevelTable ReversedInput(const TLevelTable& table)
{
    // Built as a second table because reversing in place would overwrite entries still to be read.
    // Raw level 10 now finds the entry for 245.
    TLevelTable reversed;
    for (int i = 0; i < 256; ++i)
        reversed[i] = table[255 - i];
    return reversed;
}

// How each row of an image turns into bitmap bytes under one set of adjustments.
struct TRowRenderer {
    // Held by value, so the renderer outlives the locals of PrepareRows. Rendering only reads it,
    // which lets several threads share one renderer.
    TLevelTable Table;
    TRowFn Row;
    std::size_t Samples;
    std::size_t RowWords;

    // Pixels Left..Left+Count-1 of image row Y.
    void Render(const std::uint16_t* words, std::size_t y, std::size_t left, std::size_t count, std::uint8_t* to) const
    {
        // At width 100 and 3 samples, row 2 from column 5 starts at word 2 * 300 + 15 = 615.
        // Nothing is checked here: callers validate the array and the window first.
        Row(words + y * RowWords + left * Samples, to, count, Table);
    }
};

TRowRenderer PrepareRows(std::int32_t width, std::int32_t samples, std::uint16_t photometric, std::int32_t brightness,
                         double sContrast, double gamma)
{
    const bool neutral = AdjustmentsAreNeutral(brightness, sContrast, gamma);
    TLevelTable table = BuildLevelTable(brightness, sContrast, gamma);
    const bool whiteIsZero = samples <= 2 && photometric == kWhiteIsZero;
    if (whiteIsZero)
        table = ReversedInput(table);
    // The table is skipped only when the adjustments are neutral and the image is not WhiteIsZero;
    // otherwise the reversal, which lives in the table, would be lost.
    return {table, ChooseRow(samples, !neutral || whiteIsZero), std::size_t(samples),
            std::size_t(width) * std::size_t(samples)};
}

bool WindowInsideImage(const TRenderWindow& window, std::int32_t width, std::int32_t height)
{
    // The sums are 64-bit because Left + Width can pass the 32-bit range. An empty window lying
    // exactly on the right or bottom edge is accepted.
    return window.Left >= 0 && window.Top >= 0 && window.Width >= 0 && window.Height >= 0 &&
           std::int64_t(window.Left) + window.Width <= width && std::int64_t(window.Top) + window.Height <= height;
}

}  // namespace

std::unique_ptr<TDisplayBitmap> RenderToBitmap(std::span<const std::uint16_t> Words, std::int32_t Width,
                                               std::int32_t Height, std::int32_t Samples, std::uint16_t Photometric,
                                               std::int32_t Brightness, double SContrast, double Gamma)
{
    // Both checks come before the bitmap is allocated, so bad input costs no memory.
    CheckColourModel(Samples, Photometric);
    CheckArrayCoversImage(Words, Width, Height, Samples);
    auto bitmap = std::make_unique<TDisplayBitmap>(Width, Height);
    if (Width == 0 || Height == 0)
        return bitmap;  // no rows to write, and no memory behind them

    const TRowRenderer rows = PrepareRows(Width, Samples, Photometric, Brightness, SContrast, Gamma);
    const std::size_t width = std::size_t(Width);
    const std::size_t padStart = width * 3;
    TDisplayBitmap& target = *bitmap;
    // The cost per row counts the words read plus the bytes written. Each row goes to its own scan
    // line, so the threads need no lock, and the captured locals stay valid because ParallelRows
    // returns only after all ranges are done.
    ParallelRows(std::size_t(Height), rows.RowWords * sizeof(std::uint16_t) + target.Stride(),
                 [&](std::size_t firstRow, std::size_t endRow) {
                     for (std::size_t y = firstRow; y < endRow; ++y) {
                         std::uint8_t* line = target.ScanLine(int(y));
                         rows.Render(Words.data(), y, 0, width, line);
                         // At width 101 the pixels end at byte 303; with a stride of 304 one byte
                         // is cleared.
                         std::memset(line + padStart, 0, target.Stride() - padStart);  // defined padding
                     }
                 });
    return bitmap;
}

// Draws part of the image into memory the caller owns, on the calling thread. Target needs
// Window.Width * 3 writable bytes in each of Window.Height rows, TargetStride apart; bytes between
// the rows are left as they were. Sharing PrepareRows with RenderToBitmap gives the same pixels
// for the same settings.
void RenderWindowInto(std::span<const std::uint16_t> Words, std::int32_t Width, std::int32_t Height,
                      std::int32_t Samples, std::uint16_t Photometric, const TRenderWindow& Window,
                      std::int32_t Brightness, double SContrast, double Gamma, std::uint8_t* Target,
                      std::size_t TargetStride)
{
    CheckColourModel(Samples, Photometric);
    CheckArrayCoversImage(Words, Width, Height, Samples);
    // Comes after the array check: together they prove that each word Render reads lies inside
    // Words.
    if (!WindowInsideImage(Window, Width, Height))
        throw Exception("Окно показа выходит за пределы изображения");
    const TRowRenderer rows = PrepareRows(Width, Samples, Photometric, Brightness, SContrast, Gamma);
    for (std::int32_t y = 0; y < Window.Height; ++y)
        rows.Render(Words.data(), std::size_t(Window.Top + y), std::size_t(Window.Left), std::size_t(Window.Width),
                    Target + std::size_t(y) * TargetStride);
}
