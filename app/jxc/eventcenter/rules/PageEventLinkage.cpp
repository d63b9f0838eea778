/*
 * Shows the urgency, actions and preview channels of an event rule for editing, and writes the
 * form's values onto whichever rule a caller passes in. SetConfig takes a reference to the rule
 * and loads the boxes and the device tree from it. The Apply button only checks the number of
 * preview channels and emits a signal; the values reach a rule through ApplyTo, which reads the
 * widgets and not the rule held here. A configuration listener, attached in the constructor and
 * detached in the destructor, refills the sound list after a reload.
 */
#include "eventcenter/rules/PageEventLinkage.h"

#include "base/AppRequests.h"
#include "base/DataServer.h"
#include "eventcenter/model/EventTables.h"
#include "settings/config/SysConfigPage.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataCruiseTask.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/SoundPlayer.h"
#include "Plimsa/autoFitCheckBox.h"
#include "Plimsa/autoFitPushButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItem>
#include <QVBoxLayout>

namespace {
constexpr int kCloudLoginByAccount = 4;
constexpr int kAlarmSoundRow = 4;
constexpr int kSettingsPage = 5;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Callback for the device tree, which hands back the pointer given to setServer. That pointer must
// have been passed as a PageEventLinkage*, because the class has more than one base and a cast
// from void* does not adjust the address.
JXCServer* FormServer(void* form)
{
    return static_cast<PageEventLinkage*>(form)->GetServer();
}

// The parent owns the box, so callers never delete it. The text is translated once, at
// construction.
AutoCheckBox* NewBox(const char* name, const char* key, QWidget* parent)
{
    auto* box = new AutoCheckBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setText(Tr(key));
    return box;
}

// Recorders pass on their type alone; another device passes only with a cloud value other than 0
// and a login type other than kCloudLoginByAccount. Either kind is then dropped if its protocol is
// onvif or rtsp in any letter case. The device must not be null.
bool EligibleForPreview(const IVMSDataDEV* device)
{
    const bool kind = IVMSDataDEV::IsXVR(device->GetType()) ||
                      (device->GetCloud() != 0 && device->GetCloudLoginType() != kCloudLoginByAccount);
    const QString protocol = device->GetProtocal().toLower();
    return kind && protocol != QLatin1String("onvif") && protocol != QLatin1String("rtsp");
}
} // namespace

PageEventLinkage::PageEventLinkage(QWidget* parent)
    : QWidget(parent), JXCDispatcher(QStringLiteral("PageEventLinkage"), {3, 1})
{
    setObjectName(QStringLiteral("PageEventLinkage"));
    BuildForm();
    FillSoundList();
    // The callback only queues the work, so OnConfigChanged runs later from the form's own event
    // loop. Because the form is the context object, Qt drops a queued call whose form has been
    // destroyed in the meantime.
    m_listener = IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) {
        QMetaObject::invokeMethod(
            this, [this, code] { OnConfigChanged(code); }, Qt::QueuedConnection);
        return 0L;
    });
    if (JXCConfiguration* config = JXCConfiguration::GetJXCConfig())
        config->Attach(m_listener);
}

JXCServer* PageEventLinkage::GetServer() const
{
    return DataServer(m_server);
}

PageEventLinkage::~PageEventLinkage()
{
    // The listener's lambda captures this form, so it is detached before the form gives up its own
    // reference.
    if (JXCConfiguration* config = JXCConfiguration::GetJXCConfig())
        config->Detach(m_listener);
    m_listener->Release();
    if (m_rule)
        m_rule->Release();
}

