#pragma once

#include "Plimsa/FramelessForm.h"

class PopupConfig;
class QCheckBox;
class QLabel;
class QToolButton;

// The single alarm pop-up window. Until the events area is built it shows its title, a note and the
// pop-up settings as it reads them, with its lock check box and the settings button that slides the
// pop-up settings page in.
class AlarmPopup : public ZODUD::FramelessForm
{
    Q_OBJECT
public:
    // Creates the window the first time; later calls do nothing.
    static void Create(QWidget* parent = nullptr);
    // The window, or null before Create.
    static AlarmPopup* Instance();

    PopupConfig* GetConfigPage() const { return m_config; }
    // The pop-up settings as the window reads them (one line per setting).
    QString ShownSettings() const;

public slots:
    void OnConfigPage();
    void OnLayoutLock(int lockState);
    void UpdateDisplay();
    void OnStreamSwitch(int nStream);

private:
    explicit AlarmPopup(QWidget* parent);

    PopupConfig* m_config = nullptr;
    QCheckBox* m_lockLayout = nullptr;
    QToolButton* m_settingsButton = nullptr;
    QLabel* m_settingsView = nullptr;
    int m_stream = 0;
};
