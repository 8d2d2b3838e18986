// Build tool: writes a C++ source holding the pixels of PNG pictures, for
// resources/EmbeddedPictures.h.
//
//   picture_pixels OUTPUT.cpp PICTURE.png...
//
// Exit status 0 on success; 1, with OUTPUT.cpp removed, if a picture cannot be read or the
// source cannot be written; 2 on a wrong command line.
#include <QFileInfo>
#include <QImage>

#include <cstdio>
#include <string>

namespace {

// Adds one picture's pixel array to text and its row to table. The two grow separately because the
// rows name the arrays, so the table has to follow all of them in the source. The index keeps
// array names apart: 0 gives kPixels0. On failure neither string has changed.
bool AppendPicture(std::string& text, std::string& table, int index, const char* path)
{
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) {
        std::fprintf(stderr, "picture_pixels: %s is not a picture that can be read.\n", path);
        return false;
    }
    // The loop below reads each pixel as a 32-bit QRgb, which a palette or grey picture would not
    // hold.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const std::string array = "kPixels" + std::to_string(index);
    text += "const std::uint32_t " + array + "[] = {";
    // One value takes 13 characters, as in " 0xff102030u,", and the terminator makes 14.
    char value[16];
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        text += "\n   ";
        for (int x = 0; x < image.width(); ++x) {
            std::snprintf(value, sizeof value, " 0x%08xu,", static_cast<unsigned>(row[x]));
            text += value;
        }
    }
    text += "\n};\n";
    table += "    {\"" + QFileInfo(QString::fromLocal8Bit(path)).completeBaseName().toStdString() + "\", "
        + std::to_string(image.width()) + ", " + std::to_string(image.height()) + ", " + array + "},\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: picture_pixels OUTPUT.cpp PICTURE.png...\n");
        return 2;
    }
    std::string text = "// Written at build time by picture_pixels from the PNGs under resources/images.\n"
                       "#include \"resources/EmbeddedPictures.h\"\n\nnamespace {\n\n";
    std::string table;
    for (int i = 2; i < argc; ++i)
        if (!AppendPicture(text, table, i - 2, argv[i])) return 1;
    // The lookup is written after the unnamed namespace closes, so that it has the external
    // linkage the header's declaration needs. Of equal names, the first on the command line wins.
    text += "const TEmbeddedPicture kPictures[] = {\n" + table + "};\n\n} // namespace\n\n"
            "const TEmbeddedPicture* FindEmbeddedPicture(std::string_view name)\n{\n"
            "    for (const TEmbeddedPicture& picture : kPictures)\n"
            "        if (picture.name == name) return &picture;\n"
            "    return nullptr;\n}\n";
    std::FILE* out = std::fopen(argv[1], "wb");
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed
    // write too.
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
        std::remove(argv[1]);
        std::fprintf(stderr, "picture_pixels: %s could not be written.\n", argv[1]);
        return 1;
    }
    return 0;
}
