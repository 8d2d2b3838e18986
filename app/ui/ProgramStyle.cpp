/*
 * Wraps the desktop's style and delays the loading of two overflow-button pictures.
 * InstallProgramStyle sets the wrapper; its standardIcon passes other requests straight on, but
 * answers these two with an icon that holds only the request. The first call that needs the real
 * icon fetches it from the base style, and the icon's copies then share it.
 */
#include "app/ui/ProgramStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <memory>
#include <optional>

namespace {

// An icon that asks the style for its pictures at the first drawing, then draws them as the
// style's own icon does.
class TDeferredStyleIconEngine final : public QIconEngine {
public:
    TDeferredStyleIconEngine(const QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option,
                             const QWidget* widget)
        : FSource(std::make_shared<TSource>())
    {
        FSource->style = style;
        FSource->which = which;
        // Copied because the caller's option may be gone by the first drawing.
        if (option) FSource->option = *option; // only its common part: the direction, chiefly
        FSource->widget = widget;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // This question loads the pictures too, as do the size queries.
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("TDeferredStyleIconEngine"); }
    // Copies the shared pointer, not the source, so a fetch through one copy serves the others.
    QIconEngine* clone() const override { return new TDeferredStyleIconEngine(*this); }

private:
    struct TSource {
        // Goes null if the style is destroyed before the first drawing; the icon is then empty.
        QPointer<const QStyle> style;
        QStyle::StandardPixmap which = QStyle::SP_CustomBase;
        std::optional<QStyleOption> option;
        QPointer<const QWidget> widget;
        // Unset means not fetched yet. An empty icon counts as fetched and is not asked for again.
        std::optional<QIcon> icon;
    };

    // Copies of the icon share the pictures once read.
    const QIcon& Icon()
    {
        TSource& s = *FSource;
        if (!s.icon)
            s.icon = s.style ? s.style->standardIcon(s.which, s.option ? &*s.option : nullptr, s.widget) : QIcon();
        return *s.icon;
    }

    std::shared_ptr<TSource> FSource;
};

} // namespace

// For a name the factory doesn't know it returns null, and QProxyStyle then falls back to the
// desktop's style.
TProgramStyle::TProgramStyle() : QProxyStyle(QStyleFactory::create(qEnvironmentVariable("QT_STYLE_OVERRIDE"))) {}

QIcon TProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
        return QProxyStyle::standardIcon(which, option, widget);
    // Passes the base style, not this one: asking this one would only return another deferred
    // icon, without end.
    return QIcon(new TDeferredStyleIconEngine(baseStyle(), which, option, widget));
}

void InstallProgramStyle() { QApplication::setStyle(new TProgramStyle); }
