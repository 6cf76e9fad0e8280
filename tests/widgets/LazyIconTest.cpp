#include "widgets/LazyIcon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// The standard icons of the main window's tool bar.
const QStyle::StandardPixmap kToolBarIcons[] = {
    QStyle::SP_MediaSkipBackward,
    QStyle::SP_MediaSeekBackward,
    QStyle::SP_MediaSeekForward,
    QStyle::SP_MediaSkipForward,
    QStyle::SP_FileDialogDetailedView,
    QStyle::SP_DialogSaveButton,
    QStyle::SP_FileIcon,
    QStyle::SP_TrashIcon,
};

// Drawn at the tool bar's 22 pixels at 100 % and 200 %, and at the sizes around each picture
// the style holds (16, 32, 128), enabled, disabled and under the mouse: pixel for pixel the
// style's own icon.
TEST(LazyStandardIcon, DrawsWhatTheStylesIconDraws) {
    const QStyle* style = QApplication::style();
    for (const QStyle::StandardPixmap which : kToolBarIcons) {
        const QIcon lazy = lazyStandardIcon(style, which);
        const QIcon own = style->standardIcon(which);
        for (const int side : {8, 16, 17, 22, 31, 32, 33, 64, 127, 128, 129, 200}) {
            for (const qreal ratio : {1.0, 2.0}) {
                for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
                    const QSize size(side, side);
                    const QPixmap drawn = lazy.pixmap(size, ratio, mode);
                    const QPixmap expected = own.pixmap(size, ratio, mode);
                    SCOPED_TRACE(testing::Message()
                                 << "icon " << int(which) << ", " << side << " px at " << ratio
                                 << ", mode " << int(mode));
                    EXPECT_EQ(drawn.toImage(), expected.toImage());
                    EXPECT_EQ(drawn.devicePixelRatio(), expected.devicePixelRatio());
                    EXPECT_EQ(lazy.actualSize(size, mode), own.actualSize(size, mode));
                }
            }
        }
        EXPECT_EQ(lazy.availableSizes(), own.availableSizes());
    }
}

} // namespace
