/*
 * Edits the pop-up's settings in place: OptionToUI copies the configuration's block into the
 * widgets, and UIToOption writes them back and saves. The channel tree is built when group data is
 * reported, and group events then patch it row by row, because a rebuild would lose ticks not
 * saved yet. Device events leave the tree alone and are only passed on as SigDeviceChanged. Ticks
 * live in the tree items until Save, while the stored choice is the block's channel list.
 */
#include "settings/popup/PopupConfig.h"

#include "base/VMSAppEvent.h"
#include "settings/SettingsText.h"
#include "settings/config/ConfigOptionRules.h"
#include "settings/popup/PopupRules.h"

#include "ui_PopupConfig.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace {
constexpr int kOpAdd = 0;
constexpr int kOpDelete = 1;
constexpr int kOpModify = 2;
constexpr int kSecondsPerMinute = 60;
constexpr int kNoticeSuccess = 0;
constexpr int kNoticeFailure = 1;
// The order must follow the Stream enum, because the constructor stores each array index as item
// data and that number is saved as the stream type. For example, K0436_SubStream at index 2 is
// StreamSub.
const char* const kStreamKeys[] = {"K6920_AutoSelectStream", "K0435_MainStream", "K0436_SubStream",
                                   "K0642_ThirdStream"};

using PopupRules::Channel;

// Anything that is not a group item, null included, maps to the pair (-1, -1).
Channel ChannelOf(const IVMSData* data)
{
    const auto* item = dynamic_cast<const IVMSDataGRPItem*>(data);
    return item ? Channel(int(item->GetDevId()), item->GetChnIndex()) : Channel(-1, -1);
}

JXCServer* Server()
{
    return ZODUD::Applicatioin::GetApp() ? ZODUD::Applicatioin::GetApp()->GetServer() : nullptr;
}

// A copy of a group as the tree shows it: without the channels the tree leaves out.
RefPtr<IVMSDataGRP> Filtered(IVMSData* record)
{
    // A record that is not a group gives an empty pointer, which GroupChanged takes as nothing to
    // show.
    auto* group = dynamic_cast<IVMSDataGRP*>(record);
    if (!group)
        return RefPtr<IVMSDataGRP>();
    // The filter works on a clone, so the record carried by the event keeps its full channel list.
    RefPtr<IVMSDataGRP> copy(static_cast<IVMSDataGRP*>(group->Clone()));
    copy->FilterZeroChannel(true);
    return copy;
}
} // namespace

PopupConfig::PopupConfig(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("PopupConfig"), {VMS_CAT_GROUP, VMS_CAT_DEVICE}, Main),
      m_form(new Ui::PopupConfig)
{
    m_form->setupUi(this);
    setAutoFillBackground(true);
    // This points at the configuration's own block, not a copy, so a write through it changes the
    // live settings even before save().
    m_option = &JXCConfiguration::GetJXCConfig()->GetPopupOption();

    m_form->cbclosetime->clear();
    // The text is only for show. The seconds travel as item data, and UIToOption reads them back
    // from there.
    for (int seconds : ConfigOptionRules::AutoCloseSeconds())
        m_form->cbclosetime->addItem(QString::number(seconds / kSecondsPerMinute), seconds);
    // Whole-number division shows anything under a minute as 0, for example 30 / 60, so the first
    // two entries get fractions instead. This is done by position and relies on AutoCloseSeconds
    // listing the quarter and half minute first.
    m_form->cbclosetime->setItemText(0, QStringLiteral("1/4"));
    m_form->cbclosetime->setItemText(1, QStringLiteral("1/2"));
    m_form->checkBox->setText(SettingsText("K9363_Popup_Enable"));
    m_form->labstreamtype->setText(SettingsText("K0637_StreamType"));
    m_form->labautoclose->setText(SettingsText("K9365_Popup_Autoclose"));
    m_form->labtime->setText(SettingsText("K3553_Minute"));
    m_form->labdevs->setText(SettingsText("K9366_Popup_DeviceSelection"));
    m_form->edtsearch->setPlaceholderText(QCoreApplication::translate("PageGroupManager", "K0624_Filter"));
    m_form->btndefault->setText(SettingsText("K2351_DefaultValue"));
    m_form->btnsave->setText(SettingsText("K2350_Save"));
    m_form->btnclose->setToolTip(SettingsText("K8548_Hide"));
    m_form->btnclose->setIcon(QIcon(QStringLiteral(":res/default/image/common/close.png")));

    auto* streams = new QStandardItemModel(m_form->cbstreamtype);
    for (int i = 0; i < int(std::size(kStreamKeys)); ++i) {
        auto* item = new QStandardItem(SettingsText(kStreamKeys[i]));
        item->setToolTip(item->text());
        item->setData(i, Qt::UserRole);
        streams->appendRow(item);
    }
    m_form->cbstreamtype->setModel(streams);
    m_form->cbstreamtype->setItemDelegate(new QStyledItemDelegate(m_form->cbstreamtype));
    m_form->cbstreamtype->setCurrentIndex(StreamAuto);

    connect(m_form->btndefault, &QPushButton::clicked, this, &PopupConfig::OnDefaultClicked);
    connect(m_form->btnsave, &QPushButton::clicked, this, &PopupConfig::OnSaveClicked);
    connect(m_form->btnclose, &QToolButton::clicked, this, &QWidget::hide);
    connect(m_form->edtsearch, &QLineEdit::textChanged, this, &PopupConfig::OnFilter);
    // The panel's own signals drive its own slots. Emitted in the panel's thread, the slot runs at
    // once inside the emit; emitted from another thread, it is queued to the panel's thread.
    connect(this, &PopupConfig::SigLayoutChanged, this, &PopupConfig::OnLayoutChange);
    connect(this, &PopupConfig::SigOnSave2, this, &PopupConfig::OnLayoutSave);
    connect(this, &PopupConfig::SigData2UI, this, &PopupConfig::OptionToUI);
}

