#pragma once

#include "base/JXCDispatcher.h"

#include <QWidget>

class AutoCheckBox;
class AutoPushButton;
class DeviceTreeView;
class IJXCallback;
struct JXCServer;
class IVMSEventCFG;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// The form in which the operator sets what a rule triggers: urgency, alarm sound (with a test play), alert
// e-mail, e-map, and up to four channels for the alarm preview.
class PageEventLinkage : public QWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kMaxPreviewChannels = 4;

    explicit PageEventLinkage(QWidget* parent = nullptr);
    ~PageEventLinkage() override;

    // The form reads the data model when it is loaded; data events change nothing here.
    int OnDataSyncEvent(VMSAppEvent*) override { return 0; }
    int OnDataChangeEvent(VMSAppEvent* event) override { return event ? 0 : -1; }

    void SetServer(JXCServer* server) { m_server = server; }
    JXCServer* GetServer() const;

    // -1 for a null rule; else shows the rule (multi: several rules are edited at once).
    int SetConfig(IVMSEventCFG* rule, bool multi);
    // -1 for a null rule; else writes the form into the rule.
    int ApplyTo(IVMSEventCFG* rule);

    // Preview channels of the tree's checked channels ("device_channel" joined by ","); false with more
    // than four.
    bool CollectPreviewChannels(QString& out) const;
    // The "device_channel" pairs of a stored preview text; malformed parts are skipped.
    static QList<QPair<int, int>> ParsePreview(const QString& text);

    QComboBox* PriorityBox() const { return m_CombPri; }
    AutoCheckBox* ActAllBox() const { return m_ActAll; }
    AutoCheckBox* SoundBox() const { return m_Sound; }
    AutoCheckBox* EmailBox() const { return m_Email; }
    AutoCheckBox* EmapBox() const { return m_Emap; }
    QComboBox* SoundList() const { return m_cbxsound; }
    DeviceTreeView* PreviewTree() const { return m_DevTreeView; }
    AutoPushButton* SaveButton() const { return m_BtnSave; }
    AutoPushButton* CancelButton() const { return m_BtnCancel; }
    QString EventLabel() const;

signals:
    void OnSigEventActConfigChanged();
    void SignalCancel();

public slots:
    void OnSave();
    void OnActAll();
    void OnSoundChecked();
    void OnEmailChecked();
    void OnEmapChecked();
    void OnTestSound();
    void OnConfigSound();

private:
    void BuildForm();
    void FillSoundList();
    void FillTaskList();
    // Selects the held rule's cruise task in the task box ("N/A" first, then the task's entry if listed).
    void SelectTask();
    void LoadFromConfig();
    void LoadDeviceTree();
    void UpdateActAll();
    void SelectSound();
    void OnConfigChanged(uint32_t flags);

    IJXCallback* m_listener = nullptr;
    IVMSEventCFG* m_rule = nullptr;
    bool m_multi = false;
    JXCServer* m_server = nullptr;

    QLabel* m_lblevent = nullptr;
    QComboBox* m_CombPri = nullptr;
    AutoCheckBox* m_ActAll = nullptr;
    AutoCheckBox* m_Sound = nullptr;
    QComboBox* m_cbxsound = nullptr;
    QPushButton* m_btnselect = nullptr;
    QPushButton* m_btnplay = nullptr;
    AutoCheckBox* m_Email = nullptr;
    AutoCheckBox* m_Emap = nullptr;
    QWidget* m_taskPanel = nullptr;
    QComboBox* m_CombTask = nullptr;
    DeviceTreeView* m_DevTreeView = nullptr;
    AutoPushButton* m_BtnSave = nullptr;
    AutoPushButton* m_BtnCancel = nullptr;
};
