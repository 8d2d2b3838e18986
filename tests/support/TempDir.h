/*
 * Gives a test a folder of its own for the lifetime of a TTempDir, with helpers that write and
 * read whole files byte for byte.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class TTempDir {
public:
    TTempDir()
    {
        std::random_device rd;
        // create_directory returns false for a folder that already exists, so a taken name leads
        // to another draw.
        for (;;) {
            FPath = std::filesystem::temp_directory_path() / ("quillrun-test-" + std::to_string(rd()));
            std::error_code ec;
            if (std::filesystem::create_directory(FPath, ec)) break;
        }
    }
    ~TTempDir()
    {
        std::error_code ec;
        // A test may have taken away its own rights to the folder; without them its entries could
        // not be removed.
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(FPath, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string Path() const { return FPath.string(); }
    // Only builds the path; neither the file nor folders within name are created.
    std::string File(const std::string& name) const { return (FPath / name).string(); }

private:
    std::filesystem::path FPath;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
