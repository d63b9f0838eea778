/*
 * Ties a video channel, its device and a record server together by id and holds the log-in, the
 * addresses, and a stream and weekly schedule per record kind. The record kind indexes both the
 * stream and the schedule arrays, while the addresses have an index of their own. The three ids
 * are also offered as relations, so generic code can ask for them by position or by object type.
 */
#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/IVMSDataSCH.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QString>

#include <cstdint>

// How one video channel is recorded on one record server. Streams and schedules are kept per record kind:
// 0 schedule, 1 manual, 2 event recording.
class IVMSDataCHNRec : public IVMSData
{
public:
    static constexpr int kRecordKinds = 3;
    static constexpr int kUrlCount = 3;
    enum RecordKind { REC_SCHEDULE = 0, REC_MANUAL = 1, REC_EVENT = 2 };

    static IVMSDataCHNRec* CreateObject() { return new IVMSDataCHNRec(); }

    uint32_t GetRecID() const { return m_recId; }
    void SetRecID(uint32_t id) { m_recId = id; }
    uint32_t GetChnID() const { return m_chnId; }
    void SetChnID(uint32_t id) { m_chnId = id; }
    uint32_t GetDevID() const { return m_devId; }
    void SetDevID(uint32_t id) { m_devId = id; }
    const QString& GetUsername() const { return m_user; }
    void SetUsername(const QString& user) { m_user = user; }
    const QString& GetPassword() const { return m_pwd; }
    void SetPassword(const QString& pwd) { m_pwd = pwd; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& GetCUID() const { return m_cuid; }
    void SetCUID(const QString& cuid) { m_cuid = cuid; }
    const QString& GetKey() const { return m_key; }
    void SetKey(const QString& key) { m_key = key; }
    // Returned by value, since an index outside 0 to 2, such as 3, has no member to refer to and
    // gives an empty string.
    QString GetURL(int index) const { return index >= 0 && index < kUrlCount ? m_urls[index] : QString(); }
    void SetURL(int index, const QString& url);
    // Stream per record kind: 0 main, 1 sub.
    int GetRecSTM(int kind) const { return kind >= 0 && kind < kRecordKinds ? m_recStream[kind] : 0; }
    void SetRecSTM(int kind, int stream);
    // Weekly schedule per record kind (lent, owned by the record); null for a bad kind.
    IVMSDataSCH* GetSchedule(int kind) const;
    bool IsScheduleEmpty() const;

    bool Exchange(QJsonObject& node, bool save) override;
    void Clear() override;
    // 0 video channel, 1 device, 2 record server.
    int GetRelateObjectNum() const override { return 3; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;
    // Needed because the device and the record server share an object type: a look-up by type can
    // give just one of their ids, so callers that want both go by position.
    uint32_t GetRelateDataIDAt(int index) const override;

protected:
    IVMSDataCHNRec();
    ~IVMSDataCHNRec() override = default;

private:
    uint32_t m_recId = 0;
    uint32_t m_chnId = 0;
    uint32_t m_devId = 0;
    QString m_user;
    QString m_pwd;
    QString m_name;
    QString m_cuid;
    QString m_key;
    QString m_urls[kUrlCount];
    int m_recStream[kRecordKinds] = {0, 0, 0};
    // A filled slot holds a reference; a pointer lent by GetSchedule needs its own to outlive this
    // record.
    RefPtr<IVMSDataSCH> m_schedules[kRecordKinds];
};
