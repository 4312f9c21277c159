// Writes one synthetic 35 mm colour negative of 9000 x 6000 RGB 16-bit, in
// strips of 16 rows as scanners write them, for the command-line benchmark.
//
//   make_trim_bench_scan PATH
#include <cstdio>
#include <exception>

#include "FilmScanGenerator.h"
#include "LibTiffOracle.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_trim_bench_scan PATH\n");
        return 2;
    }
    try {
        TScanRecipe recipe;
        recipe.Seed = 7;
        recipe.LongSide = 9000;
        const TFilmScan scan = GenerateFilmScan(recipe);
        oracle::WriteFilmScanWithLibTiff(argv[1], scan);
        std::printf("%s: %d x %d, film frame %.0f x %.0f at %.0f, %.0f\n", argv[1], scan.Width, scan.Height, scan.SizeX,
                    scan.SizeY, scan.CentreX, scan.CentreY);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_trim_bench_scan: %s\n", e.what());
        return 1;
    }
    return 0;
}