void PageEventLinkage::BuildForm()
{
    resize(387, 693);
    auto* root = new QVBoxLayout(this);
    auto* eventRow = new QHBoxLayout;
    auto* label = new QLabel(Tr("K6234_EventType"), this);
    label->setObjectName(QStringLiteral("label"));
    m_lblevent = new QLabel(this);
    m_lblevent->setObjectName(QStringLiteral("lblevent"));
    eventRow->addWidget(label);
    eventRow->addWidget(m_lblevent, 1);
    root->addLayout(eventRow);
    auto* urgency = new QLabel(Tr("K5005_EventUrgentType"), this);
    urgency->setObjectName(QStringLiteral("label_9"));
    root->addWidget(urgency);
    m_CombPri = new QComboBox(this);
    m_CombPri->setObjectName(QStringLiteral("m_CombPri"));
    // Each item's data is the priority value and also equals its row. LoadFromConfig selects by
    // row and ApplyTo reads the data, so the two must stay equal if items are added or reordered.
    m_CombPri->addItem(Tr("K5006_Urgent"), 0);
    m_CombPri->addItem(Tr("K5007_Important"), 1);
    m_CombPri->addItem(Tr("K5008_Normal"), 2);
    auto* priorityRow = new QHBoxLayout;
    priorityRow->addWidget(m_CombPri);
    priorityRow->addStretch(1);
    root->addLayout(priorityRow);
    m_ActAll = NewBox("m_ActAll", "K6326_Action", this);
    // The third state stands for some but not all actions being on; UpdateActAll sets it.
    m_ActAll->setTristate(true);
    root->addWidget(m_ActAll);
    // the actions group: the boxes of what the rule triggers
    auto* actions = new QWidget(this);
    actions->setObjectName(QStringLiteral("groupActions"));
    auto* group = new QVBoxLayout(actions);
    group->setContentsMargins(0, 0, 0, 0);
    root->addWidget(actions);
    m_Sound = NewBox("m_Sound", "K2200_AlarmSound", actions);
    group->addWidget(m_Sound);
    auto* soundRow = new QHBoxLayout;
    m_cbxsound = new QComboBox(actions);
    m_cbxsound->setObjectName(QStringLiteral("cbxsound"));
    m_btnselect = new QPushButton(actions);
    m_btnselect->setObjectName(QStringLiteral("btnselect"));
    m_btnselect->setProperty("uitype", QStringLiteral("PathButton"));
    m_btnselect->setMaximumWidth(30);
    m_btnselect->setStyleSheet(
        QStringLiteral("margin-left:-2px;height:30px;border:none;background:transparent;"));
    m_btnselect->setToolTip(Tr("K2200_AlarmSound"));
    m_btnplay = new QPushButton(actions);
    m_btnplay->setObjectName(QStringLiteral("btnplay"));
    m_btnplay->setMaximumSize(30, 30);
    m_btnplay->setStyleSheet(
        QStringLiteral("margin-left:-2px;height:22px;width:24px;border:none;background:transparent;"));
    m_btnplay->setIcon(QIcon(QStringLiteral(":res/default/image/common/audio.png")));
    // The two sound buttons share a small panel beside the list.
    auto* soundButtons = new QWidget(actions);
    soundButtons->setMaximumWidth(60);
    auto* soundButtonsLayout = new QHBoxLayout(soundButtons);
    soundButtonsLayout->setContentsMargins(0, 0, 0, 0);
    soundButtonsLayout->addWidget(m_btnselect);
    soundButtonsLayout->addWidget(m_btnplay);
    soundRow->addWidget(m_cbxsound, 1);
    soundRow->addWidget(soundButtons);
    group->addLayout(soundRow);
    m_Email = NewBox("m_Email", "K5013_SendEMail", actions);
    group->addWidget(m_Email);
    m_Emap = NewBox("m_Emap", "K0030_EMap", actions);
    group->addWidget(m_Emap);
    // The cruise task stays in the rule but is neither shown nor changed here.
    auto* taskLabel = new QLabel(Tr("K5021_ActionTask"), this);
    taskLabel->setObjectName(QStringLiteral("label_8"));
    taskLabel->setEnabled(false);
    taskLabel->hide();
    root->addWidget(taskLabel);
    m_taskPanel = new QWidget(this);
    m_taskPanel->setObjectName(QStringLiteral("widget_2"));
    auto* taskLayout = new QHBoxLayout(m_taskPanel);
    m_CombTask = new QComboBox(m_taskPanel);
    m_CombTask->setObjectName(QStringLiteral("m_CombTask"));
    m_CombTask->setEnabled(false);
    taskLayout->addWidget(m_CombTask);
    root->addWidget(m_taskPanel);
    m_taskPanel->hide();
    m_DevTreeView = new DeviceTreeView(this);
    m_DevTreeView->setObjectName(QStringLiteral("DevTreeView"));
    m_DevTreeView->setMinimumHeight(300);
    root->addWidget(m_DevTreeView, 1);
    root->addStretch(0);
    auto* bottomRow = new QWidget(this);
    bottomRow->setStyleSheet(QStringLiteral(".QWidget{background:transparent;}"));
    auto* bottom = new QHBoxLayout(bottomRow);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    m_BtnSave = new AutoPushButton(this);
    m_BtnSave->setObjectName(QStringLiteral("m_BtnSave"));
    m_BtnSave->setText(Tr("K6453_Apply"));
    m_BtnSave->setDefault(true);
    m_BtnCancel = new AutoPushButton(this);
    m_BtnCancel->setObjectName(QStringLiteral("m_BtnCancel"));
    m_BtnCancel->setText(Tr("K0010_Cancel"));
    bottom->addWidget(m_BtnSave);
    bottom->addWidget(m_BtnCancel);
    root->addWidget(bottomRow);

    connect(m_BtnSave, &QPushButton::clicked, this, &PageEventLinkage::OnSave);
    connect(m_BtnCancel, &QPushButton::clicked, this, &PageEventLinkage::SignalCancel);
    // These boxes are connected through clicked, which setChecked and setCheckState do not emit.
    // Loading a rule or ticking boxes from code therefore triggers no slot, and such code calls
    // OnSoundChecked itself.
    connect(m_ActAll, &QCheckBox::clicked, this, &PageEventLinkage::OnActAll);
    connect(m_Sound, &QCheckBox::clicked, this, &PageEventLinkage::OnSoundChecked);
    connect(m_Email, &QCheckBox::clicked, this, &PageEventLinkage::OnEmailChecked);
    connect(m_Emap, &QCheckBox::clicked, this, &PageEventLinkage::OnEmapChecked);
    connect(m_btnplay, &QPushButton::clicked, this, &PageEventLinkage::OnTestSound);
    connect(m_btnselect, &QPushButton::clicked, this, &PageEventLinkage::OnConfigSound);
    // Sets the starting state: the sound box is unchecked, so the list and its two buttons begin
    // disabled. It touches all of those widgets, so it has to come after they are created.
    OnSoundChecked();
}

