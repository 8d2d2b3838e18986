#pragma once
// The action pictures: the ten 16x16 drawings and their greyed, embossed versions.
#include <QIcon>

#include <vector>

std::vector<QIcon> LoadActiveImages();
std::vector<QIcon> MakeInactiveImages(const std::vector<QIcon>& active);
// The picture for a button: the normal one, and the greyed one while disabled.
QIcon WithDisabledPicture(const QIcon& active, const QIcon& inactive);
// The program's own picture, for the window frame and the About box.
QIcon ProgramIcon();
