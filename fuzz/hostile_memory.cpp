// Measures what refusing (or loading) each hostile file costs: every case
// is loaded in a fresh process, which reports its peak resident memory
// (VmHWM, also as growth over its state before the load) and the growth
// of its peak virtual memory, which shows allocations never touched. Build it without sanitizers (the fuzz-tools
// preset), or the shadow memory swamps the figures.
//
//   hostile_memory [--with-heavy] [CASE...]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CropTIFFUnit.h"
#include "FuzzHarness.h"
#include "HostileFiles.h"
#include "SampleArray.h"

namespace {

// A field of /proc/self/status in kB.
long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::stol(line.substr(n + 1));
    return -1;
}

// Child side: load one file (and save it as the crop job would, when
// `savePath` is given) and print one line.
int MeasureOne(const char* path, const char* savePath)
{
    // Forget the peak so far, so the figure is the load's own.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long vmBefore = StatusKb("VmSize");
    const long rssBefore = StatusKb("VmRSS");
    std::string outcome = "loaded";
    const auto start = std::chrono::steady_clock::now();
    {
        TCropTIFF codec;
        int width = 0, height = 0, samples = 0;
        std::uint16_t photometric = 0;
        bool bigEndian = false;
        TSampleArray pixels;
        try {
            codec.LoadTIFFAsWords(path, width, height, samples, photometric, bigEndian, pixels);
            outcome = "loaded " + std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(samples) +
                      ", " + std::to_string(codec.GetAllTags().size()) + " tags";
            if (savePath) {
                const TOutputTagSet out = BuildOutputTagSet(
                    codec.GetAllTags(), codec.GetExifInteropTags(),
                    {.FrameWidth = width, .FrameHeight = height, .Samples = samples, .IsBigEndian = bigEndian});
                codec.SaveWordsAsTIFF(savePath, width, height, samples, pixels.span(), bigEndian, out.ExtraTags,
                                      out.NestedIFDs);
                outcome += "; saved " + std::to_string(std::filesystem::file_size(savePath) >> 20) + " MiB";
                std::filesystem::remove(savePath);
            }
        } catch (const std::exception& e) {
            outcome = e.what();
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = StatusKb("VmHWM");
    std::printf("%10.1f %10.1f %10.1f %8.2f  %s", peak / 1024.0, (peak - rssBefore) / 1024.0,
                (StatusKb("VmPeak") - vmBefore) / 1024.0, seconds, outcome.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
        return MeasureOne(argv[2], argc > 3 ? argv[3] : nullptr);

    bool withHeavy = false;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--with-heavy") == 0)
            withHeavy = true;
        else
            only.push_back(argv[i]);
    }
    const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string path = folder + "/vellora-hostile-" + std::to_string(getpid()) + ".tif";

    std::printf("%-28s %9s %10s %10s %10s %8s  %s\n", "case", "file kB", "peak RSS", "+RSS MiB", "+VM MiB", "seconds",
                "outcome");
    for (const THostileCase& c : HostileCases()) {
        if (!only.empty() ? std::find(only.begin(), only.end(), c.Name) == only.end() : (c.Heavy && !withHeavy))
            continue;
        const std::vector<std::uint8_t> bytes = c.Build();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        int channel[2];
        if (pipe(channel) != 0)
            return 1;
        const pid_t child = fork();
        if (child == 0) {
            dup2(channel[1], 1);
            close(channel[0]);
            // Saved output goes to disk, not to memory-backed /dev/shm.
            const std::string savePath = "/var/tmp/vellora-hostile-saved-" + std::to_string(getpid()) + ".tif";
            execl("/proc/self/exe", argv[0], "--measure", path.c_str(), c.Save ? savePath.c_str() : nullptr,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(channel[1]);
        std::string line;
        char buffer[512];
        for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
            line.append(buffer, std::size_t(n));
        close(channel[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            line += " [child ended abnormally]";
        std::printf("%-28s %9.1f %s\n", c.Name.c_str(), bytes.size() / 1024.0, line.c_str());
        std::fflush(stdout);
    }
    std::remove(path.c_str());
    return 0;
}
