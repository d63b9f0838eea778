#include "cell/live/workers/AlarmOutThread.h"

#include "cell/live/workers/DeviceWorkerReports.h"
#include "cell/media/DeviceControlWrappers.h"

AlarmOutThread::AlarmOutThread(DeviceWorkerReports* reports, ZODUD::VideoGrid* grid, const QByteArray& cgiUrl,
                               int output, int mode)
    : CJXThread(nullptr, 0, 30), m_reports(reports), m_grid(grid), m_cgiUrl(cgiUrl), m_output(output),
      m_mode(mode)
{
    ThreadStart();
}

AlarmOutThread::~AlarmOutThread()
{
    ThreadStop();
}

int AlarmOutThread::OnThreadRun()
{
    switch (m_mode) {
    case AskSupport: {
        bool exists = false;
        // a failed question answers "none": the button stays away
        const int rc = HasAlarmOutput(m_cgiUrl, m_output, &exists);
        emit m_reports->SigSupportAlarmOut(m_grid, rc == 0 && exists);
        break;
    }
    case Switch:
        // a state that cannot be read is not switched: a blind switch could turn the output on
        emit m_reports->SigTipAlarmOut(SetAlarmOutput(m_cgiUrl, m_output, -1, -1) == 0);
        break;
    case ReadState: {
        int on = 0;
        GetAlarmOutputState(m_cgiUrl, m_output, &m_status, &on);
        emit m_reports->SigAlarmOutStatus(m_grid, on == 1);
        break;
    }
    default:
        break;
    }
    return 0;
}
