#pragma once

#include "eventcenter/preview/AlarmPreviewPanel.h"
#include "eventcenter/preview/AlarmPreviewPlan.h"

#include "Plimsa/FrameLessDialog.h"

#include <vector>

struct JXCServer;

// The small always-on-top window in the screen's lower right corner that plays, live, the channels an
// event rule names for its alarm preview (up to four). The real-time event page shows it and hands it
// each new alarm's list; closing it stops every window and hides it.
class AlarmPreview : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // On the application's data server.
    explicit AlarmPreview(QWidget* parent = nullptr);
    // On the given data server (null: the application's).
    explicit AlarmPreview(JXCServer* server, QWidget* parent = nullptr);
    ~AlarmPreview() override;

    // Titles the window and plays the list's channels; the caller shows the window.
    void Preview(const QString& list, const QString& title);
    // Forgets the shown channels and closes every window.
    void StopAll();

    AlarmPreviewPanel* GetPanel() const { return m_panel; }
    const std::vector<AlarmPreviewPlan::Channel>& Shown() const { return m_shown; }

public slots:
    void OnClose() override;

private:
    JXCServer* m_server = nullptr;
    AlarmPreviewPanel* m_panel = nullptr;
    std::vector<AlarmPreviewPlan::Channel> m_shown;
};
