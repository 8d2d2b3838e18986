/*
 * Builds the About dialog in code, with a read-only credit text, a version list and an OK button,
 * and lays them out again whenever the dialog is resized. The constructor hands each control to
 * Place, which notes its design rectangle in FAnchored; resizeEvent then has ApplyAnchors work out
 * the geometry from these notes. The dialog is also the event filter of its child widgets, so
 * their keys and wheel turns reach eventFilter first. Releasing Escape ends in FormKeyUp, whether
 * a child or the dialog itself has the focus.
 */
#include "about/ui/AboutFU.h"

#include "util/ui/Application.h"
#include "util/ui/Images.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>

namespace {

const char* const CreditLines[] = {
    "Quillrun: A simple editor for the WebL Scripting language.",
    "Author: The Quillrun developers (" QUILLRUN_CONTACT_EMAIL_TEXT ")",
    "Home page: " QUILLRUN_HOMEPAGE_TEXT,
    "",
    "WebL is a scripting language from the Digital/compaq System Research Center.",
    "Home page: http://www.research.compaq.com/SRC/WebL/",
    "",
    "Quillrun is free of charge, and you use it at your own risk.",
};

QString CreditText()
{
    QStringList lines;
    for (const char* line : CreditLines) lines << QString::fromLatin1(line);
    return lines.join(QLatin1Char('\n'));
}

// The face colour of buttons as the background of a text or list control.
void UseButtonFace(QWidget* control)
{
    // Text and list controls paint their background with the Base role, so replacing that one role
    // is enough.
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    control->setPalette(palette);
}

} // namespace

// The order matters at the end: findChildren finds only widgets that exist by then, including the
// inner viewports and scroll bars, and FormCreate needs ListView1.
TAboutF::TAboutF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutF"));
    setWindowTitle(QStringLiteral("About Quillrun"));
    setWindowIcon(ProgramIcon());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(DialogFont());
    // The position is that of the frame; the size is the client area inside it.
    move(310, 153);
    resize(DesignClientWidth, DesignClientHeight);

    Button1 = new QPushButton(QStringLiteral("&Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    Place(Button1, QRect(374, 194, 75, 25), Qt::RightEdge | Qt::BottomEdge);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setPlainText(CreditText());
    RichEdit1->setReadOnly(true);
    UseButtonFace(RichEdit1);
    Place(RichEdit1, QRect(6, 7, 441, 122), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->viewport()->setAttribute(Qt::WA_Hover, false); // no hot tracking
    UseButtonFace(ListView1);
    Place(ListView1, QRect(6, 136, 361, 89), Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    setTabOrder(Button1, RichEdit1);
    setTabOrder(RichEdit1, ListView1);

    // Key preview: the box sees the keys of every control first.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);
    FormCreate();
}

// Called once per control. The bounds refer to the design client size and stay the fixed base for
// each later resize.
void TAboutF::Place(QWidget* control, const QRect& bounds, Qt::Edges anchors)
{
    FAnchored.push_back({control, bounds, anchors});
    control->setGeometry(bounds);
}

void TAboutF::ApplyAnchors()
{
    // Differences from the design size, negative when the dialog is smaller. At a width of 553, dw
    // is 100: Button1 moves from x 374 to 474, and RichEdit1 grows from 441 to 541 wide.
    const int dw = width() - DesignClientWidth;
    const int dh = height() - DesignClientHeight;
    for (const TAnchored& a : FAnchored) {
        // Starting from the design bounds and not from the present geometry keeps repeated resizes
        // from adding up.
        QRect r = a.designBounds;
        // Anchored to the far edge only: moves with it; to both edges: stretches.
        if (a.anchors & Qt::RightEdge) {
            // A strongly shrunk dialog leaves the control at width 0 instead of a negative one.
            if (a.anchors & Qt::LeftEdge) r.setWidth(std::max(0, r.width() + dw));
            else r.moveLeft(r.left() + dw);
        }
        if (a.anchors & Qt::BottomEdge) {
            if (a.anchors & Qt::TopEdge) r.setHeight(std::max(0, r.height() + dh));
            else r.moveTop(r.top() + dh);
        }
        a.control->setGeometry(r);
    }
}

void TAboutF::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ApplyAnchors();
}

void TAboutF::FormCreate() { VersionInfoResource1.SetListView(ListView1); }

// Reached from eventFilter for the child widgets and from keyReleaseEvent for the dialog itself;
// it closes with the same result as the button.
void TAboutF::FormKeyUp(int key)
{
    if (key == Qt::Key_Escape) done(QDialog::Accepted);
}

void TAboutF::RichEdit1MouseWheelDown(bool& handled) { handled = true; }

// Returning true swallows the event; false lets the watched widget handle it as usual.
bool TAboutF::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        // Escape acts when it is released; its press must not cancel the box.
        return static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        FormKeyUp(key);
        return key == Qt::Key_Escape;
    }
    case QEvent::Wheel:
        // A negative y delta is a downward turn. It is swallowed over the credit text and its
        // vertical scroll bar; upward turns and turns over the list go through.
        if ((watched == RichEdit1->viewport() || watched == RichEdit1->verticalScrollBar())
            && static_cast<QWheelEvent*>(e)->angleDelta().y() < 0) {
            bool handled = false;
            RichEdit1MouseWheelDown(handled);
            return handled;
        }
        return false;
    default:
        return false;
    }
}

// QDialog would reject the dialog on the Escape press, so that key stops here. Other keys, such as
// Enter for the default button, keep their QDialog handling.
void TAboutF::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept(); // closed on release, with OK
        return;
    }
    QDialog::keyPressEvent(e);
}

void TAboutF::keyReleaseEvent(QKeyEvent* e)
{
    // Keys released in a control were seen by the event filter already.
    if (e->key() == Qt::Key_Escape) FormKeyUp(e->key());
    else QDialog::keyReleaseEvent(e);
}
