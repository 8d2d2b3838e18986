/*
 * Keeps one notice in a status bar and holds no state outside that bar. The label is found by its
 * object name, and is made at the first notice with a single-shot timer as its child. Showing,
 * taking back and expiry all work on this label and change its text and tooltip together.
 */
#include "util/ui/StatusNotice.h"

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

const char* const kNoticeName = "sbNotice";

// The notice's label; nullptr before the first notice.
QLabel* NoticeLabel(const QStatusBar& bar) { return bar.findChild<QLabel*>(QLatin1String(kNoticeName), Qt::FindDirectChildrenOnly); }

QLabel* MakeNoticeLabel(QStatusBar& bar)
{
    QLabel* label = AddStatusNoticeLabel(bar, kNoticeName);
    // As the label's child, the timer is deleted with it and can be found from it by type.
    auto* timer = new QTimer(label);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, label, [label] {
        label->clear();
        label->setToolTip(QString());
    });
    return label;
}

} // namespace

QLabel* AddStatusNoticeLabel(QStatusBar& bar, const char* name)
{
    auto* label = new QLabel(&bar);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    // A long notice is cut at the window's edge (its tooltip holds it whole): it never makes
    // the window wider.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(1);
    bar.addWidget(label, 1);
    return label;
}

void ShowStatusNotice(QStatusBar& bar, const QString& text, int milliseconds)
{
    QLabel* label = NoticeLabel(bar);
    if (!label) label = MakeNoticeLabel(bar);
    label->setText(text);
    label->setToolTip(text);
    auto* timer = label->findChild<QTimer*>();
    // start() begins the time anew if the timer is running. A lasting notice must stop it, or the
    // time left from the notice before would wipe the new one.
    if (milliseconds > 0) timer->start(milliseconds);
    else timer->stop();
}

void ClearStatusNotice(QStatusBar& bar, const QString& text)
{
    QLabel* label = NoticeLabel(bar);
    // The text identifies the notice: a newer one with other words stays, and its timer runs on.
    if (!label || label->text() != text) return;
    label->findChild<QTimer*>()->stop();
    label->clear();
    label->setToolTip(QString());
}

QString StatusNotice(const QStatusBar& bar)
{
    const QLabel* label = NoticeLabel(bar);
    return label ? label->text() : QString();
}
