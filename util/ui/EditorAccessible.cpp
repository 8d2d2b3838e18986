#include "util/ui/EditorAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::string>& QuietClasses()
{
    static std::set<std::string> names;
    return names;
}

// The widgets asked for: their accessible objects are made anew when an assistive
// technology starts or stops listening, so that one that listens reads QScintilla's.
std::vector<QPointer<QWidget>>& Answered()
{
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}

QAccessibleInterface* QuietFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || !QuietClasses().count(className.toStdString())) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    std::vector<QPointer<QWidget>>& answered = Answered();
    std::erase_if(answered, [](const QPointer<QWidget>& w) { return w.isNull(); });
    if (std::find(answered.begin(), answered.end(), widget) == answered.end()) answered.emplace_back(widget);
    if (QAccessible::isActive()) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::EditableText);
}

class TActivationObserver : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool) override
    {
        // Qt keeps each widget's accessible object until the widget goes: the one made in
        // the other state is dropped, and the next query asks the factories again.
        const std::vector<QPointer<QWidget>> widgets = Answered();
        for (const QPointer<QWidget>& widget : widgets)
            if (widget)
                if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget))
                    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
    }
};

} // namespace

void AnswerAccessibleQuietlyFor(const char* className)
{
    static const bool installed = [] {
        QAccessible::installFactory(QuietFactory);
        static TActivationObserver observer;
        QAccessible::installActivationObserver(&observer);
        return true;
    }();
    (void)installed;
    QuietClasses().insert(className);
}
