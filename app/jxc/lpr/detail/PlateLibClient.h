#pragma once

#include "JXBase/RefPtr.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class IVMSDataPLIB;
struct PlateAddRequest;
struct PlateAddResult;
struct PlateLibRequest;
struct PlateLibResult;

// The quick add's device side: reads the plate libraries of the device that captured a plate and adds the
// plate to chosen libraries, one CGI session per task. The tasks block; they run on the busy runner and
// touch only this object, one task at a time.
class PlateLibClient
{
public:
    // The plate is offered with no validity period.
    static constexpr int kAddTimeoutMs = 5000;

    PlateLibClient();
    ~PlateLibClient();

    void SetPlate(int deviceId, const QByteArray& number);
    int GetDeviceId() const { return m_deviceId; }
    void SetChosen(const QList<int>& ids) { m_chosen = ids; }

    // Reads the device's libraries; on success the tree is replaced: root, device node, one library each.
    int LoadLibraries();
    // Adds the plate to each chosen library. The first failing library's result counts (0 when all went
    // through); the refused entries of every library are kept.
    int AddPlate();

    IVMSDataPLIB* GetTree() const { return m_tree.get(); }
    // Refused entries of the last AddPlate: the library and the device's code of each.
    struct Refusal
    {
        int library = 0;
        int code = 0;
    };
    const QList<Refusal>& GetRefusals() const { return m_refusals; }
    // The library whose call failed (0 none).
    int GetFailedLibrary() const { return m_failedLibrary; }
    QString GetDeviceName() const { return m_deviceName; }

private:
    // The device's CGI address (empty for no such device): 0, or the device read's code.
    int Open(QByteArray* url);

    int m_deviceId = -1;
    QByteArray m_number;
    QString m_deviceName;
    QList<int> m_chosen;
    RefPtr<IVMSDataPLIB> m_tree;
    std::unique_ptr<PlateLibRequest> m_libRequest;
    std::unique_ptr<PlateLibResult> m_libResult;
    std::unique_ptr<PlateAddRequest> m_addRequest;
    std::unique_ptr<PlateAddResult> m_addResult;
    QList<Refusal> m_refusals;
    int m_failedLibrary = 0;
};
