// Inputs that once crashed the codec or broke one of its promises, found by
// the fuzz targets and kept here; and the hostile files, each of which must
// be answered as its case states.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "CropTIFFUnit.h"
#include "FuzzHarness.h"
#include "HostileFiles.h"
#include "SampleArray.h"

// gtest names the case instead of dumping the record's bytes.
void PrintTo(const THostileCase& c, std::ostream* os) { *os << c.Name; }

namespace {

std::vector<std::string> RegressionFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(VELLORA_FUZZ_REGRESSIONS, error))
        if (entry.is_regular_file() && entry.path().extension() != ".md")
            files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string TestName(std::string name)
{
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzRegression : public testing::TestWithParam<std::string> {};

// Both targets' checks: the reader's promises, then the round trip.
TEST_P(FuzzRegression, IsAnsweredCleanly)
{
    const std::vector<std::uint8_t> bytes = ReadFile(std::string(VELLORA_FUZZ_REGRESSIONS) + "/" + GetParam());
    try {
        FuzzLoad(bytes.data(), bytes.size());
        FuzzRoundTrip(bytes.data(), bytes.size());
    } catch (const TFuzzFinding& finding) {
        FAIL() << finding.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FuzzRegression, testing::ValuesIn(RegressionFiles()),
                         [](const testing::TestParamInfo<std::string>& info) { return TestName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

class HostileFile : public testing::TestWithParam<THostileCase> {};

// Refused with the stated message, or loaded, and in both cases with every
// promise of a load kept. The heavy cases need gigabytes by design and are
// left to the memory measurement.
TEST_P(HostileFile, IsAnsweredAsStated)
{
    const THostileCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = c.Build();
    const std::string path = testing::TempDir() + "vellora-hostile-" + c.Name + ".tif";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    TCropTIFF codec;
    int width = 0, height = 0, samples = 0;
    std::uint16_t photometric = 0;
    bool bigEndian = false;
    TSampleArray pixels;
    std::string refusal;
    try {
        codec.LoadTIFFAsWords(path, width, height, samples, photometric, bigEndian, pixels);
    } catch (const ETIFFError& e) {
        refusal = e.what();
    }
    std::filesystem::remove(path);
    if (c.Refusal.empty())
        EXPECT_EQ(refusal, "") << c.Claim;
    else
        EXPECT_EQ(refusal.rfind(c.Refusal, 0), 0u) << c.Claim << ": " << refusal;

    try {
        FuzzLoad(bytes.data(), bytes.size());
    } catch (const TFuzzFinding& finding) {
        FAIL() << finding.what();
    }
}

std::vector<THostileCase> LightCases()
{
    std::vector<THostileCase> cases;
    for (const THostileCase& c : HostileCases())
        if (!c.Heavy)
            cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFile, testing::ValuesIn(LightCases()),
                         [](const testing::TestParamInfo<THostileCase>& info) { return TestName(info.param.Name); });

}  // namespace
