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
