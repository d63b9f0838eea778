#pragma once

#include "Plimsa/UserRights.h"

#include <QWidget>

namespace ZODUD {
// Base of pages, dialogs and panels that check the current user's rights. The shell hands the user's
// rights in with ApplyUserAOL whenever the current user changes.
class VMSPermWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VMSPermWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VMSPermWidget() override;

    // True when the user holds the right; with a resource, on that device or group item (UserRights decides).
    static bool VerifyUserPermission(int right, __AolAct act = __AolAct(), void* context = nullptr);
    static bool VerifyUserRolePermission(int right);
    // Installs the current user's rights and type, then re-applies every permission widget.
    static void ApplyUserAOL(const QMap<int, QList<__AolAct>>& rights, int userType);
    static int GetUserType();

    // Hook run when roles are applied.
    virtual int OnApplyPermissionRoles();
};
} // namespace ZODUD
