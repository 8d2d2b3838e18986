/*
 * Opens a local path with the desktop's handler, ignoring the result.
 */
#include "about/ShellOpen.h"

#include "app/Application.h"

#include <QDesktopServices>
#include <QUrl>

void ShellOpen(const std::string& path)
{
    (void)QDesktopServices::openUrl(QUrl::fromLocalFile(FromBytes(path)));
}
