/*
 * Manages what a user may do: general rights, rights per device and rights per item in a group.
 * Each kind is a list without duplicates, switched on and off through Toggle, and the last two are
 * maps keyed by the right. The setters ignore a right outside the known range, and the readers
 * treat an absent map entry as no permission. Exchange flattens the group items into plain numbers
 * for JSON and rebuilds them on load.
 */
#include "Dovrel/IVMSDataUSR.h"

#include "Dovrel/VMSJsonIO.h"

#include <algorithm>

namespace {
bool ValidRight(int right)
{
    return right >= 0 && right < UA_Count;
}

// Switching on a value that is present, or off one that is absent, changes nothing, so repeated
// calls cannot create duplicates.
template <class T> void Toggle(std::vector<T>& list, const T& value, bool on)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (on && it == list.end())
        list.push_back(value);
    else if (!on && it != list.end())
        list.erase(it);
}
} // namespace

void IVMSDataUSR::SetAuthority(int right, bool on)
{
    if (ValidRight(right))
        Toggle(m_rights, static_cast<UserAuthority>(right), on);
}

bool IVMSDataUSR::HaveAuthority(int right) const
{
    return std::find(m_rights.begin(), m_rights.end(), right) != m_rights.end();
}

void IVMSDataUSR::GetDevAuthority(int right, std::vector<uint32_t>& devices) const
{
    const auto it = m_devRights.find(right);
    // The output is replaced, not extended, and ends up empty when nobody was granted this right
    // for a device.
    devices = it == m_devRights.end() ? std::vector<uint32_t>() : it->second;
}

void IVMSDataUSR::SetDevAuthority(int right, uint32_t deviceId, bool on)
{
    if (!ValidRight(right))
        return;
    // Indexing creates the map entry if it is missing, even when a right is being switched off.
    Toggle(m_devRights[right], deviceId, on);
    // An entry without devices is removed again, so the map does not collect empty lists that
    // would then be saved.
    if (m_devRights[right].empty())
        m_devRights.erase(right);
}

bool IVMSDataUSR::HaveDevAuthority(int right, uint32_t deviceId) const
{
    const auto it = m_devRights.find(right);
    return it != m_devRights.end() &&
           std::find(it->second.begin(), it->second.end(), deviceId) != it->second.end();
}

void IVMSDataUSR::GetGroupAuthority(int right, std::vector<GroupItemId>& items) const
{
    const auto it = m_groupRights.find(right);
    items = it == m_groupRights.end() ? std::vector<GroupItemId>() : it->second;
}

void IVMSDataUSR::SetGroupAuthority(int right, const GroupItemId& item, bool on)
{
    if (!ValidRight(right))
        return;
    Toggle(m_groupRights[right], item, on);
    // Same cleanup as for devices: no list is kept for a right once its last item is gone.
    if (m_groupRights[right].empty())
        m_groupRights.erase(right);
}

bool IVMSDataUSR::HaveGroupAuthority(int right, const GroupItemId& item) const
{
    const auto it = m_groupRights.find(right);
    return it != m_groupRights.end() &&
           std::find(it->second.begin(), it->second.end(), item) != it->second.end();
}

// Replaces all three kinds of rights and leaves the name, type and password alone. Null and the
// object itself are ignored.
void IVMSDataUSR::CopyAuthority(const IVMSDataUSR* other)
{
    if (!other || other == this)
        return;
    m_rights = other->m_rights;
    m_devRights = other->m_devRights;
    m_groupRights = other->m_groupRights;
}

bool IVMSDataUSR::Copy(const IVMSData* source, int mode)
{
    if (!IVMSData::Copy(source, mode))
        return false;
    // The new password is not among the fields Exchange handles, so it is carried over here. The
    // source must be a user record for this cast.
    m_newPwd = static_cast<const IVMSDataUSR*>(source)->m_newPwd;
    return true;
}

void IVMSDataUSR::Clear()
{
    IVMSData::Clear();
    m_newPwd.clear();
}

bool IVMSDataUSR::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    std::vector<int> rights(m_rights.begin(), m_rights.end());
    // Group rights as flat triples per right: group id, item id, kind.
    std::map<int, std::vector<uint32_t>> groupRights;
    for (const auto& [right, items] : m_groupRights) {
        for (const GroupItemId& item : items) {
            // Two items {5, 9, 1} and {5, 10, 1} under one right become the six numbers 5, 9, 1,
            // 5, 10, 1. A negative kind is stored as its unsigned form, so -1 travels as
            // 4294967295 and is cast back on load.
            groupRights[right].insert(groupRights[right].end(),
                                      {item.groupId, item.itemId, static_cast<uint32_t>(item.kind)});
        }
    }
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("name"), m_name)
        .Field(QStringLiteral("usertype"), m_type)
        .Field(QStringLiteral("rights"), rights)
        .Field(QStringLiteral("dev_rights"), m_devRights)
        .Field(QStringLiteral("group_rights"), groupRights);
    if (save || !io.Ok())
        return io.Ok();

    // Every number is checked before m_rights is touched, because the cast below would accept any
    // integer as a right.
    if (!std::all_of(rights.begin(), rights.end(), ValidRight))
        return false;
    m_rights.clear();
    for (int right : rights)
        m_rights.push_back(static_cast<UserAuthority>(right));
    m_groupRights.clear();
    for (const auto& [right, flat] : groupRights) {
        if (flat.size() % 3 != 0)
            return false;
        // An empty list does not enter this loop, so it creates no entry for its right, in line
        // with SetGroupAuthority.
        for (size_t i = 0; i < flat.size(); i += 3)
            m_groupRights[right].push_back({flat[i], flat[i + 1], static_cast<int32_t>(flat[i + 2])});
    }
    return true;
}
