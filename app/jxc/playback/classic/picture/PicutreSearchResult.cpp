/*
 * Lists the pictures a search found, by device group and channel, and saves the ticked ones on a
 * worker thread. SetSearchResult stores the request and results and fills the group box; from
 * there a selection runs through OnGroupSelChanged and OnChanSelChanged to OnRefreshResultTable,
 * which rebuilds the table. The first column's item carries the data roles from which
 * CollectSelectedItems later rebuilds the files. OnDownloadPicture runs one batch at a time,
 * guarded by m_downloading, and its outcome returns as signalDownloadMsg to OnDownloadMessage,
 * which frees the button again.
 */
#include "playback/classic/picture/PicutreSearchResult.h"

#include "playback/classic/picture/PicDownloadThread.h"
#include "playback/classic/picture/PictureRules.h"
#include "playback/classic/picture/PictureText.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/TableView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/autoFitPushButton.h"
#include "base/PlainToolTip.h"

#include <QComboBox>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QUrl>

using PictureText::Tr;

namespace {
constexpr int kComboMinWidth = 180;
constexpr int kDownloadButtonWidth = 150;
// A std::set holds its values sorted and once each, so the widths are handed on in ascending order
// and no two columns of one set can be given the same width.
const std::set<int> kDockedWidths{20, 80, 170, 250};
const std::set<int> kPoppedWidths{30, 150, 360, 400};
constexpr int kMarkActionId = 20;

template <class T> RefPtr<T> Lookup(uint32_t type, uint32_t id)
{
    RefPtr<IVMSData> record(JXCGetVMSObject(DevicesStatusServices::Server(), type, id));
    // The cast gives null for a record of another class, so callers test the result before using
    // it.
    return RefPtr<T>::Share(dynamic_cast<T*>(record.get()));
}
} // namespace

