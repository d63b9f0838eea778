/*
 * Keeps a log record as one fixed-size block whose fields are reached directly through GetValue or
 * through setters and text accessors. The text accessors convert between QString and the fixed
 * char arrays, and Exchange ties the record to JSON.
 */
#pragma once

#include "Dovrel/IVMSData.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// An operation or system log record.
class IVMSDataLOG : public IVMSData
{
public:
    enum LogClass : int32_t { LOG_SYSTEM = 0, LOG_OPERATION = 1 };

#pragma pack(push, 1)
    // The record's block: little-endian, texts NUL-terminated UTF-8. A negative number is no value.
    struct tag_LOGITEM
    {
        uint32_t time = 0; // packed time (RADEVI), UTC
        int32_t logClass = -1;
        int32_t module = -1;
        int32_t operation = -1;
        // The terminating NUL takes one byte, leaving 63 for text: 31 two-byte characters fit (62
        // bytes), a 32nd does not.
        char user[64] = {};
        int32_t devType = -1;
        char devName[256] = {};
        char groupName[256] = {};
        int32_t chnType = -1;
        char chnName[256] = {};
        char objName[256] = {};
        int32_t objType = -1;
        int32_t detail = -1;
    };
#pragma pack(pop)
    // Eight 4-byte numbers (32), the user field (64) and four 256-byte texts (1024) add up to
    // 1120; adding or resizing a field stops the build here.
    static_assert(sizeof(tag_LOGITEM) == 1120, "log block layout");

    static IVMSDataLOG* CreateObject()
    {
        return new IVMSDataLOG();
    }

    // Gives direct write access, so a caller filling a text field this way must cut and terminate
    // it itself.
    tag_LOGITEM& GetValue()
    {
        return m_item;
    }
    const tag_LOGITEM& GetValue() const
    {
        return m_item;
    }
    void SetClass(int32_t logClass)
    {
        m_item.logClass = logClass;
    }
    void SetModule(int32_t module)
    {
        m_item.module = module;
    }
    void SetOperation(int32_t operation)
    {
        m_item.operation = operation;
    }
    // Texts are cut at a character boundary to fit their field.
    void SetUser(const QString& text);
    void SetDevName(const QString& text);
    void SetGroupName(const QString& text);
    void SetChnName(const QString& text);
    void SetObjName(const QString& text);
    QString GetUser() const;
    QString GetDevName() const;
    QString GetGroupName() const;
    QString GetChnName() const;
    QString GetObjName() const;

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSDataLOG() : IVMSData(VMS_OBJ_LOG) {}
    ~IVMSDataLOG() override = default;

private:
    tag_LOGITEM m_item;
};
