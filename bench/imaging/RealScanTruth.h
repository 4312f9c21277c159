#pragma once
// The real scans' hand-measured frames (truth.json beside them) and the
// finder's figures on them. The TIFFs come from the set's make_tifs.py into a
// folder given on the command line, so the build never needs the converter.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CropTIFFUnit.h"
#include "FrameFinder.h"

struct TRealScan {
    std::string File;  // the TIFF's name
    bool Frameless = false;
    std::vector<std::array<int, 4>> Frames, Partial;  // left, top, width, height
};

namespace realscans {

// The text of `"key": ...` up to the end of its value, or empty.
inline std::string ValueOf(const std::string& object, const std::string& key)
{
    const std::size_t at = object.find("\"" + key + "\"");
    if (at == std::string::npos)
        return {};
    std::size_t i = object.find(':', at) + 1;
    while (i < object.size() && std::isspace(static_cast<unsigned char>(object[i])))
        ++i;
    if (object[i] == '"')
        return object.substr(i + 1, object.find('"', i + 1) - i - 1);
    int depth = 0;
    for (std::size_t j = i; j < object.size(); ++j) {
        depth += object[j] == '[';
        depth -= object[j] == ']';
        if (depth == 0)
            return object.substr(i, j - i + 1);
    }
    return {};
}

inline std::vector<std::array<int, 4>> Rectangles(const std::string& list)
{
    std::vector<int> numbers;
    for (std::size_t i = 0; i < list.size();) {
        if (std::isdigit(static_cast<unsigned char>(list[i]))) {
            std::size_t used = 0;
            numbers.push_back(std::stoi(list.substr(i), &used));
            i += used;
        } else {
            ++i;
        }
    }
    std::vector<std::array<int, 4>> out;
    for (std::size_t i = 0; i + 3 < numbers.size(); i += 4)
        out.push_back({numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3]});
    return out;
}

}  // namespace realscans

inline std::vector<TRealScan> ReadRealTruth(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::vector<TRealScan> scans;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '{' && depth++ == 0)
            start = i;
        if (all[i] == '}' && --depth == 0) {
            const std::string object = all.substr(start, i - start + 1);
            TRealScan s;
            s.File = realscans::ValueOf(object, "file");
            s.File = s.File.substr(s.File.rfind('/') + 1);
            s.Frameless = realscans::ValueOf(object, "kind") == "frameless";
            s.Frames = realscans::Rectangles(realscans::ValueOf(object, "frames"));
            s.Partial = realscans::Rectangles(realscans::ValueOf(object, "partial"));
            scans.push_back(s);
        }
    }
    return scans;
}

// The development set is split by source before any tuning: changes are made
// looking at the tuning half only and judged on the held-out half, whose
// images are not looked at. Sources are the publishing repositories (the
// scanlight figures each a source of their own); a source never spans halves.
inline bool RealScanHeldOut(const std::string& file)
{
    static const char* const heldOut[] = {
        "jamesphilbrick",     "vintagecamerapictures", "singularoctopode", "scanlight_aerocolor2",
        "scanlight_fuji2001", "scanlight_fuji200_",    "spaqin",           "alibosworth",
        "owlmightych"};
    for (const char* prefix : heldOut)
        if (file.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// The largest distance of a found frame's edges from a true frame's, in % of the width.
inline double RealEdgeError(const TFilmFrame& f, const std::array<int, 4>& t, int width)
{
    return std::max({std::abs(f.Left - t[0]), std::abs(f.Top - t[1]), std::abs(f.Left + f.Width - t[0] - t[2]),
                     std::abs(f.Top + f.Height - t[1] - t[3])}) *
           100.0 / width;
}

// Every figure of one half of the real set: complete frames with each edge
// within 1 % of the width, wrong frames (reported where no whole frame is, or
// an edge more than 1 % off) with a line each, frameless scans declined,
// strip scans counted right. perFile prints each scan's line (tuning half).
inline void PrintRealHalf(const std::string& folder, const std::vector<TRealScan>& scans, bool heldOut, bool perFile)
{
    int frames = 0, close = 0, strips = 0, countRight = 0, frameless = 0, framelessQuiet = 0, wrong = 0;
    std::string wrongLines;
    const char* const half = heldOut ? "held-out" : "tuning";
    for (const TRealScan& s : scans) {
        if (RealScanHeldOut(s.File) != heldOut)
            continue;
        TCropTIFF reader;
        int w = 0, h = 0, spp = 0;
        std::uint16_t photometric = 0;
        bool bigEndian = false;
        TSampleArray samples;
        reader.LoadTIFFAsWords(folder + "/" + s.File, w, h, spp, photometric, bigEndian, samples);
        const TFilmFrames found = FindFilmFramesOrDecline({samples.data(), samples.size()}, w, h, spp, photometric, {});
        int matched = 0;
        for (const auto& t : s.Frames) {
            double best = 1e9;
            for (const TFilmFrame& f : found.Frames)
                best = std::min(best, RealEdgeError(f, t, w));
            ++frames;
            close += best <= 1.0;
            matched += best <= 1.0;
        }
        for (const TFilmFrame& f : found.Frames) {
            double best = 1e9;
            std::array<int, 4> nearest{};
            for (const auto& t : s.Frames)
                if (const double e = RealEdgeError(f, t, w); e < best)
                    best = e, nearest = t;
            if (best <= 1.0)
                continue;
            ++wrong;
            char line[320];
            if (s.Frames.empty())
                std::snprintf(line, sizeof line, "  wrong (%s) %s: reported %d,%d %dx%d, no whole frame there\n", half,
                              s.File.c_str(), f.Left, f.Top, f.Width, f.Height);
            else
                std::snprintf(line, sizeof line,
                              "  wrong (%s) %s: reported %d,%d %dx%d, nearest true %d,%d %dx%d (edge off %.1f%%)\n",
                              half, s.File.c_str(), f.Left, f.Top, f.Width, f.Height, nearest[0], nearest[1],
                              nearest[2], nearest[3], best);
            wrongLines += line;
        }
        if (s.Frameless) {
            ++frameless;
            framelessQuiet += found.Frames.empty();
        } else if (s.Frames.size() > 1) {
            ++strips;
            countRight += found.Frames.size() == s.Frames.size();
        }
        if (perFile)
            std::printf("  %-44s truth %zu found %zu within 1%% %d%s\n", s.File.c_str(), s.Frames.size(),
                        found.Frames.size(), matched, found.Frames.empty() ? " (declined)" : "");
    }
    std::printf("%s", wrongLines.c_str());
    const auto share = [](int a, int b) { return b ? 100.0 * a / b : 0.0; };
    std::printf("real %-8s: complete frames found within 1%% of the width %d/%d (%.1f%%), wrong frames %d, frameless "
                "declined %d/%d, strip scans counted right %d/%d (%.1f%%)\n",
                half, close, frames, share(close, frames), wrong, framelessQuiet, frameless, countRight, strips,
                share(countRight, strips));
}

// Both halves; each scan's own line only for the tuning half.
inline void PrintRealScans(const std::string& folder, const std::string& truthPath)
{
    const std::vector<TRealScan> scans = ReadRealTruth(truthPath);
    std::printf("\nReal scans in %s (%zu)\n", folder.c_str(), scans.size());
    PrintRealHalf(folder, scans, false, true);
    PrintRealHalf(folder, scans, true, false);
}
