#pragma once
// The passes behind TransformWords. Each fills every word of Dest from Source
// (which it only reads) and splits its work among the cores; the caller has
// checked the sizes. Internal to the image operations.
#include <cstddef>
#include <cstdint>

// Quarter turn: Dest is Height pixels wide and Width pixels high.
void RotateQuarter(const std::uint16_t* Source, std::uint16_t* Dest, std::size_t Width, std::size_t Height,
                   std::size_t Samples, bool Clockwise);

// Mirror left to right; with UpsideDown also top to bottom (a half turn).
void MirrorRows(const std::uint16_t* Source, std::uint16_t* Dest, std::size_t Width, std::size_t Height,
                std::size_t Samples, bool UpsideDown);

// Complements the colour samples of every pixel (the first one of grey
// pixels, the first three of colour ones) and copies the extra ones.
void InvertColours(const std::uint16_t* Source, std::uint16_t* Dest, std::size_t PixelCount, std::size_t Samples);