PopupConfig::~PopupConfig()
{
    // Frees only the struct of widget pointers. The widgets are children of the panel, and the
    // option block belongs to the configuration.
    delete m_form;
    m_option = nullptr;
}

void PopupConfig::GetPopupOption(JXC::PopupOption& out)
{
    CJXGuard lock(m_lock);
    out = *m_option;
}

void PopupConfig::InitGroupTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(Server(), groups.get(), 0);
    BuildGroupTree(groups.get());
}

void PopupConfig::BuildGroupTree(IVMSList* groups)
{
    // The rename has to come before create(), so that the default group's row is built with its
    // translated name.
    for (int i = 0; i < groups->GetCount(); ++i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i));
        if (group && group->GetID() == IVMSDataGRP::kDefaultGroupId) {
            group->SetName(SettingsText("K6927_DefaultGroup"));
            break;
        }
    }
    GroupTreeView* tree = m_form->treeViewGroup;
    tree->hideRtsp(true);
    tree->setItemType(GroupTreeView::kShowVideo);
    tree->setUserRole(Qt::UserRole);
    tree->SetCheckVisible(true, false);
    tree->setDragEnabled(false);
    tree->setCheckable(true);
    tree->create(groups);
    tree->setVisible(GroupTreeView::kShowVideo);
    tree->setRootIsDecorated(true);
    tree->setExpandsOnDoubleClick(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The new rows carry no stored choice yet, so the settings are shown again now that the tree
    // exists.
    OptionToUI();
}

// Ticks a group's channels from the stored list and derives the group's own box from the count:
// with 2 of 3 channels stored, the group ends partially checked.
void PopupConfig::ShowChecks(QStandardItem* group)
{
    GroupTreeView* tree = m_form->treeViewGroup;
    if (group->rowCount() == 0) {
        // An empty check state removes the box altogether, so a group without channels offers
        // nothing to tick.
        group->setData(QVariant(), Qt::CheckStateRole);
        return;
    }
    int checked = 0;
    for (int row = 0; row < group->rowCount(); ++row) {
        QStandardItem* child = group->child(row);
        const bool on = m_option->channels.contains(ChannelOf(tree->getItemData(child)));
        tree->setItemCheckState(child, on ? Qt::Checked : Qt::Unchecked);
        checked += on ? 1 : 0;
    }
    tree->setItemCheckState(group, PopupRules::GroupState(checked, group->rowCount()));
}

// Overwrites whatever the widgets hold, ticks included, so edits not saved yet are lost.
void PopupConfig::OptionToUI()
{
    CJXGuard lock(m_lock);
    m_form->checkBox->setChecked(m_option->enabled);
    m_form->cbclosetime->setCurrentIndex(ConfigOptionRules::IndexOfAutoClose(m_option->autoCloseSeconds));
    // The stream shown is the one stored, so that saving other choices keeps it.
    const int stream = m_form->cbstreamtype->findData(m_option->streamType, Qt::UserRole);
    // findData gives -1 for a stored type that is not in the list; the box then keeps its current
    // entry rather than going blank.
    if (stream >= 0)
        m_form->cbstreamtype->setCurrentIndex(stream);
    QStandardItemModel* model = m_form->treeViewGroup->getModel();
    for (int row = 0; row < model->rowCount(); ++row)
        ShowChecks(model->item(row));
}

