#include "util/FileSystem.h"

std::string BackupPathFor(const std::string& path)
{
    const auto nameStart = path.find_last_of(std::string("/") + PathSeparator() + ":");
    const auto dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos
        && (nameStart == std::string::npos || dot > nameStart);
    return (hasExtension ? path.substr(0, dot) : path) + ".bak";
}

TBytePieces OnePiece(std::string_view bytes)
{
    return [bytes](const std::function<bool(std::string_view)>& put) { return put(bytes); };
}

void SaveFileBytes(const std::string& path, std::string_view bytes, const std::string& backupPath)
{
    SaveFilePieces(path, OnePiece(bytes), backupPath);
}
