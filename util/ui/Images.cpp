#include "util/ui/Images.h"

#include "resources/EmbeddedPictures.h"

#include <QPixmap>

#include <string>

namespace {
const char* const ImageFiles[] = {
    "0-run", "1-stop", "2-open", "3-save", "4-copy", "5-cut", "6-paste", "7-new", "8-help", "9-autoscroll",
};

// Grey and lighter, with a white copy one pixel down and right for the embossed look: the
// grey picture drawn over the white copy, worked out pixel by pixel.
QPixmap Greyed(const QPixmap& source)
{
    const QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* above = y > 0 ? reinterpret_cast<const QRgb*>(image.constScanLine(y - 1)) : nullptr;
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            const int grey = 96 + qGray(row[x]) / 3;
            const int whiteAlpha = above && x > 0 ? qAlpha(above[x - 1]) : 0; // the copy moved down and right
            // Source over: the grey pixel (premultiplied) over the white one.
            const int under = whiteAlpha * (255 - alpha) / 255;
            const int level = (grey * alpha + 255 * under) / 255;
            out[x] = qRgba(level, level, level, alpha + under);
        }
    }
    return QPixmap::fromImage(result);
}

// A picture compiled into the program. The pixmap is made from the pixels in place: no file
// is read, no format is probed and no image plugin is loaded.
QPixmap EmbeddedPixmap(const std::string& name)
{
    const TEmbeddedPicture* picture = FindEmbeddedPicture(name);
    if (!picture) return {};
    const QImage image(reinterpret_cast<const uchar*>(picture->pixels), picture->width, picture->height,
                       picture->width * 4, QImage::Format_ARGB32);
    return QPixmap::fromImage(image);
}

} // namespace

std::vector<QIcon> LoadActiveImages()
{
    std::vector<QIcon> images;
    // Each picture at 16 pixels and, for scaled screens, at 32.
    for (const char* name : ImageFiles) {
        QIcon& icon = images.emplace_back();
        icon.addPixmap(EmbeddedPixmap(name));
        icon.addPixmap(EmbeddedPixmap(std::string(name) + "@2x"));
    }
    return images;
}

std::vector<QIcon> MakeInactiveImages(const std::vector<QIcon>& active)
{
    std::vector<QIcon> images;
    for (const QIcon& icon : active) images.emplace_back(Greyed(icon.pixmap(16, 16)));
    return images;
}

QIcon WithDisabledPicture(const QIcon& active, const QIcon& inactive)
{
    QIcon icon = active;
    icon.addPixmap(inactive.pixmap(16, 16), QIcon::Disabled);
    return icon;
}

QIcon ProgramIcon()
{
    // The sizes window managers and task bars ask for.
    QIcon icon;
    for (const int size : {16, 32, 64, 128}) icon.addPixmap(EmbeddedPixmap("quillrun-" + std::to_string(size)));
    return icon;
}
