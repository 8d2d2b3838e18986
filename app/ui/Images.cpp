#include "app/ui/Images.h"

#include "resources/EmbeddedPictures.h"

#include <QPainter>
#include <QPixmap>

#include <string>

namespace {
const char* const ImageFiles[] = {
    "0-run", "1-stop", "2-open", "3-save", "4-copy", "5-cut", "6-paste", "7-new", "8-help", "9-autoscroll",
};

// Grey and lighter, with a white copy one pixel down and right for the embossed look.
QPixmap Greyed(const QPixmap& source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage grey = image;
    for (int y = 0; y < grey.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int v = 96 + qGray(row[x]) / 3;
            row[x] = qRgba(v, v, v, qAlpha(row[x]));
        }
    }
    QImage white = image;
    white.fill(Qt::transparent);
    QPainter painter(&white);
    QImage mask = image;
    for (int y = 0; y < mask.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) row[x] = qRgba(255, 255, 255, qAlpha(row[x]));
    }
    painter.drawImage(1, 1, mask);
    painter.drawImage(0, 0, grey);
    painter.end();
    return QPixmap::fromImage(white);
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
