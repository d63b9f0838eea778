/*
 * Offers the remote configuration session and its widget as plain functions. initRemoteConfig
 * loads the device's data into the session, and RemoteConfigShow then hands a snapshot of it to
 * the widget made last.
 */
#include "Kelvar/Kelvar.h"

#include "Kelvar/KelvarError.h"
#include "Kelvar/RemoteConfigSession.h"
#include "Kelvar/RemoteConfigWidget.h"

#include <QPointer>

namespace {
// The widget the last CreateRemoteConfigWidget made; the caller owns it.
QPointer<RemoteConfigWidget> g_widget;
} // namespace

QWidget* CreateRemoteConfigWidget(QWidget* parent)
{
    auto* widget = new RemoteConfigWidget(parent);
    g_widget = widget;
    return widget;
}

void RemoteConfigSetCallback(RemoteConfigEventCallbackFn callback, void* user)
{
    RemoteConfigSession::Instance().SetCallback(callback, user);
}

int initRemoteConfig(const RemoteConfigDeviceInfo* info)
{
    if (!info)
        return KELVAR_ERR_ARGUMENT;
    return RemoteConfigSession::Instance().Load(*info);
}

void RemoteConfigShow()
{
    // QPointer turns null once the widget is destroyed, so a later call does nothing.
    if (g_widget)
        g_widget->ShowData(RemoteConfigSession::Instance().Snapshot());
}

void RemoteConfigDeviceClose()
{
    RemoteConfigSession::Instance().Close();
    if (g_widget)
        g_widget->Clear();
}
