#pragma once

#include "Dovrel/IVMSDataNamed.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>
#include <vector>

// A map picture with its groups.
class IVMSDataEMAP : public IVMSDataNamed
{
public:
    static IVMSDataEMAP* CreateObject() { return new IVMSDataEMAP(); }

    const QString& GetDescription() const { return m_description; }
    void SetDescription(const QString& text) { m_description = text; }
    int GetWidth() const { return m_width; }
    void SetWidth(int pixels) { m_width = pixels; }
    int GetHeight() const { return m_height; }
    void SetHeight(int pixels) { m_height = pixels; }
    const std::vector<uint32_t>& GetGrpids() const { return m_groupIds; }
    void InsertGrpids(uint32_t groupId);
    // Base64 of the JPEG picture.
    const QString& Data() const { return m_data; }
    void SetData(const QString& base64) { m_data = base64; }
    // File name of the picture in the client's map folder (the client's own generated name).
    const QString& GetPicture() const { return m_picture; }
    void SetPicture(const QString& fileName) { m_picture = fileName; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSDataEMAP() : IVMSDataNamed(VMS_OBJ_EMAP) {}
    ~IVMSDataEMAP() override = default;

private:
    QString m_description;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_groupIds;
    QString m_data;
    QString m_picture;
};
