#pragma once

#include "shell/controlpanel/PanelNavButton.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace Ui {
// The control panel's form: the application groups left of a separator, the maintenance column right
// of it.
class PageControlPanel
{
public:
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QHBoxLayout* horizontalLayout_main = nullptr;
    QWidget* widget_left = nullptr;
    QVBoxLayout* verticalLayout_left = nullptr;
    QFrame* widget_separator = nullptr;
    QWidget* widget_right = nullptr;
    QVBoxLayout* verticalLayout_right = nullptr;

    QWidget* widget_preview = nullptr;
    QLabel* label_preview = nullptr;
    QFrame* line_1 = nullptr;
    QHBoxLayout* horizontalLayout_preview = nullptr;
    PanelNavButton* pageAddViewButtion = nullptr;
    PanelNavButton* alarmPopupButton = nullptr;

    QWidget* widget_generalapp = nullptr;
    QLabel* label_generalapp = nullptr;
    QFrame* line_2 = nullptr;
    PanelNavButton* pagePlaybackButton = nullptr;
    PanelNavButton* pageEMMapButton = nullptr;
    PanelNavButton* pageEventCenterButton = nullptr;
    PanelNavButton* pageMonitorProject = nullptr;
    PanelNavButton* pageBroadcastButton = nullptr;
    PanelNavButton* pageVideoWallButton = nullptr;

    QWidget* widget_smartapp = nullptr;
    QLabel* label_smartapp = nullptr;
    QFrame* line_3 = nullptr;
    PanelNavButton* pageFaceSmartButton = nullptr;
    PanelNavButton* pageSmartHumanShape = nullptr;
    PanelNavButton* pageSmartLPR = nullptr;
    PanelNavButton* pageFaceSearchButton = nullptr;
    PanelNavButton* pagePeopleCounting = nullptr;

    QLabel* label_maintain = nullptr;
    PanelNavButton* pageDevicemanageButton = nullptr;
    PanelNavButton* pageUsermanageButton = nullptr;
    PanelNavButton* pageConfigurationButton = nullptr;
    PanelNavButton* pageAlarmmanagerButton = nullptr;
    PanelNavButton* pageRecordbackupconfigButton = nullptr;
    PanelNavButton* pageAlarmlogseachButton = nullptr;
};
} // namespace Ui
