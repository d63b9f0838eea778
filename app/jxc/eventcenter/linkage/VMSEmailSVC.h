#pragma once

#include "eventcenter/linkage/VMSLinkAgeSVCImpl.h"

#include <QString>

#include <functional>

// Queues the events to mail; its worker writes one mail a pass, at least a second apart, with the
// channel's snapshot when the event's rule asks for one, and hands it to the linkage manager.
class VMSEmailSVC : public VMSLinkAgeSVCImpl
{
    Q_OBJECT
public:
    static constexpr int kMailSpacingMs = 1000;
    // Flags bit 1: mail the event even when it is the end of an alarm (the operator's requests).
    static constexpr int kFlagEndToo = 0x02;
    // A JPEG file of the event's channel, empty when none could be taken. Runs on the worker.
    using SnapshotTaker = std::function<QString(const IVMSEvent* event)>;

    explicit VMSEmailSVC(SnapshotTaker snapshot = nullptr, int spacingMs = kMailSpacingMs);
    ~VMSEmailSVC() override;

    int OnLinkageEvent(IVMSEvent* event, int flags, bool urgent) override;
    int GetKind() override { return LINKAGE_SVC_EMAIL; }
    int OnWork() override;

    static QString ComposeMailText(const IVMSEvent* event);

private:
    SnapshotTaker m_snapshot;
    int m_spacingMs;
};
