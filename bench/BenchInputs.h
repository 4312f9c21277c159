#pragma once
// The large input files the benchmarks share, made by
// scripts/make-bench-inputs.sh into $VELLORA_BENCH_DIR (default
// /var/tmp/vellora-bench), and their plain load.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CropTIFFUnit.h"

inline std::string InputPath(const char* name)
{
    const char* folder = std::getenv("VELLORA_BENCH_DIR");
    return std::string(folder ? folder : "/var/tmp/vellora-bench") + "/" + name;
}

inline TSampleArray LoadFile(const std::string& path)
{
    TCropTIFF reader;
    int width, height, samplesPerPixel;
    std::uint16_t photometric;
    bool bigEndian;
    TSampleArray samples;
    reader.LoadTIFFAsWords(path, width, height, samplesPerPixel, photometric, bigEndian, samples);
    return samples;
}

// The output tags of a plain uncompressed 16-bit RGB file written by the codec.
inline TTIFFTagList RgbScanTags(int height, double trimmedPercent)
{
    TTIFFTagList tags = TCropTIFF::PrepareTagsForSaving({}, height, 3, false, true, trimmedPercent);
    for (const std::uint16_t id : {258, 259, 262, 277}) {
        TTIFFTag tag;
        tag.TagID = id;
        tag.DataType = 3;
        tag.Count = 1;
        tag.IsInline = true;
        tag.Value.AsDWORD = id == 258 ? 16 : id == 259 ? 1 : id == 262 ? 2 : 3;
        tags.push_back(tag);
    }
    return tags;
}
