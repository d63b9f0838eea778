/*
 * Keeps the event rules of a device in a map that owns one reference to each rule. The key is
 * built from event code and channel, so there is at most one rule for each such pair and a later
 * one replaces the earlier. SetRule takes the reference, ClearRules gives all of them back, and
 * Exchange uses both when it rebuilds the map from JSON.
 */
#include "Dovrel/IVMSEventDEV.h"

#include "Dovrel/VMSJsonIO.h"

#include <QJsonArray>

bool IVMSEventCFG::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("event"), m_event)
        .Field(QStringLiteral("chan"), m_chan)
        .Field(QStringLiteral("priority"), m_priority)
        .Object(QStringLiteral("act"), m_act);
    // No preview and a preview of no channels are not the same.
    if (save) {
        node.insert(QStringLiteral("preview"), m_preview.isNull() ? QJsonValue() : QJsonValue(m_preview));
    } else {
        const QJsonValue preview = node.value(QStringLiteral("preview"));
        // Anything but a string, including a missing key, loads as a null string, which is also
        // what a saved null turns back into.
        if (preview.isString())
            m_preview = preview.toString().isEmpty() ? QString::fromLatin1("") : preview.toString();
        else
            m_preview = QString();
    }
    // A rule is taken unless it says otherwise.
    if (save)
        node.insert(QStringLiteral("enabled"), m_enabled);
    else
        m_enabled = node.value(QStringLiteral("enabled")).toBool(true);
    return io.Ok();
}

void IVMSEventDEV::SetRule(IVMSEventCFG* rule)
{
    if (!rule)
        return;
    // The new reference is taken before the old one is released. If the same rule is set again, it
    // could otherwise be destroyed in between.
    rule->AddRef();
    // Taking the slot by reference lets it be read and overwritten with one lookup; a newly
    // created slot holds null, so nothing is released for it.
    IVMSEventCFG*& place = m_rules[rule->GetKey()];
    if (place)
        place->Release();
    place = rule;
}

IVMSEventCFG* IVMSEventDEV::FindRule(uint32_t code, uint16_t chan) const
{
    const auto it = m_rules.find(IVMSEventCFG::MakeKey(code, chan));
    // The pointer is borrowed and stays valid only while the rule remains in the map or the caller
    // adds a reference.
    return it == m_rules.end() ? nullptr : it->second;
}

void IVMSEventDEV::ClearRules()
{
    for (auto& entry : m_rules)
        entry.second->Release();
    m_rules.clear();
}

bool IVMSEventDEV::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    if (save) {
        QJsonArray rules;
        for (auto& entry : m_rules) {
            QJsonObject child;
            entry.second->Exchange(child, true);
            rules.append(child);
        }
        node.insert(QStringLiteral("rules"), rules);
        return true;
    }
    const QJsonValue raw = node.value(QStringLiteral("rules"));
    // The type is checked before ClearRules, so a value that is not a list leaves the present
    // rules in place.
    if (!raw.isUndefined() && !raw.isNull() && !raw.isArray())
        return false;
    ClearRules();
    for (const QJsonValue& entry : raw.toArray()) {
        if (!entry.isObject())
            return false;
        QJsonObject child = entry.toObject();
        IVMSEventCFG* rule = IVMSEventCFG::CreateObject();
        const bool ok = rule->Exchange(child, false);
        if (ok)
            SetRule(rule);
        // SetRule holds its own reference, so the one from CreateObject is dropped here. For a
        // rule that failed to load this is the last one.
        rule->Release();
        if (!ok)
            return false;
    }
    return true;
}
