/*
 * Declares the form object that holds pointers to the control panel's widgets and layouts, so that
 * the page can reach them after setupUi has built them. All pointers are null until setupUi runs,
 * and retranslateUi relies on them being set. The object owns none of the widgets: they belong to
 * the form widget's tree, so the pointers must not be used once that form is destroyed.
 */
#pragma once

#include "Plimsa/NavigationButton.h"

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
    // Fills in every pointer below and ends by calling retranslateUi, so a first separate call is
    // not needed.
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
    // The only button row kept as a member; its last item is a stretch, so further buttons belong
    // before it.
    QHBoxLayout* horizontalLayout_preview = nullptr;
    NavigationButton* pageAddViewButtion = nullptr;
    NavigationButton* alarmPopupButton = nullptr;

    QWidget* widget_generalapp = nullptr;
    QLabel* label_generalapp = nullptr;
    QFrame* line_2 = nullptr;
    NavigationButton* pagePlaybackButton = nullptr;
    NavigationButton* pageEMMapButton = nullptr;
    NavigationButton* pageEventCenterButton = nullptr;
    NavigationButton* pageMonitorProject = nullptr;
    NavigationButton* pageBroadcastButton = nullptr;
    NavigationButton* pageVideoWallButton = nullptr;

    QWidget* widget_smartapp = nullptr;
    QLabel* label_smartapp = nullptr;
    QFrame* line_3 = nullptr;
    NavigationButton* pageFaceSmartButton = nullptr;
    NavigationButton* pageSmartHumanShape = nullptr;
    NavigationButton* pageSmartLPR = nullptr;
    NavigationButton* pageFaceSearchButton = nullptr;
    NavigationButton* pagePeopleCounting = nullptr;

    QLabel* label_maintain = nullptr;
    // The maintenance buttons are NavigationButtonHs.
    NavigationButton* pageDevicemanageButton = nullptr;
    NavigationButton* pageUsermanageButton = nullptr;
    NavigationButton* pageConfigurationButton = nullptr;
    NavigationButton* pageAlarmmanagerButton = nullptr;
    NavigationButton* pageRecordbackupconfigButton = nullptr;
    NavigationButton* pageAlarmlogseachButton = nullptr;
};
} // namespace Ui
