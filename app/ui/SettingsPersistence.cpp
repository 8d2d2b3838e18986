// Settings persistence of the main window: FormStorage1 restores the placement, the recent
// files and the configuration controls at the first show and saves them when the window
// closes (or, failing that, when it is destroyed). The rules live in app/FormStorage; this
// file hands the configuration value over and turns a placement into window geometry and back.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "app/FormStorage.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Windows' placement flag for a minimized window that restores to maximized.
constexpr int WPF_RESTORETOMAXIMIZED = 2;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;

bool OnSomeScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(rect)) return true;
    return false;
}

// The screen that shows most of the rectangle; the primary one when none shows any of it.
QScreen* ScreenOf(const QRect& rect)
{
    QScreen* best = QGuiApplication::primaryScreen();
    long long bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const long long area = static_cast<long long>(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

TFormRect FormRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Keeps the window's frame inside the available part of its screen (without panels and
// docks): moved there, and shrunk when it is larger, down to the size its layout needs.
void KeepInsideScreen(QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QScreen* screen = ScreenOf(frame);
    if (!screen) return;
    const QRect client = window.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint())
        + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    const TFormRect fitted = FitIntoArea(FormRect(frame), FormRect(screen->availableGeometry()), minimum.width(),
                                         minimum.height());
    const QRect fittedFrame(fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top);
    if (fittedFrame != frame) window.setGeometry(fittedFrame.marginsRemoved(margins));
}

} // namespace

void TfmQuillrunMain::InitSettingsPersistence()
{
    BindConfigurationPage();
    TFormStorageWindow storageWindow;
    storageWindow.getPlacement = [this] { return CurrentPlacement(); };
    storageWindow.setPlacement = [this](const TFormPlacement& placement) { ApplyPlacement(placement); };
    storageWindow.recentFilesChanged = [this] { RecentChanged(); };
    storageWindow.properties = AccessOf(FConfig, [this](const std::string& entry) { ShowConfigurationValue(entry); });
    FFormStorage = std::make_unique<TFormStorage>(Store(), FRecent, std::move(storageWindow));
}

TFormPlacement TfmQuillrunMain::CurrentPlacement() const
{
    TFormPlacement placement;
    const Qt::WindowStates state = windowState();
    placement.flags = (state & Qt::WindowMinimized) && (state & Qt::WindowMaximized) ? WPF_RESTORETOMAXIMIZED : 0;
    placement.showCmd = isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    placement.minPosition = {FMinMaxPos[0], FMinMaxPos[1]};
    placement.maxPosition = {FMinMaxPos[2], FMinMaxPos[3]};
    // Client-area geometry, as setGeometry takes it back at the next start.
    QRect normal = (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? normalGeometry() : geometry();
    if (!normal.isValid()) normal = geometry();
    placement.normalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                                normal.top() + normal.height()};
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        placement.pixelsPerInch = qRound(screen->logicalDotsPerInch());
        placement.screenWidth = screen->size().width();
        placement.screenHeight = screen->size().height();
    }
    placement.visible = isVisible();
    return placement;
}

void TfmQuillrunMain::ApplyPlacement(const TFormPlacement& placement)
{
    FMinMaxPos[0] = placement.minPosition.x;
    FMinMaxPos[1] = placement.minPosition.y;
    FMinMaxPos[2] = placement.maxPosition.x;
    FMinMaxPos[3] = placement.maxPosition.y;
    const TFormRect& r = placement.normalPosition;
    const long long width = static_cast<long long>(r.right) - r.left;
    const long long height = static_cast<long long>(r.bottom) - r.top;
    if (width <= 0 || height <= 0 || width > QWIDGETSIZE_MAX || height > QWIDGETSIZE_MAX) return;
    const QRect rect(r.left, r.top, static_cast<int>(width), static_cast<int>(height));
    // A window placed where no screen shows it could not be reached: keep the default.
    if (!OnSomeScreen(rect)) return;
    setGeometry(rect);
}

void TfmQuillrunMain::RestoreSettings()
{
    // A value of the wrong type stops the restore; the window shows what was restored so far.
    Guarded([this] { FFormStorage->Restore(); });
    // The designed bounds and a stored placement alike may reach past the screen.
    KeepInsideScreen(*this);
}

void TfmQuillrunMain::SaveSettingsOnClose()
{
    // A failed write is reported; the window closes all the same.
    Guarded([this] { FFormStorage->SaveOnClose(); });
}

void TfmQuillrunMain::SaveSettingsOnDestroy()
{
    if (!FFormStorage) return;
    try {
        Guarded([this] { FFormStorage->SaveOnDestroy(); });
    } catch (...) {
        // Nothing may escape a destructor; the error box has had its chance.
    }
}
