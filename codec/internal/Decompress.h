#pragma once
// The decoders of one compressed strip or tile. Each fills exactly the
// given output, never writes past it, and refuses data that runs out early.
#include <cstdint>
#include <span>

// The most bytes one byte of input can become: what lets a segment be
// refused as a bomb before its output is allocated. 0 for a code the reader
// does not decode: the one list of the packings that open.
std::uint64_t MaxExpansion(std::uint16_t compression);

// Decodes `input` with `compression` into all of `output`. Output beyond
// what the segment's place holds is refused for Deflate and left undecoded
// for LZW and PackBits, whose writers may pad their streams.
void Decompress(std::uint16_t compression, std::span<const std::uint8_t> input, std::span<std::uint8_t> output);
