#pragma once
// A fresh folder under the system's temporary folder, removed with its content at the end.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class TestFolder {
public:
    TestFolder()
    {
        namespace fs = std::filesystem;
        std::random_device seed;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("quillrun-test-" + std::to_string(seed()));
            std::error_code error;
            if (fs::create_directory(candidate, error)) path_ = candidate.string();
        }
        if (path_.empty()) ADD_FAILURE() << "cannot create a test folder";
    }
    ~TestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, without a trailing separator.
    const std::string& path() const { return path_; }
    // A path inside the folder.
    std::string operator/(const std::string& name) const
    {
        return (std::filesystem::path(path_) / name).string();
    }

private:
    std::string path_;
};
