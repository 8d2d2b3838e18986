#pragma once
// Reaching this process's own scratch files from a test (POSIX, Linux /proc): the unnamed
// files that a TScratchFile made in a folder, to damage them as another program or a failing
// disk would; and a limit on the size of files this process writes, which makes a write
// past it fail as on a full disk (EFBIG, with SIGXFSZ ignored) until the limit is lifted.
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// The descriptors whose file lies in folder and has no name any more.
inline std::vector<int> ScratchDescriptorsIn(std::string folder)
{
    if (folder.empty() || folder.back() != '/') folder += '/';
    std::vector<int> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.starts_with(folder) && target.ends_with(" (deleted)"))
            found.push_back(std::stoi(entry.path().filename().string()));
    }
    return found;
}

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        Set(bytes);
    }
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // A new soft limit (within the hard one); RLIM_INFINITY lifts it.
    bool Set(rlim_t bytes)
    {
        rlimit limit = FOld;
        limit.rlim_cur = bytes == RLIM_INFINITY ? FOld.rlim_max : std::min(bytes, FOld.rlim_max);
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }

private:
    rlimit FOld {};
    void (*FOldHandler)(int) = SIG_DFL;
};
