#pragma once

#include "eventcenter/linkage/VMSLinkAgeSVCImpl.h"

#include <QString>

// Queues the events to mail; its worker writes one mail a pass, at least a second apart, and hands it to
// the linkage manager.
class VMSEmailSVC : public VMSLinkAgeSVCImpl
{
    Q_OBJECT
public:
    static constexpr int kMailSpacingMs = 1000;
    // Flags bit 1: mail the event even when it is the end of an alarm (the operator's requests).
    static constexpr int kFlagEndToo = 0x02;

    explicit VMSEmailSVC(int spacingMs = kMailSpacingMs);
    ~VMSEmailSVC() override;

    int OnLinkageEvent(IVMSEvent* event, int flags, bool urgent) override;
    int GetKind() override { return LINKAGE_SVC_EMAIL; }
    int OnWork() override;

    static QString ComposeMailText(const IVMSEvent* event);

private:
    int m_spacingMs;
};
