/*
 * Pairs a channel's online state with its record state for one row of a status display. The two
 * are set separately, so a row can already show a name and channel state while the record state is
 * still unread.
 */
#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

// Record state of one channel (device status dialog row); never stored.
class IVMSDataRecordStatus : public IVMSData
{
public:
    static IVMSDataRecordStatus* CreateObject() { return new IVMSDataRecordStatus(); }

    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    const QString& GetChnName() const { return m_chnName; }
    void SetChnName(const QString& name) { m_chnName = name; }
    // Channel status byte: 1 offline, 2 online.
    int GetChnState() const { return m_chnState; }
    void SetChnState(int state) { m_chnState = state; }
    // -1 until read.
    int GetRecordState() const { return m_recordState; }
    void SetRecordState(int state) { m_recordState = state; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSDataRecordStatus() : IVMSData(VMS_OBJ_DEV_RECORD_STATUS) {}
    ~IVMSDataRecordStatus() override = default;

private:
    int m_number = 0;
    QString m_chnName;
    // Starts at 0, which is neither offline (1) nor online (2), so an unset state stays
    // distinguishable.
    int m_chnState = 0;
    // Negative, so that 0 is not mistaken for an unread state.
    int m_recordState = -1;
};
