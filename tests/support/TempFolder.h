#pragma once
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// A whole file's bytes; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed with its content.
class TTempFolder {
public:
    TTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellora-tests-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    // The path of a name inside, as text; "" is the folder itself with its separator.
    std::string operator/(const std::string& name) const { return (FPath / name).string(); }
    std::string File(const std::string& name) const { return *this / name; }
    const std::filesystem::path& Path() const { return FPath; }

    std::string WriteFile(const std::string& name, const std::string& bytes) const
    {
        const std::string path = *this / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Every name in the folder, hidden ones included, in no set order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(FPath, ignored))
            names.push_back(entry.path().filename().string());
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
