#include "app/ui/Images.h"

#include <QPainter>
#include <QPixmap>

static void InitImageResources() { Q_INIT_RESOURCE(quillrun); }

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
} // namespace

std::vector<QIcon> LoadActiveImages()
{
    InitImageResources();
    std::vector<QIcon> images;
    for (const char* name : ImageFiles)
        images.emplace_back(QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)));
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
    InitImageResources();
    return QIcon(QStringLiteral(":/images/quillrun.svg"));
}
