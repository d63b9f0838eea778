/*
 * Ties a user to one live-view screen, its monitor row and the preview data shown on it. The link
 * runs both ways: the meta id here names the preview record, and that record's screen id names
 * this one, so a change to one side has to be matched on the other.
 */
#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// One live-view screen of a user (one view button); its page id is id + 501.
class IVMSDataPreviewScreen : public IVMSData
{
public:
    // Added to the record id to get the page id: screen 3 has page 504.
    static constexpr uint32_t kPageIdBase = 501;

    static IVMSDataPreviewScreen* CreateObject() { return new IVMSDataPreviewScreen(); }

    uint32_t GetUsrID() const { return m_usrId; }
    void SetUsrID(uint32_t id) { m_usrId = id; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // 1-based monitor row.
    int GetScreenNo() const { return m_screenNo; }
    void SetScreenNo(int number) { m_screenNo = number; }
    const QString& GetScreenName() const { return m_screenName; }
    void SetScreenName(const QString& name) { m_screenName = name; }
    // Id of its preview data (2561).
    uint32_t GetMeta() const { return m_meta; }
    void SetMeta(uint32_t id) { m_meta = id; }

    bool Exchange(QJsonObject& node, bool save) override;
    // Valid indexes for GetRelateObjectID are therefore 0 and 1; the type it gives is then passed
    // to GetRelateDataID to get the record's id.
    int GetRelateObjectNum() const override { return 2; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;

protected:
    IVMSDataPreviewScreen() : IVMSData(VMS_OBJ_PREVIEW_SCREEN) {}
    ~IVMSDataPreviewScreen() override = default;

private:
    uint32_t m_usrId = 0;
    QString m_name;
    // Starts at 1 because rows are counted from 1.
    int m_screenNo = 1;
    QString m_screenName;
    uint32_t m_meta = 0;
};
