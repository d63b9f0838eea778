#pragma once

#include <QObject>
#include <QString>

class IVMSEvent;

// Kinds of linkage services.
enum LinkageServiceKind : int { LINKAGE_SVC_SOUND = 1, LINKAGE_SVC_EMAIL = 2 };

// One linkage service: the linkage manager hands it events and stops it.
class IVMSLinkAgeSVC : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IVMSLinkAgeSVC() override = default;

    // The periodic work of the service's worker.
    virtual int OnWork() { return 0; }
    // Ends the running action.
    virtual int StopAction() { return 0; }
    // Stops the service.
    virtual int Stop() { return 0; }
    virtual int OnLinkageEvent(IVMSEvent* event, int flags, bool urgent) = 0;
    virtual int GetKind() = 0;

signals:
    // A mail to send: its text, whether to tell the operator and to log the result.
    void SignalEmail(QString message, bool notify, bool writelog);
};
