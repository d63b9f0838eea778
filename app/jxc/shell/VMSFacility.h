#pragma once

#include <QObject>

class IVMSLinkAgeManager;

// Owned by the application: the linkage manager of the event services, whose real-time event receiver
// starts once the data model is being synchronised.
class VMSFacility : public QObject
{
    Q_OBJECT
public:
    explicit VMSFacility(QObject* parent = nullptr);
    ~VMSFacility() override;

    IVMSLinkAgeManager* GetLinkAgeManager() const { return m_linkAgeManager; }
    // Starts the linkage manager's real-time event receiver once; later calls do nothing.
    void OnDataSynced();
    // The same start, under the name the event services know it by.
    void Start() { OnDataSynced(); }

private:
    IVMSLinkAgeManager* m_linkAgeManager;
};
