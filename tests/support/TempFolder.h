#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// Paths in the tests are UTF-8 text; Windows would read a plain std::string
// in its ANSI code page.
inline std::filesystem::path TestPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string TestText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A whole file's bytes; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(TestPath(path), std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Replaces the file with exactly these bytes.
inline void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(TestPath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed with its content.
class TTempFolder {
public:
    TTempFolder()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device random;
        const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = "vellora-tests-";
            for (int i = 0; i < 6; ++i)
                name += letters[random() % (sizeof letters - 1)];
            // Only the process that makes the folder gets true: no one else's folder is taken.
            if (std::filesystem::create_directory(base / name)) {
                FPath = base / name;
                std::filesystem::permissions(FPath, std::filesystem::perms::owner_all);
                return;
            }
        }
        throw std::runtime_error("no fresh temporary folder");
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The path of a name inside, as text; "" is the folder itself with its separator.
    std::string operator/(const std::string& name) const { return TestText(FPath / TestPath(name)); }
    std::string File(const std::string& name) const { return *this / name; }
    const std::filesystem::path& Path() const { return FPath; }

    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        const std::string path = *this / name;
        std::ofstream(TestPath(path), std::ios::binary) << bytes;
        return path;
    }

    // Every name in the folder, hidden ones included, in no set order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(FPath, ignored))
            names.push_back(TestText(entry.path().filename()));
        return names;
    }

private:
    std::filesystem::path FPath;
};

// One file in a folder of its own, removed with the object.
class TTempFile {
public:
    explicit TTempFile(const std::string& name) : FPath(FFolder / name) {}
    TTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) : TTempFile(name) { Write(bytes); }

    const std::string& Path() const { return FPath; }
    void Write(const std::vector<std::uint8_t>& bytes) const { WriteFileBytes(FPath, bytes); }

private:
    TTempFolder FFolder;
    std::string FPath;
};
