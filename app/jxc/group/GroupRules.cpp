/*
 * Holds the naming and text rules of the group pages as free functions: what they need comes as
 * arguments, and no result is kept between calls.
 */
#include "group/GroupRules.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"

#include <QRegularExpression>

namespace GroupRules {
QString NewGroupName(const QString& base, const QStringList& names)
{
    // With "Group 1" and "Group 3" taken, base "Group" gives "Group 2"; the loop ends because the
    // list is finite.
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("%1 %2").arg(base).arg(number);
        if (!names.contains(name))
            return name;
    }
}

bool IsNameUsed(const IVMSList* groups, const QString& name, uint32_t exceptId)
{
    for (int i = 0; groups && i < groups->GetCount(); ++i) {
        const auto* group = dynamic_cast<const IVMSDataGRP*>(groups->At(i));
        // The group being renamed is left out, so keeping its own name is no clash.
        if (group && group->GetID() != exceptId && group->GetName() == name)
            return true;
    }
    return false;
}

IVMSDataGRP* FindGroupByName(const IVMSList* groups, const QString& name)
{
    for (int i = 0; groups && i < groups->GetCount(); ++i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i));
        // Names compare byte for byte, as stored.
        if (group && group->GetName().toUtf8() == name.toUtf8())
            return group;
    }
    return nullptr;
}

RenameCheck CheckRename(const QString& name, const IVMSList* groups, uint32_t selfId)
{
    // The cheap tests come first; 32 UTF-16 units still pass, 33 are too long.
    if (name.isEmpty())
        return kRenameEmpty;
    if (name.size() > kGroupNameMax)
        return kRenameTooLong;
    return IsNameUsed(groups, name, selfId) ? kRenameTaken : kRenameOk;
}

QString ItemFilterPattern(const QString& text)
{
    static const QRegularExpression kSpaces(QStringLiteral("[\\s\\t]+"));
    QString pattern;
    // "cam door" becomes ".*cam.*|.*door.*", so one matching word is enough.
    for (const QString& word : text.trimmed().split(kSpaces, Qt::SkipEmptyParts)) {
        if (!pattern.isEmpty())
            pattern += QLatin1Char('|');
        pattern += QStringLiteral(".*") + word + QStringLiteral(".*");
    }
    return pattern;
}

QString ItemDisplayName(const QString& name, int chnIndex, const QString& zeroText)
{
    if (chnIndex != 0)
        return name;
    QString shown = name;
    return shown.replace(QStringLiteral("zero channel"), zeroText, Qt::CaseSensitive);
}

QString RefreshedItemName(const QString& inputName, const QString& deviceName)
{
    QString name = inputName + QLatin1Char('_');
    // The underscore stays even without a device name: "Door" gives "Door_".
    if (!deviceName.isEmpty())
        name += deviceName;
    return name;
}

QString FailureText(const QString& subject, const QString& what, const QString& why, const QString& codeLabel,
                    int code)
{
    // The four texts fill %1 to %4 in one pass, which leaves %5 for the code.
    return QStringLiteral("%1 %2 %3 %4=%5").arg(subject, what, why, codeLabel).arg(code);
}
} // namespace GroupRules