// Each entry carries the alarm's number as its data. Selecting, playing and saving go by that
// number and not by the row, so the order of the configured alarms does not matter. Without a
// configuration the list stays empty.
void PageEventLinkage::FillSoundList()
{
    m_cbxsound->clear();
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    if (!config)
        return;
    for (const auto& alarm : config->GetAlarmOption().alarms)
        m_cbxsound->addItem(AlarmSoundDisplayName(QString::fromUtf8(alarm.name)), alarm.number);
}

// Row 0 is the "N/A" entry with id 0, and it is the only one when there is no server. The box is
// hidden, yet ApplyTo reads its current data, so the rule's task has to be selected again after
// each refill.
void PageEventLinkage::FillTaskList()
{
    m_CombTask->clear();
    m_CombTask->addItem(Tr("N/A"), 0u);
    if (JXCServer* server = GetServer()) {
        RefPtr<IVMSList> tasks(IVMSList::CreateObject());
        JXCGetCruiseTaskList(server, tasks.get());
        for (int i = 0; i < tasks->GetCount(); ++i) {
            if (const auto* task = dynamic_cast<const IVMSDataCruiseTask*>(tasks->At(i)))
                m_CombTask->addItem(task->GetName(), task->GetID());
        }
    }
    SelectTask();
}

void PageEventLinkage::SelectTask()
{
    m_CombTask->setCurrentIndex(0);
    if (m_rule) {
        const int found = m_CombTask->findData(m_rule->GetACTTask());
        if (found >= 0)
            m_CombTask->setCurrentIndex(found);
    }
}

// Makes the rule the one being shown and keeps a reference until the next call or the destructor.
// A null rule returns -1 and leaves the present one in place. The multi flag changes only the
// event label.
int PageEventLinkage::SetConfig(IVMSEventCFG* rule, bool multi)
{
    if (!rule)
        return -1;
    // The new reference is taken before the old one is released, so passing the rule already held
    // cannot drop its last reference in between.
    rule->AddRef();
    if (m_rule)
        m_rule->Release();
    // Must be set before the two loads below, since both read the rule from this member.
    m_rule = rule;
    m_multi = multi;
    LoadFromConfig();
    LoadDeviceTree();
    return 0;
}

