#include "Plimsa/VMSPermWidget.h"

#include <QPointer>
#include <QReadWriteLock>
#include <QSet>

namespace ZODUD
{
namespace
{
struct Rights {
    QReadWriteLock lock;
    QMap<int, QList<__AolAct>> map;
    int userType = 0;
};

Rights& CurrentRights()
{
    static Rights rights;
    return rights;
}

// Permission widgets live on the GUI thread only.
QSet<VMSPermWidget*>& LiveWidgets()
{
    static QSet<VMSPermWidget*> widgets;
    return widgets;
}
} // namespace

VMSPermWidget::VMSPermWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    LiveWidgets().insert(this);
}

VMSPermWidget::~VMSPermWidget()
{
    LiveWidgets().remove(this);
}

bool VMSPermWidget::VerifyUserPermission(int right, __AolAct act, void* context)
{
    QReadLocker lock(&CurrentRights().lock);
    const auto it = CurrentRights().map.constFind(right);
    if (it == CurrentRights().map.constEnd())
        return false;
    if (act.id == 0 && act.groupId == 0)
        return true;
    for (const __AolAct& held : *it) {
        if (held.id != act.id || held.groupId != act.groupId)
            continue;
        // Group items of different kinds may share an id.
        if (act.groupId != 0 && held.kind != act.kind)
            continue;
        return true;
    }
    return false;
}

bool VMSPermWidget::VerifyUserRolePermission(int right)
{
    QReadLocker lock(&CurrentRights().lock);
    return CurrentRights().map.contains(right);
}

void VMSPermWidget::ApplyUserAOL(const QMap<int, QList<__AolAct>>& rights, int userType)
{
    {
        QWriteLocker lock(&CurrentRights().lock);
        CurrentRights().map = rights;
        CurrentRights().userType = userType;
    }
    const QSet<VMSPermWidget*> widgets = LiveWidgets();
    for (VMSPermWidget* widget : widgets) {
        if (LiveWidgets().contains(widget))
            widget->OnApplyPermissionRoles();
    }
}

int VMSPermWidget::GetUserType()
{
    QReadLocker lock(&CurrentRights().lock);
    return CurrentRights().userType;
}

int VMSPermWidget::OnApplyPermissionRoles()
{
    return 0;
}
} // namespace ZODUD
