#pragma once

#include "JXConfig/CJXConfigBase.h"

// One coaxial command to the analogue camera behind a recorder's channel (from 0).
class CJXCoaxControl : public CJXConfigBase
{
public:
    void SetCmd(int channel, int option)
    {
        m_channel = channel;
        m_option = option;
    }
    int GetChannel() const { return m_channel; }
    int GetOption() const { return m_option; }

private:
    int m_channel = 0;
    int m_option = 0;
};