int PopupConfig::UIToOption()
{
    bool streamChanged = false;
    int result = 0;
    {
        // The lock covers only the inner block, so SigStreamSwitch below goes out after this guard
        // has released it.
        CJXGuard lock(m_lock);
        m_option->enabled = m_form->checkBox->isChecked();
        m_option->autoCloseSeconds = m_form->cbclosetime->currentData().toInt();
        const int stream = m_form->cbstreamtype->currentData(Qt::UserRole).toInt();
        if (stream != m_option->streamType) {
            m_option->streamType = stream;
            streamChanged = true;
        }
        // The list is rebuilt from all rows, including those hidden by the filter, so saving while
        // a filter is typed loses no ticked channel.
        m_option->channels.clear();
        GroupTreeView* tree = m_form->treeViewGroup;
        QStandardItemModel* model = tree->getModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* group = model->item(row);
            for (int child = 0; child < group->rowCount(); ++child) {
                if (group->child(child)->checkState() != Qt::Checked)
                    continue;
                const Channel channel = ChannelOf(tree->getItemData(group->child(child)));
                // A channel can sit in several groups but is stored once. One ticked row is
                // enough: ticked in one group and not in another, it is stored and shows as ticked
                // in both next time.
                if (!m_option->channels.contains(channel))
                    m_option->channels.append(channel);
            }
        }
        result = m_option->save();
    }
    // Raised whatever save() returned, because the live block already holds the new type.
    if (streamChanged)
        emit SigStreamSwitch(m_option->streamType);
    return result;
}

// The panel closes on failure too. The new values stay in the option block, since UIToOption
// writes them before it saves.
void PopupConfig::OnSaveClicked()
{
    const int result = UIToOption();
    hide();
    if (result == 0)
        ZODUD::NotifierManager::instance().notify(SettingsText("K2355_SaveSuccessfully"),
                                                  SettingsText("K8656_OperateSucceed"), kNoticeSuccess,
                                                  QStringLiteral("#"));
    else
        ZODUD::NotifierManager::instance().notify(SettingsText("K2356_Fail"),
                                                  SettingsText("K2357_SaveFailed"), kNoticeFailure,
                                                  QStringLiteral("#"));
}

void PopupConfig::OnDefaultClicked()
{
    CJXGuard lock(m_lock);
    m_option->reset(true);
    m_option->save();
    // OptionToUI runs inside this emit and takes m_lock again, so the mutex must let the thread
    // that holds it lock it once more.
    emit SigData2UI();
}

// Channels are judged first, then their group. With the filter "door", group "Hall" stays visible
// for its channel "door 2" while its other channels are hidden. A group that matches only by its
// own name stays, but its channels that do not match are still hidden.
void PopupConfig::OnFilter(const QString& text)
{
    GroupTreeView* tree = m_form->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        bool anyChild = false;
        for (int child = 0; child < group->rowCount(); ++child) {
            const QModelIndex index = group->child(child)->index();
            // Rows that are not video stay hidden even with an empty filter.
            const bool shown = tree->getItemType(index) == VMSTreeView::KindVideo &&
                               PopupRules::Matches(group->child(child)->text(), text);
            tree->setRowHidden(child, group->index(), !shown);
            anyChild = anyChild || shown;
        }
        const bool groupShown = text.trimmed().isEmpty() || anyChild ||
                                PopupRules::Matches(tree->getItemText(group->index()), text);
        tree->setRowHidden(row, QModelIndex(), !groupShown);
    }
}

void PopupConfig::OnLayoutChange(bool bIsLock, int splitNum)
{
    CJXGuard lock(m_lock);
    m_option->lockLayout = bIsLock;
    // The count only has meaning while locked: (true, 4) stores 4, (false, 4) stores 0.
    m_option->lockedWindowCount = bIsLock ? splitNum : 0;
    // OnLayoutSave runs inside this emit with m_lock held and locks it again, and so do directly
    // connected listeners of SigUpdateDisplay that call GetPopupOption.
    emit SigOnSave2();
}

void PopupConfig::OnLayoutSave()
{
    CJXGuard lock(m_lock);
    m_option->save();
    emit SigUpdateDisplay();
}

int PopupConfig::OnDataSyncEvent(VMSAppEvent* event)
{
    return 0;
}

