/*
 * Supplies the neutral behaviour behind the add-device forms: the collecting and updating steps
 * answer 0 or do nothing until a form overrides them. The server pointer and the patched protocol
 * names are shared by the whole process, not held per form.
 */
#include "device/adding/AddDeviceWidgetBase.h"

#include "base/DataServer.h"
#include "base/ProtocolTables.h"

#include "Plimsa/Applicatioin.h"
#include "Plimsa/Customization.h"

namespace {
JXCServer* g_server = nullptr;
bool g_protocolNamesSet = false;
constexpr int kPrivateProtocol = 1;
} // namespace

AddDeviceWidgetBase::AddDeviceWidgetBase(QWidget* parent) : QWidget(parent)
{
    hide();
    m_showTls = ZODUD::Customization().GetShowTLS() == 1;
    if (!g_protocolNamesSet)
        InitProtocolNames();
}

void AddDeviceWidgetBase::InitProtocolNames()
{
    // Set first, so only the first form built patches the tables; customization changed later is
    // not picked up.
    g_protocolNamesSet = true;
    const QString name = ZODUD::Customization().GetProtocol();
    auto protocol = ProtocolNameTable().find(kPrivateProtocol);
    if (protocol != ProtocolNameTable().end())
        protocol->second.second = name;
    auto streams = StreamProtocolTable().find(kPrivateProtocol);
    if (streams != StreamProtocolTable().end() && !streams->second.empty())
        streams->second.front().second = name;
}

int AddDeviceWidgetBase::FillDeviceForUpdate(IVMSDataDEV*)
{
    return 0;
}

int AddDeviceWidgetBase::CollectNewDevices(IVMSArray*)
{
    return 0;
}

int AddDeviceWidgetBase::NextDevice()
{
    return 0;
}

void AddDeviceWidgetBase::LoadForEdit() {}

void AddDeviceWidgetBase::Init(int mode, IVMSData* data, int reloginForm)
{
    m_mode = mode;
    // Only the pointer is kept and no reference is taken, so the record must outlive the form's
    // use of it.
    m_data = data;
    m_reloginForm = reloginForm;
}

void AddDeviceWidgetBase::SetServer(JXCServer* server)
{
    g_server = server;
}

JXCServer* AddDeviceWidgetBase::GetServer()
{
    return DataServer(g_server);
}