PicutreSearchResult::PicutreSearchResult(QWidget* parent)
    : QWidget(parent), m_table(new ZODUD::TableView(this)), m_model(new QStandardItemModel(m_table)),
      m_groupCombo(new QComboBox(this)), m_channelCombo(new QComboBox(this)),
      m_downloadButton(new AutoPushButton(this)), m_cancel(std::make_shared<std::atomic_bool>(false))
{
    setObjectName(QStringLiteral("PicutreSearchResult"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(new QLabel(Tr("K0453_DevGroup"), this));
    top->addWidget(m_groupCombo);
    top->addWidget(new QLabel(Tr("K0478_Channel"), this));
    top->addWidget(m_channelCombo);
    top->addSpacerItem(new QSpacerItem(106, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QComboBox* combo : {m_groupCombo, m_channelCombo}) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        combo->setMinimumWidth(kComboMinWidth);
    }
    m_groupCombo->setObjectName(QStringLiteral("picture_group_combo"));
    m_channelCombo->setObjectName(QStringLiteral("picture_channel_combo"));
    m_table->setObjectName(QStringLiteral("picture_result_table"));
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(25, 5, 25, 5);
    bottom->addSpacerItem(new QSpacerItem(40, 40, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_downloadButton->setObjectName(QStringLiteral("picture_download_button"));
    m_downloadButton->setText(Tr("K0069_strDownLoad"));
    m_downloadButton->setFixedWidth(kDownloadButtonWidth);
    bottom->addWidget(m_downloadButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(m_table);
    layout->addLayout(bottom);
    // The headings are set before the model is attached and the widths applied, so the empty table
    // already has its four columns.
    m_model->setHorizontalHeaderLabels(Headers());
    m_table->setModel(m_model);
    OnRefreshResultTable();
    m_table->SetColumnWidth(kDockedWidths);
    auto* delegate = new VMSDelegate(m_table, m_table);
    m_table->setItemDelegate(delegate);
    delegate->SetActionAlign(Qt::AlignRight);
    delegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&,
                                     const QModelIndex& index) -> const QList<ActionInfo>* {
        // The delegate receives a pointer, so the list has to outlive the call. Being static, it
        // is shared by all cells and refilled for each one, and its content holds until the next
        // call.
        static QList<ActionInfo> actions;
        actions.clear();
        // The mark appears in the number column of the row whose kShownRole MarkShownRow has set
        // to 1.
        if (index.column() == 1 && index.data(kShownRole).toInt() != 0)
            actions.append(ActionInfo(kMarkActionId,
                                      QStringLiteral(":res/default/image/playback/playback-triplay.png"),
                                      QString(), -1));
        return &actions;
    });
    connect(m_groupCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnGroupSelChanged(int)));
    connect(m_channelCombo, SIGNAL(currentIndexChanged(int)), this, SLOT(OnChanSelChanged(int)));
    connect(m_downloadButton, &QPushButton::clicked, this, &PicutreSearchResult::OnDownloadPicture);
    // Refusals raised in this class and results from the worker arrive through the same signal, so
    // one slot handles both.
    connect(this, SIGNAL(signalDownloadMsg(int, QString)), this, SLOT(OnDownloadMessage(int, QString)));
    // Kept as a replaceable function; OnDownloadMessage calls it with the saved file or its folder
    // and skips it when it is empty.
    m_opener = [](const QString& path) {
        QDesktopServices::openUrl(QUrl(QStringLiteral("file:///") + path));
    };
}

PicutreSearchResult::~PicutreSearchResult()
{
    // a running batch save ends within a tenth of a second and reports nothing
    m_cancel->store(true);
    // Destroying a std::thread that is still joinable ends the program, so the destructor has to
    // wait here after asking the batch to stop.
    JoinBatch();
}

void PicutreSearchResult::JoinBatch()
{
    // False for a thread that was never started or was joined before, so this may be called at any
    // time from the GUI thread.
    if (m_batch.joinable())
        m_batch.join();
}

void PicutreSearchResult::SetSearchResult(const MediaSearchRequest& request,
                                          const MediaSearchResults& results)
{
    // Request and results have to be stored before the group box is filled, because filling it
    // already starts the refresh that reads them.
    m_request.groups = request.groups;
    m_request.param = request.param;
    m_results = CopyResults(results);
    m_groupCombo->clear();
    for (const auto& group : m_request.groups) {
        RefPtr<IVMSDataGRP> record = Lookup<IVMSDataGRP>(VMS_OBJ_GRP, group.first);
        // A group without a record is left out of the box, and its channels cannot be chosen.
        if (!record)
            continue;
        const QString name =
            group.first == IVMSDataGRP::kDefaultGroupId ? Tr("K6927_DefaultGroup") : record->GetName();
        // The first item added to an empty box becomes current, so OnGroupSelChanged runs from
        // within this loop. The group id goes along as item data, which later finds the group in
        // m_request whatever its position in the box.
        m_groupCombo->addItem(QStringLiteral("%2").arg(name), group.first);
    }
    m_groupCombo->setCurrentIndex(0);
}

void PicutreSearchResult::ClearResult()
{
    m_groupCombo->clear();
    m_channelCombo->clear();
    m_model->removeRows(0, m_model->rowCount());
    // The marked item belonged to a removed row, so the pointer must not outlive it. The stored
    // request and results are kept.
    m_markedItem = nullptr;
}

void PicutreSearchResult::OnGroupSelChanged(int index)
{
    m_groupIndex = index;
    // Clearing the box would report a change to -1 and refresh the table in between; the explicit
    // calls to OnChanSelChanged below do it once, when the list is complete.
    m_channelCombo->blockSignals(true);
    m_channelCombo->clear();
    m_channelCombo->blockSignals(false);
    const uint32_t groupId = m_groupCombo->itemData(index).toUInt();
    auto group = m_request.groups.find(groupId);
    // Index -1 comes from an emptied group box. The channel is then set to -1 too, which empties
    // the table and tells the listeners.
    if (index < 0 || group == m_request.groups.end()) {
        OnChanSelChanged(-1);
        return;
    }
    m_channelCombo->blockSignals(true);
    for (const MediaSearch::ChannelRef& ref : group->second) {
        RefPtr<IVMSDataDEV> device = Lookup<IVMSDataDEV>(VMS_OBJ_DEV, ref.deviceId);
        // Each entry carries its own filter, so the table refresh and the folder name need no
        // second search through the group. A device without a record gets an empty key and shows
        // its id in place of a name.
        QJsonObject entry;
        entry.insert(QStringLiteral("chan"), static_cast<int>(ref.channel));
        entry.insert(QStringLiteral("dev"), static_cast<qint64>(ref.deviceId));
        entry.insert(QStringLiteral("key"), device ? device->GetAccessKey() : QString());
        const QString text = QStringLiteral("%1 (%2)")
                                 .arg(ref.channel)
                                 .arg(device ? device->GetName() : QString::number(ref.deviceId));
        m_channelCombo->addItem(text, entry);
    }
    m_channelCombo->blockSignals(false);
    m_channelCombo->setCurrentIndex(0);
    // The first entry became current while signals were blocked, and setting 0 again reports no
    // change, so the refresh has to be called by hand. For a group without channels the index
    // passed is -1.
    OnChanSelChanged(m_channelCombo->currentIndex());
}

void PicutreSearchResult::OnChanSelChanged(int index)
{
    m_channelIndex = index;
    m_markedItem = nullptr;
    OnRefreshResultTable();
    // Sent after the table is rebuilt, so receivers already find the new rows.
    emit SigChnChanged(-1, -1);
}

void PicutreSearchResult::OnRefreshResultTable()
{
    m_model->removeRows(0, m_model->rowCount());
    // removeRows has just deleted the items, so the mark has to be dropped with them.
    m_markedItem = nullptr;
    m_table->SetHeaderChecked(Qt::Unchecked);
    // With nothing chosen the table stays empty.
    if (m_groupIndex < 0 || m_channelIndex < 0)
        return;
    const uint32_t groupId = m_groupCombo->itemData(m_groupIndex).toUInt();
    auto group = m_request.groups.find(groupId);
    if (group == m_request.groups.end())
        return;
    const QJsonObject entry = m_channelCombo->itemData(m_channelIndex).toJsonObject();
    // These starting values mean no filter: device 0 and channel -1 let everything in the group
    // through.
    uint32_t deviceFilter = 0;
    int channelFilter = -1;
    QString key;
    if (!entry.isEmpty()) {
        // JSON numbers are doubles, which hold each 32-bit id exactly; toInt would return its
        // default of 0 for an id above 2147483647.
        deviceFilter = static_cast<uint32_t>(entry.value(QStringLiteral("dev")).toDouble());
        channelFilter = entry.value(QStringLiteral("chan")).toInt();
        key = entry.value(QStringLiteral("key")).toString();
    }
    std::map<uint32_t, QString> addresses;
    std::set<std::pair<uint32_t, int>> listed;
    QList<QList<QStandardItem*>> rows;
    for (const MediaSearch::ChannelRef& ref : group->second) {
        const int c = static_cast<int>(ref.channel);
        if (channelFilter >= 1 && c != channelFilter)
            continue;
        for (const auto& device : m_results) {
            if (deviceFilter != 0 && device.first != deviceFilter)
                continue;
            // the same device and channel under one group lists its pictures once
            if (!listed.insert({device.first, c}).second || !device.second)
                continue;
            // The address is looked up once per device and kept, even when it is empty because the
            // record is missing, so thousands of pictures cost one query.
            auto address = addresses.find(device.first);
            if (address == addresses.end()) {
                RefPtr<IVMSDataDEV> record = Lookup<IVMSDataDEV>(VMS_OBJ_DEV, device.first);
                QString text;
                if (!record)
                    qDebug() << "!!OnRefreshResultTable=>can not load devid=" << device.first;
                else if (record->GetCloud() != 0 &&
                         record->GetCloudLoginType() != IVMSDataDEV::kCloudLoginDirect)
                    text = record->GetCloudID();
                else
                    text = record->GetAddress();
                address = addresses.emplace(device.first, text).first;
            }
            for (const CJXFileDesc* file : *device.second) {
                // The file counts its channels from 0 and the request from 1: file channel 2
                // belongs to c = 3.
                if (file->GetChannelNum() + 1 != c)
                    continue;
                // This item holds what a later save needs; CollectSelectedItems reads the same
                // roles back, so a role added or changed here has to be matched there. The other
                // three items are for display.
                auto* check = new QStandardItem;
                const QString locator = file->GetUri().ToQString();
                const QString endIso = file->GetTimeE().BuildISO8601();
                check->setData(device.first, kDeviceRole);
                check->setData(static_cast<qulonglong>(file->GetLength()), kLengthRole);
                check->setData(locator, kLocatorRole);
                check->setData(file->GetTimeS().BuildISO8601(), kBeginRole);
                check->setData(endIso, kEndRole);
                check->setData(address->second, kAddressRole);
                check->setData(c, kChannelRole);
                check->setData(PictureRules::SaveName(c, endIso, locator), kSaveNameRole);
                check->setData(key, kKeyRole);
                // rows does not hold the new row yet, hence the + 1: the first picture is number
                // 1, and the count runs on across devices.
                auto* number = new QStandardItem(QString::number(rows.size() + 1));
                number->setData(0, kShownRole);
                const QString time = PictureRules::StartTimeText(file->GetTimeS());
                auto* timeItem = new QStandardItem(time);
                timeItem->setToolTip(time);
                const QString name = QStringLiteral("%1").arg(file->GetFileName().ToQString());
                auto* nameItem = new QStandardItem(name);
                nameItem->setToolTip(PlainToolTip(name));
                rows.append({check, number, timeItem, nameItem});
            }
        }
    }
    // The shown model was emptied above and keeps its headings, so it can stay.
    if (rows.isEmpty())
        return;
    // a day of pictures goes into a model the table does not show yet, which then replaces the shown one
    auto* model = new QStandardItemModel(m_table);
    model->setHorizontalHeaderLabels(Headers());
    for (const QList<QStandardItem*>& row : rows)
        model->appendRow(row);
    QStandardItemModel* old = m_model;
    // setModel gives the view a new selection model but does not delete the former one, so it is
    // remembered here and deleted after the switch.
    QItemSelectionModel* oldSelection = m_table->selectionModel();
    m_model = model;
    m_table->setModel(m_model);
    // The widths follow the state that OnResultPop and OnResultCollapsed last recorded.
    m_table->SetColumnWidth(m_poppedOut ? kPoppedWidths : kDockedWidths);
    delete oldSelection;
    // Deleted last, when the view no longer uses it. m_markedItem was cleared at the start, so it
    // does not point into this model.
    delete old;
}

QStringList PicutreSearchResult::Headers()
{
    return {QString(), Tr("K4738_No"), Tr("K4759_Time"), Tr("K5015_Pic")};
}

void PicutreSearchResult::OnResultPop()
{
    // Remembered as well as applied, because each refresh with results attaches a new model and
    // sets the widths again.
    m_poppedOut = true;
    m_table->SetColumnWidth(kPoppedWidths);
}

void PicutreSearchResult::OnResultCollapsed()
{
    m_poppedOut = false;
    m_table->SetColumnWidth(kDockedWidths);
}

void PicutreSearchResult::MarkShownRow(int row)
{
    // The old mark goes first, so that no two rows carry it. A negative row just removes the mark.
    if (m_markedItem)
        m_markedItem->setData(0, kShownRole);
    if (row < 0) {
        m_markedItem = nullptr;
        m_table->viewport()->update();
        return;
    }
    QStandardItem* item = m_model->item(row, 1);
    if (!item)
        return;
    item->setData(1, kShownRole);
    m_markedItem = item;
    // The delegate takes the mark from the item data while painting, so the visible area is
    // redrawn.
    m_table->viewport()->update();
}

int PicutreSearchResult::MarkedRow() const
{
    // The item is asked for its row, so the answer stays right if rows above it are removed.
    return m_markedItem ? m_markedItem->row() : -1;
}

QString PicutreSearchResult::ChannelFolderName() const
{
    // the channel of the selected entry: the device's channel record of that number
    const QJsonObject entry = m_channelCombo->itemData(m_channelIndex).toJsonObject();
    // Without a chosen entry there is no channel name, and DownloadFolder leaves that level out.
    if (entry.isEmpty())
        return QString();
    const uint32_t deviceId = static_cast<uint32_t>(entry.value(QStringLiteral("dev")).toDouble());
    const int channel = entry.value(QStringLiteral("chan")).toInt();
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    JXCQueryDataByObj(DevicesStatusServices::Server(), VMS_OBJ_CHN, channels.get(), VMS_OBJ_DEV, deviceId, 0);
    for (int i = 0; i < channels->GetCount(); ++i) {
        auto* record = dynamic_cast<IVMSDataCHN*>(channels->At(i));
        // The record's index is compared unchanged with the entry's channel number, which counts
        // from 1. If no record matches, the result is empty and the pictures go into the address
        // folder.
        if (record && record->GetChnIndex() == channel)
            return record->GetChnName();
    }
    return QString();
}

void PicutreSearchResult::CollectSelectedItems(QList<PictureDownloadItem>& out)
{
    out.clear();
    const QString root = JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder;
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    // Asked once before the loop, since it needs a query and the table lists the pictures of the
    // chosen channel entry.
    const QString channelName = ChannelFolderName();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_table->IsRowSelected(row))
            continue;
        const QStandardItem* check = m_model->item(row, 0);
        PictureDownloadItem item;
        item.file.SetLength(check->data(kLengthRole).toULongLong());
        // The role counts channels from 1 and the file from 0, so channel 3 becomes 2.
        item.file.SetChannelNum(check->data(kChannelRole).toInt() - 1);
        item.file.SetUri(check->data(kLocatorRole).toString().toLatin1().constData());
        CJXTime begin;
        CJXTime end;
        // The times were stored as ISO text by OnRefreshResultTable and are turned back here.
        begin.ParseISO8601(check->data(kBeginRole).toString());
        end.ParseISO8601(check->data(kEndRole).toString());
        item.file.SetTimeS(begin);
        item.file.SetTimeE(end);
        item.file.SetMediaType(kJXFSMediaPicture);
        QString saveName = check->data(kSaveNameRole).toString();
        saveName.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        item.file.SetSaveFileName(saveName.toUtf8().constData());
        const QString address = check->data(kAddressRole).toString();
        item.addressText = CJXString(address);
        item.key = CJXString(check->data(kKeyRole).toString());
        // The row goes along so that the receiver can name the table row a picture came from, for
        // example to MarkShownRow.
        item.row = row;
        item.deviceId = check->data(kDeviceRole).toUInt();
        const QString folder = PictureRules::DownloadFolder(root, home, address, channelName);
        // Creates the folder with its missing parents before a path into it is handed out; a
        // folder that exists already is fine.
        QDir().mkpath(folder);
        // Both values go into one arg call, so a "%2" in a folder name is not replaced by the save
        // name.
        item.localPath = QStringLiteral("%1/%2").arg(folder, saveName);
        out.append(item);
    }
}