void PageEventLinkage::LoadFromConfig()
{
    if (!m_rule)
        return;
    // Also selects the rule's cruise task, through SelectTask.
    FillTaskList();
    const tag_EVTACT& act = m_rule->GetEventACT();
    m_Sound->setChecked(act.sound != 0);
    m_Email->setChecked(act.email);
    m_Emap->setChecked(act.emap);
    // A priority the urgency box does not list shows as normal: with nothing selected, Apply would write
    // 0, urgent.
    m_CombPri->setCurrentIndex(m_rule->GetPriority() <= 2 ? m_rule->GetPriority() : 2);
    // The setChecked calls above emit no clicked signal, so the all-actions box and the sound
    // controls are brought up to date here.
    OnSoundChecked();
    m_lblevent->setText(m_multi ? Tr("K5037_MultiEvent") : EventTypeName(m_rule->GetEvent()));
    SelectSound();
}

void PageEventLinkage::SelectSound()
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    if (!config || !m_rule)
        return;
    // The rule's sound and event code are resolved to an alarm number, which is then looked up
    // among the item data. If the list has no such number, the current selection stays.
    const int number = config->GetAlarmOption().EvaluateSound(m_rule->GetACTSound(), int(m_rule->GetEvent()));
    const int found = m_cbxsound->findData(number);
    if (found >= 0)
        m_cbxsound->setCurrentIndex(found);
}

// Reads the text CollectPreviewChannels writes, device and channel joined by an underscore and
// pairs separated by commas. "12_3,15_0" gives (12, 3) and (15, 0), while "7" and "7_a" are
// skipped without affecting their neighbours. An empty text gives an empty list.
QList<QPair<int, int>> PageEventLinkage::ParsePreview(const QString& text)
{
    QList<QPair<int, int>> channels;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pieces = part.split(QLatin1Char('_'), Qt::SkipEmptyParts);
        if (pieces.size() != 2)
            continue;
        bool deviceOk = false;
        bool channelOk = false;
        const int device = pieces.at(0).toInt(&deviceOk);
        const int channel = pieces.at(1).toInt(&channelOk);
        if (deviceOk && channelOk)
            channels.append(qMakePair(device, channel));
    }
    return channels;
}

// Rebuilds the tree from the server's eligible devices and then ticks the rule's preview channels.
// The ticks come last because the items are looked up in the tree that create has filled. A stored
// channel with no item here gets no tick, so a later ApplyTo leaves it out.
void PageEventLinkage::LoadDeviceTree()
{
    RefPtr<IVMSList> all(IVMSList::CreateObject());
    if (JXCServer* server = GetServer())
        JXCBatchGetDev(server, all.get());
    m_DevTreeView->setItemType(4);
    m_DevTreeView->setCheckable(true);
    m_DevTreeView->setDefaultCheckState(Qt::Unchecked);
    m_DevTreeView->setServer(FormServer, this);
    RefPtr<IVMSList> kept(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(all->At(i));
        if (!device || !EligibleForPreview(device))
            continue;
        RefPtr<IVMSDataDEV> copy(IVMSDataDEV::CreateObject());
        copy->Copy(device);
        kept->Add(copy.get());
    }
    m_DevTreeView->create(kept.get());
    m_DevTreeView->expandAll();
    if (!m_rule)
        return;
    for (const auto& channel : ParsePreview(m_rule->GetAlarmPreview())) {
        if (QStandardItem* item = m_DevTreeView->getItemByChn(uint32_t(channel.first), channel.second))
            m_DevTreeView->setItemCheckState(item, Qt::Checked);
    }
}

// Joins the checked channels as "device_channel" pairs, such as "12_3,15_0". Exactly
// kMaxPreviewChannels is still accepted; one more returns false with the output empty. No checked
// channel is a success with an empty text.
bool PageEventLinkage::CollectPreviewChannels(QString& out) const
{
    out.clear();
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    m_DevTreeView->getCheckedChnItems(checked.get());
    QStringList items;
    for (int i = 0; i < checked->GetCount(); ++i) {
        if (const auto* channel = dynamic_cast<const IVMSDataCHN*>(checked->At(i)))
            items << QStringLiteral("%1_%2").arg(channel->GetDeviceId()).arg(channel->GetChnIndex());
    }
    if (items.size() > kMaxPreviewChannels)
        return false;
    out = items.join(QLatin1Char(','));
    return true;
}

