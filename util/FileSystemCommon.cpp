#include "util/FileSystem.h"

bool HasExtension(const std::string& path)
{
    const auto nameStart = path.find_last_of(std::string("/") + PathSeparator() + ":");
    const auto dot = path.rfind('.');
    return dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart);
}

std::string BackupPathFor(const std::string& path)
{
    return (HasExtension(path) ? path.substr(0, path.rfind('.')) : path) + ".bak";
}

TBytePieces OnePiece(std::string_view bytes)
{
    return [bytes](const std::function<bool(std::string_view)>& put) { return put(bytes); };
}

void SaveFileBytes(const std::string& path, std::string_view bytes, const std::string& backupPath)
{
    SaveFilePieces(path, OnePiece(bytes), backupPath);
}
