// The program's style: the overflow buttons of tool bars and the menu bar show the desktop
// style's own pictures, though the style reads them only when they are first drawn.
#include "app/ui/ProgramStyle.h"

#include <QAction>
#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

QImage Picture(const QIcon& icon, qreal scale, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(16, 16), scale, mode).toImage();
}

} // namespace

TEST(ProgramStyle, OverflowPicturesAreTheDesktopStylesInEveryDirectionAndScale)
{
    TProgramStyle style;
    const QStyle* base = style.baseStyle();
    ASSERT_NE(base, nullptr);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon icon = style.standardIcon(which, &option);
            const QIcon expected = base->standardIcon(which, &option);
            ASSERT_FALSE(expected.isNull());
            EXPECT_FALSE(icon.isNull());
            EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
            for (const qreal scale : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message() << "picture " << which << ", direction " << direction << ", scale " << scale);
                EXPECT_EQ(Picture(icon, scale), Picture(expected, scale));
                EXPECT_EQ(Picture(icon, scale, QIcon::Disabled), Picture(expected, scale, QIcon::Disabled));
                // A copy of the icon draws the same.
                const QIcon copy = icon;
                EXPECT_EQ(Picture(copy, scale), Picture(expected, scale));
            }
        }
    }
    // Other pictures come from the desktop style as they are.
    EXPECT_EQ(Picture(style.standardIcon(QStyle::SP_DialogOkButton), 1),
              Picture(base->standardIcon(QStyle::SP_DialogOkButton), 1));
}

// A tool bar too narrow for its buttons shows its overflow button, with the style's picture.
TEST(ProgramStyle, ANarrowToolBarShowsItsOverflowButton)
{
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new TProgramStyle);
    {
        QToolBar bar;
        for (int n = 0; n < 12; ++n) bar.addAction(QStringLiteral("Action %1").arg(n));
        bar.resize(120, 30);
        bar.show();
        QApplication::processEvents();
        QToolButton* overflow = nullptr;
        for (QToolButton* button : bar.findChildren<QToolButton*>())
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) overflow = button;
        ASSERT_NE(overflow, nullptr);
        EXPECT_TRUE(overflow->isVisible());
        QStyleOption option;
        option.initFrom(overflow);
        const QIcon expected = static_cast<TProgramStyle*>(QApplication::style())->baseStyle()->standardIcon(
            QStyle::SP_ToolBarHorizontalExtensionButton, &option);
        EXPECT_EQ(Picture(overflow->icon(), 1), Picture(expected, 1));
        EXPECT_FALSE(overflow->grab().isNull());
    }
    QApplication::setStyle(QStyleFactory::create(before));
}
