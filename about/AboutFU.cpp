/*
 * Gives the dialog its object name, title and initial geometry.
 */
#include "about/AboutFU.h"

TAboutF::TAboutF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutF"));
    setWindowTitle(QStringLiteral("About Quillrun"));
    setGeometry(310, 153, 461, 257);
}