void PicutreSearchResult::FillCloudAuthen(const IVMSDataDEV* device, CJXFileDesc* file)
{
    // The locator stays as it is unless the device has a sub-device password entry and that entry
    // yields a password for this channel. The channel is passed as the file holds it, counted from
    // 0.
    if (!device || !file || device->GetSubDevPwd().isEmpty())
        return;
    QString password;
    if (!device->CheckSubDevList(file->GetChannelNum(), password, 0) || password.isEmpty())
        return;
    file->SetUri(PictureRules::WithCloudAuthen(file->GetUri().ToQString(), device->GetUser(), password));
}

void PicutreSearchResult::OnDownloadPicture()
{
    // The flag is set and cleared on the GUI thread, so it needs no lock. A second press during a
    // batch gets a message and starts nothing.
    if (m_downloading) {
        emit signalDownloadMsg(kStillDownloading, QString());
        return;
    }
    QList<PictureDownloadItem> items;
    CollectSelectedItems(items);
    if (items.isEmpty()) {
        // The handler for this message also clears m_downloading, which is still false at this
        // point.
        emit signalDownloadMsg(kNothingSelected, QString());
        return;
    }
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    PictureSaveTask task;
    task.locator = QString::fromLatin1(PictureRules::kSaveLocatorPrefix);
    task.files = std::make_shared<CJXFileDescList>(1);
    for (int i = 0; i < items.size(); ++i) {
        auto* file = new CJXFileDesc(items[i].file);
        // Device, target folder and key come from the first picture and serve the whole batch,
        // which fits because the table shows one channel entry at a time.
        if (i == 0) {
            JXCGetDev(DevicesStatusServices::Server(), items[i].deviceId, device.get());
            const QString folder = items[i].localPath.left(items[i].localPath.lastIndexOf(QLatin1Char('/')));
            task.locator += folder;
            // One picture reports its own path, several report their common folder; this is what
            // the opener receives once the save has succeeded.
            task.reportPath = items.size() == 1 ? items[i].localPath : folder;
            task.key = items[i].key;
        }
        // The device record was loaded in the first pass, so later files reuse it without another
        // query.
        FillCloudAuthen(device.get(), file);
        task.files->Add(file);
    }
    // Set before the thread starts, so its report cannot arrive ahead of the flag.
    m_downloading = true;
    m_downloadButton->setText(Tr("K0498_UpgDownloding"));
    // Assigning to a std::thread that is still joinable ends the program, so the previous one is
    // joined first, even if it has already finished its work.
    JoinBatch();
    // Each batch gets a flag of its own. The task shares ownership, so the flag lives as long as
    // either side uses it.
    m_cancel = std::make_shared<std::atomic_bool>(false);
    task.cancel = m_cancel;
    // Turns null when the widget is destroyed, whereas a plain pointer in the queued call would be
    // left dangling.
    QPointer<PicutreSearchResult> guard(this);
    task.report = [guard](int res, const QString& path) {
        // back on the GUI thread, and only while the widget is there
        QMetaObject::invokeMethod(
            qApp,
            [guard, res, path] {
                // The test and the widget's destruction both happen on the GUI thread, so the
                // widget cannot vanish between the test and the emit.
                if (guard)
                    emit guard->signalDownloadMsg(res, path);
            },
            Qt::QueuedConnection);
    };
    // The thread works on its own copy of the task, since the local one ends with this method.
    m_batch = std::thread([task] { RunPictureSave(task); });
}

void PicutreSearchResult::OnDownloadMessage(int res, QString path)
{
    switch (res) {
    case kDownloaded:
        ZODUD::MessageBox::Information(this, QString(), Tr("K6013_Downloaded"));
        if (m_opener)
            m_opener(path);
        break;
    case kNothingSelected:
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3521_SelectDownloadFile"));
        break;
    case kStillDownloading:
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3519_DownloadWaiting"));
        // Leaves without touching the flag or the button, because the batch that caused this
        // message is still running.
        return;
    // Any other result code ends here with the same general text; the code itself is not shown.
    default:
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3522_MsgDownloadFileErr"));
        break;
    }
    // Reached after success, failure or an empty selection, so the next press can start a batch.
    m_downloading = false;
    m_downloadButton->setText(Tr("K0069_strDownLoad"));
}
