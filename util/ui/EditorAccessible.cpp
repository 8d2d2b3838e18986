#include "util/ui/EditorAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

#include <set>
#include <string>

namespace {

std::set<std::string>& QuietClasses()
{
    static std::set<std::string> names;
    return names;
}

QAccessibleInterface* QuietFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() || QAccessible::isActive()) return nullptr;
    if (!QuietClasses().count(className.toStdString())) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

} // namespace

void AnswerAccessibleQuietlyFor(const char* className)
{
    static const bool installed = [] {
        QAccessible::installFactory(QuietFactory);
        return true;
    }();
    (void)installed;
    QuietClasses().insert(className);
}
