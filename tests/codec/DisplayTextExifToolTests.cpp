// The tag panel's texts of a scan tagged with ExifTool, as photographers tag
// them, against ExifTool's own reading of the same file: the same tags in the
// same directories, under the same field names, with the same values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <sys/wait.h>

#include "ReaderFixtures.h"
#include "TempFolder.h"

namespace {

using namespace readerfixtures;

struct TCommandResult {
    int Status = -1;
    std::string Output;
};

TCommandResult RunCommand(const std::string& command)
{
    TCommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    std::size_t read;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, read);
    const int status = ::pclose(pipe);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// How the photographer tags the scan (-n: numbers, not ExifTool's words).
constexpr const char* kTagging = "-n -q -overwrite_original"
                                 " -ExifVersion=0230 -FlashpixVersion=0100 -ComponentsConfiguration='1 2 3 0'"
                                 " -MeteringMode=4 -SubjectDistance=4294967295 -ColorSpace=1 -FileSource=1"
                                 " -Copyright='Тест' -InteropIndex=R98 -InteropVersion=0100"
                                 " -GPSVersionID='2 3 0 0' -GPSLatitude=55.75 -GPSLatitudeRef=N"
                                 " -GPSLongitude=37.625 -GPSLongitudeRef=E -GPSDOP=2.5";

struct TOracleRow {
    std::string Group;  // IFD0, ExifIFD, GPS, InteropIFD
    std::uint16_t Id = 0;
    std::string Name;
    std::string Value;
};

// "[GPS]     11 GPSDOP    : 2.5", one a tag, of `exiftool -a -s -G1 -D`.
std::vector<TOracleRow> ReadOracleRows(const std::string& path, bool numbers)
{
    const TCommandResult listing =
        RunCommand(std::string("exiftool -a -s -G1 -D ") + (numbers ? "-n " : "") + "'" + path + "'");
    EXPECT_EQ(listing.Status, 0) << listing.Output;
    static const std::regex row(R"(^\[(\w+)\]\s+(\d+) (\w+)\s*: (.*)$)");
    std::vector<TOracleRow> rows;
    std::size_t start = 0;
    while (start < listing.Output.size()) {
        std::size_t end = listing.Output.find('\n', start);
        if (end == std::string::npos)
            end = listing.Output.size();
        std::smatch m;
        const std::string line = listing.Output.substr(start, end - start);
        if (std::regex_match(line, m, row))
            rows.push_back({m[1], std::uint16_t(std::stoi(m[2])), m[3], m[4]});
        start = end + 1;
    }
    return rows;
}

const std::map<std::string, std::string> kPrefixOfGroup = {
    {"IFD0", ""}, {"ExifIFD", "→ EXIF: "}, {"GPS", "→ GPS: "}, {"InteropIFD", ""}};

// Where ExifTool's names differ from the standards' that the panel shows.
const std::map<std::string, std::string> kStandardName = {
    {"ImageHeight", "ImageLength"},
    {"InteropIndex", "InteroperabilityIndex"},
    {"InteropVersion", "InteroperabilityVersion"},
};

// ExifTool's words for the codes in this file, and the panel's.
const std::map<std::string, std::string> kWordOf = {
    {"Uncompressed", "Без сжатия"},
    {"BlackIsZero", "0 — чёрный"},
    {"Multi-spot", "Многоточечное"},
    {"Film Scanner", "Плёночный сканер"},
    {"sRGB", "sRGB"},
};

const TTIFFTag* FindPanelRow(const TFileStructure& s, const TOracleRow& row)
{
    // The Interoperability directory under EXIF is kept beside the list.
    const TTIFFTagList& tags = row.Group == "InteropIFD" ? s.ExifInteropTags : s.Tags;
    const std::string& prefix = kPrefixOfGroup.at(row.Group);
    for (const TTIFFTag& tag : tags) {
        const bool nested = tag.TagName.rfind("→ ", 0) == 0;
        if (tag.TagID == row.Id && (prefix.empty() ? !nested : tag.TagName.rfind(prefix, 0) == 0))
            return &tag;
    }
    return nullptr;
}

std::string FieldName(const std::string& tagName)
{
    const std::size_t open = tagName.rfind('('), close = tagName.rfind(')');
    return open == std::string::npos || close < open ? "" : tagName.substr(open + 1, close - open - 1);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "5/2", "300" or "[55/1; 37/1; 30/1]" as numbers.
std::vector<double> Quotients(const std::string& text)
{
    std::vector<double> numbers;
    static const std::regex term(R"((-?\d+)(?:/(-?\d+))?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), term); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stod((*it)[1]) / ((*it)[2].matched ? std::stod((*it)[2]) : 1.0));
    return numbers;
}

// The value the panel shows, in ExifTool's numeric form where it has one.
std::string PanelValueAsOracleSees(const TTIFFTag& tag, const TOracleRow& row)
{
    const std::string listed = Replaced(tag.DisplayValue, ", ", " ");
    switch (tag.DataType) {
    case tiffbytes::kAscii:
        return tag.DisplayValueDecoded;
    case tiffbytes::kUndefined: {
        // Bytes that are text show it on the dump's second line.
        const std::size_t lineBreak = tag.DisplayValueDecoded.find("\r\n");
        if (row.Value != listed && lineBreak != std::string::npos)
            return tag.DisplayValueDecoded.substr(lineBreak + 2);
        return listed;
    }
    case tiffbytes::kRational: {
        std::vector<double> q = Quotients(tag.DisplayValueDecoded);
        // ExifTool gives degrees, minutes and seconds as degrees.
        if (q.size() == 3)
            q = {q[0] + q[1] / 60 + q[2] / 3600};
        return q.size() == 1 && std::abs(q[0] - std::stod(row.Value)) <= 1e-9 * std::abs(q[0])
                   ? row.Value
                   : tag.DisplayValueDecoded;
    }
    default:
        return listed;
    }
}

TEST(DisplayTextOracle, PanelAgreesWithExifTool)
{
    ASSERT_EQ(RunCommand("exiftool -ver").Status, 0) << "exiftool is missing: scripts/install-deps.sh installs it";
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        TTiffBytes b(bigEndian);
        TTempFile scan("scan.tif", b.Finish(GreyImageEntries(b)));
        const TCommandResult tagging = RunCommand(std::string("exiftool ") + kTagging + " '" + scan.Path() + "'");
        ASSERT_EQ(tagging.Status, 0) << tagging.Output;

        const TFileStructure s = Parse(ReadFileBytes(scan.Path()));
        const std::vector<TOracleRow> numbers = ReadOracleRows(scan.Path(), true);
        std::map<std::string, std::string> words;
        for (const TOracleRow& row : ReadOracleRows(scan.Path(), false))
            words[row.Group + ":" + std::to_string(row.Id)] = row.Value;
        ASSERT_GE(numbers.size(), 25u);  // the image's own tags and all those tagged above
        int decoded = 0;
        for (const TOracleRow& row : numbers) {
            if (!kPrefixOfGroup.contains(row.Group))
                continue;
            SCOPED_TRACE(row.Group + ":" + row.Name);
            const TTIFFTag* tag = FindPanelRow(s, row);
            ASSERT_NE(tag, nullptr);
            const auto standard = kStandardName.find(row.Name);
            EXPECT_EQ(FieldName(tag->TagName), standard == kStandardName.end() ? row.Name : standard->second);
            EXPECT_EQ(PanelValueAsOracleSees(*tag, row), row.Value);
            const std::string& word = words[row.Group + ":" + std::to_string(row.Id)];
            if (tag->DisplayValueDecoded != tag->DisplayValue && kWordOf.contains(word)) {
                EXPECT_EQ(tag->DisplayValueDecoded, kWordOf.at(word));
                ++decoded;
            }
        }
        EXPECT_EQ(decoded, 5);
    }
}

}  // namespace