QString PageEventLinkage::EventLabel() const
{
    return m_lblevent->text();
}

// Changes no rule itself. It checks the channel limit before emitting, so the receiver can call
// ApplyTo knowing the channel text can be built; over the limit the user gets a notice and no
// signal goes out.
void PageEventLinkage::OnSave()
{
    QString preview;
    if (CollectPreviewChannels(preview)) {
        emit OnSigEventActConfigChanged();
        return;
    }
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K8543_AlarmMaxChannels"), 1,
                                              QStringLiteral("#"));
}

// Writes the widgets' present values onto the given rule, which need not be the one shown, so one
// form can serve several rules. The limit has to be checked first, as OnSave does: over it, the
// collected text is empty and that empty text would be stored.
int PageEventLinkage::ApplyTo(IVMSEventCFG* rule)
{
    if (!rule)
        return -1;
    // A reference, so the assignments below change the rule's actions in place and need no setter
    // afterwards.
    tag_EVTACT& act = rule->GetEventACT();
    // Zero means no sound, both here and when LoadFromConfig reads the rule back. The number is
    // stored in eight bits, so alarm numbers have to lie between 1 and 255.
    act.sound = m_Sound->isChecked() ? uint8_t(m_cbxsound->currentData().toInt()) : uint8_t(0);
    act.email = m_Email->isChecked();
    act.emap = m_Emap->isChecked();
    act.cruiseTask = m_CombTask->currentData().toUInt();
    rule->SetPriority(uint8_t(m_CombPri->currentData().toInt()));
    QString preview;
    CollectPreviewChannels(preview);
    rule->SetAlarmPreview(preview);
    return 0;
}

// Derives the all-actions box from the three others: three checked gives checked, one or two
// partly checked, none unchecked. The 3 has to follow if another action box is added.
void PageEventLinkage::UpdateActAll()
{
    const int checked = int(m_Sound->isChecked()) + int(m_Email->isChecked()) + int(m_Emap->isChecked());
    m_ActAll->setCheckState(checked == 3 ? Qt::Checked : checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
}

// On a tri-state box, a click moves from unchecked to partly checked, so any state but unchecked
// counts as on. Once all three boxes are set, UpdateActAll turns the partly checked state into
// checked. A click on the checked box goes to unchecked and clears all three.
void PageEventLinkage::OnActAll()
{
    // A click on the partly checked box comes out checked: a tri-state box the user clicks goes on.
    const bool on = m_ActAll->checkState() != Qt::Unchecked;
    m_Sound->setChecked(on);
    m_Email->setChecked(on);
    m_Emap->setChecked(on);
    // Called in place of UpdateActAll because the sound list and buttons must follow the sound box
    // too.
    OnSoundChecked();
}

// Serves as the slot for the sound box and as the refresh after code has changed the boxes. The
// sound controls are enabled only while the sound box is checked.
void PageEventLinkage::OnSoundChecked()
{
    UpdateActAll();
    const bool on = m_Sound->isChecked();
    m_cbxsound->setEnabled(on);
    m_btnplay->setEnabled(on);
    m_btnselect->setEnabled(on);
}

void PageEventLinkage::OnEmailChecked()
{
    UpdateActAll();
}

void PageEventLinkage::OnEmapChecked()
{
    UpdateActAll();
}

// Plays the entry selected in the list, not the sound stored in the rule, so a choice can be heard
// before it is applied.
void PageEventLinkage::OnTestSound()
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    if (!config)
        return;
    SoundPlayer::Play(
        QString::fromUtf8(config->GetAlarmOption().GetAlarmSound(m_cbxsound->currentData().toInt())));
}

void PageEventLinkage::OnConfigSound()
{
    // The request to open the page goes out before the row is switched, and it goes out even when
    // there is no configuration object.
    emit AppRequests::Instance().sigOpenPage(kSettingsPage, true);
    if (JXCConfiguration* config = JXCConfiguration::GetJXCConfig())
        config->OnSwitchConfig(kAlarmSoundRow);
}

// Reached through the queued call set up in the constructor. Only the reload code refills the
// list; other codes are ignored.
void PageEventLinkage::OnConfigChanged(uint32_t flags)
{
    if (flags == JXCConfiguration::kCodeReloaded)
        FillSoundList();
}
