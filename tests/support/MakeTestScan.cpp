// Writes a synthetic film scan for the scripts that run a built program on
// real files (scripts/test-windows.sh): one 35 mm frame, or a strip of four.
//   make_test_scan frame|strip FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "FilmScanGenerator.h"
#include "TestTiff.h"

int main(int argc, char* argv[])
{
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "frame" && kind != "strip") {
        std::fprintf(stderr, "usage: make_test_scan frame|strip FILE\n");
        return 2;
    }
    TScanRecipe recipe;
    recipe.Seed = 7;
    recipe.Scene = TScene::Landscape;
    recipe.LongSide = 600;
    if (kind == "strip") {
        recipe.StripFrames = 4;
        recipe.LongSide = 2400;
    }
    const TFilmScan scan = GenerateFilmScan(recipe);
    TTestTiffLayout layout;
    layout.Width = scan.Width;
    layout.Height = scan.Height;
    layout.Samples = scan.SamplesPerPixel;
    layout.Words = scan.Samples;
    layout.Software = "make_test_scan";
    const std::string bytes = MakeTestTiff(layout);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
