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

// Every figure of the real set: frames with each edge within 1 % of the
// width, what was reported where no whole frame is, strips counted right.
inline void PrintRealScans(const std::string& folder, const std::string& truthPath)
{
    const std::vector<TRealScan> scans = ReadRealTruth(truthPath);
    int frames = 0, close = 0, strips = 0, countRight = 0, frameless = 0, framelessQuiet = 0, stray = 0, overlaps = 0;
    std::vector<double> edgeErrors;
    std::printf("\nReal scans in %s (%zu)\n", folder.c_str(), scans.size());
    for (const TRealScan& s : scans) {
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
            for (const TFilmFrame& f : found.Frames) {
                const double e =
                    std::max({std::abs(f.Left - t[0]), std::abs(f.Top - t[1]), std::abs(f.Left + f.Width - t[0] - t[2]),
                              std::abs(f.Top + f.Height - t[1] - t[3])}) *
                    100.0 / w;
                best = std::min(best, e);
            }
            ++frames;
            close += best <= 1.0;
            matched += best <= 1.0;
            if (best < 1e9)
                edgeErrors.push_back(best);
        }
        const int strayHere = int(found.Frames.size()) - matched;
        for (std::size_t i = 0; i < found.Frames.size(); ++i)
            for (std::size_t j = i + 1; j < found.Frames.size(); ++j) {
                const TFilmFrame &a = found.Frames[i], &b = found.Frames[j];
                overlaps += a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
                            b.Top < a.Top + a.Height;
            }
        if (s.Frameless) {
            ++frameless;
            framelessQuiet += found.Frames.empty();
        } else {
            ++strips;
            countRight += found.Frames.size() == s.Frames.size();
        }
        stray += std::max(0, strayHere);
        std::printf("  %-44s truth %zu found %zu within 1%% %d%s\n", s.File.c_str(), s.Frames.size(),
                    found.Frames.size(), matched, found.Frames.empty() ? " (declined)" : "");
    }
    std::sort(edgeErrors.begin(), edgeErrors.end());
    const auto share = [](int a, int b) { return b ? 100.0 * a / b : 0.0; };
    std::printf("real: frames with every edge within 1%% of the width %d/%d (%.1f%%), strips counted right %d/%d "
                "(%.1f%%), frameless declined %d/%d, frames reported off any whole frame %d, overlaps %d, worst "
                "edge error of a matched frame p95 %.2f%%\n",
                close, frames, share(close, frames), countRight, strips, share(countRight, strips), framelessQuiet,
                frameless, stray, overlaps,
                edgeErrors.empty() ? 0.0 : edgeErrors[std::size_t(0.95 * double(edgeErrors.size() - 1))]);
}
