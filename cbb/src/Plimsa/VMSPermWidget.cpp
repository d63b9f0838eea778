/*
 * Keeps the rights of the current user in one process-wide place and tells the live permission
 * widgets when they change. The rights are guarded by a read-write lock, while the widget set has
 * no lock. ApplyUserAOL stores the new rights first and then calls OnApplyPermissionRoles on the
 * widgets.
 */
#include "Plimsa/VMSPermWidget.h"

#include <QPointer>
#include <QReadWriteLock>
#include <QSet>

namespace ZODUD {
namespace {
struct Rights
{
    QReadWriteLock lock;
    UserRights held;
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
    return CurrentRights().held.Holds(right, act);
}

bool VMSPermWidget::VerifyUserRolePermission(int right)
{
    QReadLocker lock(&CurrentRights().lock);
    return CurrentRights().held.HoldsRole(right);
}

void VMSPermWidget::ApplyUserAOL(const QMap<int, QList<__AolAct>>& rights, int userType)
{
    {
        // The lock covers just the assignment. It must be free before the widgets are called,
        // since their handlers may check rights and would then wait on the same lock.
        QWriteLocker lock(&CurrentRights().lock);
        CurrentRights().held = UserRights(rights, userType);
    }
    // A handler may create or destroy widgets, so the loop runs over a copy and skips those that
    // have left the live set.
    const QSet<VMSPermWidget*> widgets = LiveWidgets();
    for (VMSPermWidget* widget : widgets) {
        if (LiveWidgets().contains(widget))
            widget->OnApplyPermissionRoles();
    }
}

int VMSPermWidget::GetUserType()
{
    QReadLocker lock(&CurrentRights().lock);
    return CurrentRights().held.UserType();
}

int VMSPermWidget::OnApplyPermissionRoles()
{
    return 0;
}
} // namespace ZODUD
