#pragma once
// The view draws a large bitmap from a copy reduced once to the drawn size.
// Each target pixel is the average of the source pixels its box covers, so a
// thin film edge stays visible instead of falling between sampled pixels.
#include <cstddef>
#include <cstdint>

// Reduces a 24-bit bitmap (bytes blue, green, red; rows `sourceStride` bytes
// apart) to `targetWidth` x `targetHeight` pixels of 0xFFRRGGBB, rows
// `targetStride` bytes apart. Each target size must be at least 1 and at most
// the source size. Rows [firstRow, endRow) of the target are written, so the
// work can be split between threads.
void ReduceBgr24ToRgb32(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                        std::size_t sourceStride, std::uint8_t* target, std::int32_t targetWidth,
                        std::int32_t targetHeight, std::size_t targetStride, std::int32_t firstRow,
                        std::int32_t endRow);

// The quick stand-in shown until the reduced copy is ready: each target
// pixel is the source pixel at the centre of its box. Same layouts and
// limits as ReduceBgr24ToRgb32, rows [firstRow, endRow) of the target;
// costs one read per target pixel.
void SampleBgr24ToRgb32(const std::uint8_t* source, std::int32_t sourceWidth, std::int32_t sourceHeight,
                        std::size_t sourceStride, std::uint8_t* target, std::int32_t targetWidth,
                        std::int32_t targetHeight, std::size_t targetStride, std::int32_t firstRow,
                        std::int32_t endRow);
