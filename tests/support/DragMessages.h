#pragma once

#include "JXBase/RefPtr.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include <QList>
#include <QString>

#include <cstdint>

// Drag messages as the trees hand them to the live windows.
namespace DragMessages {
// The text of a drag of ids (a source of PreviewDragDropMSg: group items, groups, views) of a group.
inline QString Text(int source, uint32_t groupId, const QList<uint32_t>& ids)
{
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    message->SetSourceType(source);
    message->SetGroupId(groupId);
    message->SetIDs(ids);
    return QString::fromUtf8(message->ToJsonString());
}

// A message a tree made, read back as a live window reads it; null when it does not read.
inline RefPtr<PreviewDragDropMSg> Parsed(JXCDragDropMessage* made)
{
    RefPtr<JXCDragDropMessage> owned(made);
    RefPtr<PreviewDragDropMSg> message(new PreviewDragDropMSg());
    if (!owned || message->LoadJsonString(owned->ToJsonString()) != 0)
        return RefPtr<PreviewDragDropMSg>();
    return message;
}
} // namespace DragMessages