int PopupConfig::OnDataInitEvent(VMSAppEvent* event)
{
    // The tree is built only once group data is reported; the base class gets the event either
    // way.
    if (event && event->HasCategory(VMS_CAT_GROUP))
        InitGroupTree();
    return JXCDispatcher::OnDataInitEvent(event);
}

void PopupConfig::KeepPresentChannels()
{
    GroupTreeView* tree = m_form->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    // A channel held by two groups is listed twice, so deleting one of them keeps it in the stored
    // choice.
    QList<Channel> present;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int child = 0; child < model->item(row)->rowCount(); ++child)
            present.append(ChannelOf(tree->getItemData(model->item(row)->child(child))));
    }
    CJXGuard lock(m_lock);
    const QList<Channel> kept = PopupRules::KeepPresent(m_option->channels, present);
    // Comparing first avoids writing the configuration when a group change left the choice as it
    // was.
    if (kept != m_option->channels) {
        m_option->channels = kept;
        m_option->save();
    }
}

// Follows one group event in the tree. A modification is a delete followed by an add, so the row's
// position and ticks are noted before and put back after.
void PopupConfig::GroupChanged(int op, IVMSData* group, IJXRef* before)
{
    GroupTreeView* tree = m_form->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    if (op == kOpAdd) {
        RefPtr<IVMSDataGRP> shown = Filtered(group);
        if (!shown)
            return;
        if (QStandardItem* row = tree->addItem(shown.get())) {
            // A channel already chosen through another group appears ticked here as well.
            ShowChecks(row);
            tree->collapse(row->index());
        }
        return;
    }
    if (op == kOpDelete) {
        tree->deleteItem(group);
        // Only what the deletion took away leaves the stored choice; edits not saved stay edits.
        KeepPresentChannels();
        return;
    }
    auto* old = dynamic_cast<IVMSData*>(before);
    // The row is looked up by the record before the change, because that is what the tree still
    // shows.
    QStandardItem* item = old ? tree->getItem(old) : nullptr;
    RefPtr<IVMSDataGRP> shown = Filtered(group);
    if (op != kOpModify || !item || !shown)
        return;
    // Both the position and the ticks must be read now, since deleteItem takes this row away.
    const int position = item->row();
    QList<Channel> wasChecked;
    for (int child = 0; child < item->rowCount(); ++child) {
        if (item->child(child)->checkState() == Qt::Checked)
            wasChecked.append(ChannelOf(tree->getItemData(item->child(child))));
    }
    tree->deleteItem(old);
    QStandardItem* row = tree->addItem(shown.get());
    if (!row)
        return;
    // addItem chooses its own place, so the row is taken out and put back at the old index.
    // takeRow hands the items over without deleting them, which keeps the row pointer valid.
    const QList<QStandardItem*> taken = model->takeRow(row->row());
    model->insertRow(position, taken);
    ShowChecks(row);
    // ShowChecks knows only the stored channels; ticks the user has set but not saved are added on
    // top.
    for (int child = 0; child < row->rowCount(); ++child) {
        if (wasChecked.contains(ChannelOf(tree->getItemData(row->child(child)))))
            tree->setItemCheckState(row->child(child), Qt::Checked);
    }
    // This must come after the new row is in place. Between the delete and the add, the group's
    // channels would count as gone and drop out of the stored choice.
    KeepPresentChannels();
}

int PopupConfig::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    IVMSData* record = event->GetData();
    if (!record)
        return 0;
    if (event->HasCategory(VMS_CAT_GROUP)) {
        GroupChanged(event->GetOperation(), record, event->GetObject());
        return 0;
    }
    if (event->HasCategory(VMS_CAT_DEVICE)) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
        const auto* old = dynamic_cast<const IVMSDataDEV*>(event->GetObject());
        // A failed cast passes null, which DeviceChange accepts. Its -1 is not passed on; 0 and 1
        // equal the values of the DeviceChange enum that SigDeviceChanged carries.
        const int change = PopupRules::DeviceChange(event->GetOperation(), device, old);
        if (change >= 0)
            emit SigDeviceChanged(change, record->GetID());
    }
    return 0;
}

void PopupConfig::showEvent(QShowEvent* event)
{
    ZODUD::VMSPermWidget::showEvent(event);
    // Reloading on show drops edits left behind when the panel was closed without saving.
    OptionToUI();
    QStandardItemModel* model = m_form->treeViewGroup->getModel();
    for (int row = 0; row < model->rowCount(); ++row)
        m_form->treeViewGroup->collapse(model->item(row)->index());
}

void PopupConfig::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing PE_Widget makes the style sheet's background and border appear on a custom widget
    // class.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
