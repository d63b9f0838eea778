/*
 * Works the client's windows by mouse and keyboard to add the devices listed in a text file, waits
 * until they are online, then makes a group of the first one and logs how the record page's tree
 * shows it. RunDeviceAddFlow reads and deletes the file and creates the flow object, whose
 * constructor builds one list of steps and starts it. A step pairs a condition with an action, so
 * what one step leaves for the next is found in the widgets, the stored lists or two flags. The
 * order is fixed: an add waits for exactly the rows of the earlier ones, and the group steps need
 * the first device's name. The last step, or the handler for a stuck step, calls done.
 */
#include "DeviceAddFlow.h"

#include "ProgramFlow.h"
#include "StagedFlow.h"
#include "LiveViewFlow.h"

#include "support/WidgetClicks.h"

#include "base/VMSTableDevDelegate.h"
#include "device/adding/AddDeviceDialog.h"
#include "device/adding/AddDeviceWidgetBase.h"
#include "device/page/DevManagerForm.h"
#include "device/page/DeviceDataModel.h"
#include "group/CreateGroupByDeviceDlg.h"
#include "group/DevDlgDataModel.h"
#include "group/PageGroupManager.h"
#include "record/RecordManager.h"
#include "settings/PageCommonSettings.h"
#include "shell/VMSMainWindow.h"
#include "ui_RecordManager.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QHeaderView>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {
// Both are in milliseconds. Choose also adds the poll interval to the double-click time as a
// margin.
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 40000;
// Sample text used only by LogRows to measure how wide a full address is; it is not compared with
// a device's own.
const QString kMac = QStringLiteral("AA:BB:CC:DD:EE:FF");

using WidgetClicks::ClickCenter;
using WidgetClicks::Visible;

// One line of the devices file, with the members in the order of its colon-separated fields.
struct Entry
{
    // Type and protocol are positions in the form's combo boxes, counted from 0, and have to lie
    // within their entries.
    int type = 0;
    int protocol = 0;
    // Kept as text because it is typed into the field as it stands.
    QString port;
    // Not entered in the form: it only feeds the total that the online step waits for.
    int channels = 0;
    QString password;
};

using StagedFlow::StoredChannels;
using StagedFlow::TopRow;

// Picks a combo box's entry as an operator does: a click opens its list, a click on the entry takes it.
void Choose(QComboBox* combo, int index)
{
    // a loaded machine opens the list a while after the click, or takes a click for the opening one's
    // release: the choice is checked and made again
    for (int attempt = 0; attempt < 3 && combo->currentIndex() != index; ++attempt) {
        ClickCenter(combo);
        QAbstractItemView* list = combo->view();
        if (list && QTest::qWaitFor([list] { return list->isVisible(); }, 1000)) {
            // a click too soon after the list opened is taken for the opening click's release
            QTest::qWait(QApplication::doubleClickInterval() + kPollMs);
            // Built with the combo's own column and root, so that the index belongs to the rows
            // the list shows.
            const QModelIndex entry =
                combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
            // Scrolling comes first, since the rectangle of an entry outside the viewport would
            // put the click where nothing receives it.
            list->scrollTo(entry);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualRect(entry).center());
            // The result is ignored on purpose: the loop's condition looks at the current index
            // again and decides on another attempt.
            QTest::qWaitFor([combo, index] { return combo->currentIndex() == index; }, 1000);
        } else {
            // no list came up: the keyboard steps through the entries
            while (combo->currentIndex() < index)
                QTest::keyClick(combo, Qt::Key_Down);
            // Only one of the two loops does anything: going from entry 0 to 2 presses Down twice,
            // going from 2 to 0 presses Up twice.
            while (combo->currentIndex() > index)
                QTest::keyClick(combo, Qt::Key_Up);
        }
        // A list left open would take the next attempt's click or the next field's typing; Escape
        // closes it without choosing.
        if (list && list->isVisible())
            QTest::keyClick(list, Qt::Key_Escape);
    }
}

// Replaces the field's whole content. Without the select-all and delete, typing 9000 into a field
// already holding 8000 would leave both numbers in it. An empty text just clears the field.
void Type(QLineEdit* field, const QString& text)
{
    ClickCenter(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

class DeviceAddFlow : public ProgramFlow
{
public:
    DeviceAddFlow(VMSMainWindow* window, QList<Entry> entries, std::function<void(const QString&)> log,
                  std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("addflow"), std::move(log), std::move(done), std::move(shots)),
          m_entries(std::move(entries)), m_steps(NewSteps(kPollMs, kStepLimitMs, [this] {
              // The picture comes before m_done, because done ends the run.
              SettledShot(QStringLiteral("add-stuck"), m_window);
              m_done();
          }))
    {
        // Started in the body, once m_entries and m_steps are both set: BuildSteps reads the
        // entries here.
        m_steps->Start(BuildSteps());
    }

private:
    // Page and dialog are looked up afresh on each call, as they come and go during the run; the
    // result is null while none is visible.
    static DevManagerForm* Page() { return Visible<DevManagerForm>(); }
    static AddDeviceDialog* Dialog() { return Visible<AddDeviceDialog>(); }

    // Gives 0 for an empty table and also for a page that is not shown, which is why the open-add
    // condition tests Page() separately.
    int Rows() const { return Page() ? Page()->GetDeviceModel()->GetRowCount() : 0; }

    // Needs the device page to be visible. One row that is no device, or whose state is anything
    // but 1, makes it false.
    bool AllOnline() const
    {
        DeviceDataModel* model = Page()->GetDeviceModel();
        for (int row = 0; row < model->GetRowCount(); ++row) {
            auto* device = dynamic_cast<IVMSDataDEV*>(model->GetRowData(row));
            if (!device || device->IsOnline() != 1)
                return false;
        }
        // The loop alone would pass an empty or half-filled table, so the number of rows has to
        // match too.
        return model->GetRowCount() == m_entries.size();
    }

    // The two steps for entry n, counted from 0. The first waits for exactly n rows and no dialog,
    // so device 2 (n = 1) is begun only once device 1 is in the table; the table therefore has to
    // be empty at the start.
    QList<Step> AddSteps(int n)
    {
        // Copied, and captured by value below, because the actions run after this function has
        // returned.
        const Entry entry = m_entries.at(n);
        const QString name = QStringLiteral("Device %1").arg(n + 1);
        return {
            {QStringLiteral("open-add-%1").arg(n), [this, n] { return Page() && !Dialog() && Rows() == n; },
             [] { ClickCenter(Page()->findChild<QAbstractButton*>(QStringLiteral("m_BtnAdd"))); }},
            {QStringLiteral("fill-%1").arg(n), [] { return Dialog() && Dialog()->GetCurrentForm(); },
             [this, entry, name, n] {
                 QWidget* form = Dialog()->GetCurrentForm();
                 // type first, then protocol: each sets the port its choice goes with
                 Choose(form->findChild<QComboBox*>(QStringLiteral("cbxDeviceType")), entry.type);
                 Choose(form->findChild<QComboBox*>(QStringLiteral("cbxDevicePro")), entry.protocol);
                 Type(form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevName")), name);
                 Type(form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevAddress")),
                      QStringLiteral("127.0.0.1"));
                 // Typed after both choices, which would otherwise put their own port over it.
                 Type(form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevPort")), entry.port);
                 Type(form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevUserName")),
                      QStringLiteral("admin"));
                 Type(form->findChild<QLineEdit*>(QStringLiteral("m_EdtDevPwd")), entry.password);
                 // The group box is only read, never clicked, so the device is added with whatever
                 // the form preset.
                 auto* group = form->findChild<QAbstractButton*>(QStringLiteral("m_ChkSyncGroup"));
                 // The texts are read back from the combo boxes, so the log shows what was really
                 // chosen and not what the entry asked for.
                 m_log(QStringLiteral("addflow form %1 type=[%2] protocol=[%3] group-box shown=%4 checked=%5")
                           .arg(n)
                           .arg(form->findChild<QComboBox*>(QStringLiteral("cbxDeviceType"))->currentText(),
                                form->findChild<QComboBox*>(QStringLiteral("cbxDevicePro"))->currentText())
                           .arg(group->isVisible() ? 1 : 0)
                           .arg(group->isChecked() ? 1 : 0));
                 SettledShot(QStringLiteral("add-form-%1").arg(n), Dialog());
                 ClickCenter(Dialog()->GetAddButton());
             }},
        };
    }

    // The list is complete before the first step runs. Two entries give 14 steps: the device
    // button, two for each entry, three for the online check and live view, and six for the group.
    QList<Step> BuildSteps()
    {
        QList<Step> steps{
            {QStringLiteral("device-button"), [] { return true; },
             [this] {
                 m_window->resize(1600, 900);
                 ClickCenter(m_window->findChild<QAbstractButton*>(QStringLiteral("pageDevicemanageButton")));
             }},
        };
        for (int n = 0; n < m_entries.size(); ++n)
            steps += AddSteps(n);
        // Being online is not enough: the stored channels must also reach the expected total. With
        // entries of 4 and 1 channels the step waits until 5 are stored.
        steps += {
            {QStringLiteral("online"),
             [this] { return !Dialog() && AllOnline() && StoredChannels() == ExpectedChannels(); },
             [this] { LogRows(); }},
            {QStringLiteral("live-view"), [this] { return m_rowsLogged; },
             [this] { ClickLiveViewButton(m_window); }},
            {QStringLiteral("default-group"),
             [] { return LiveTreeGroup(IVMSDataGRP::kDefaultGroupId).size() > 1; },
             [this] {
                 // the tree fills as the group's changes arrive: give it a moment to take the last
                 QTest::qWait(500);
                 m_log(QStringLiteral("addflow default-group=[%1]")
                           .arg(LiveTreeGroup(IVMSDataGRP::kDefaultGroupId).join(QLatin1Char('|'))));
                 SettledShot(QStringLiteral("add-live-tree"), m_window);
                 m_treeLogged = true;
             }},
        };
        steps += CameraGroupSteps();
        return steps;
    }

    // A camera added alone joins no group: the operator makes one of it under Device groups ("Groups from
    // devices"), which the record page's tree then lists.
    QList<Step> CameraGroupSteps()
    {
        // Has to equal the name AddSteps gives entry 0. The later steps also search for the new
        // group under this name.
        const QString camera = QStringLiteral("Device 1");
        return {
            // the live tree's wait above runs events: this step waits until it is read
            {QStringLiteral("device-page-again"), [this] { return m_treeLogged; },
             [this] {
                 ZODUD::PageTabBar* tabs = m_window->GetTabBar();
                 QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
                 ClickCenter(m_window->findChild<QAbstractButton*>(QStringLiteral("pageDevicemanageButton")));
             }},
            {QStringLiteral("group-entry"), [] { return Visible<PageCommonSettings>() != nullptr; },
             [] {
                 // Looked up by the translation key, so the comparison holds in the client's
                 // current language. The entries share one object name, and only their text tells
                 // them apart.
                 const QString title = QCoreApplication::translate("QObject", "K0453_DevGroup");
                 for (QAbstractButton* entry : Visible<PageCommonSettings>()->findChildren<QAbstractButton*>(
                          QStringLiteral("ToolBoxItem"))) {
                     if (entry->isVisible() && entry->text() == title)
                         ClickCenter(entry);
                 }
             }},
            {QStringLiteral("groups-from-devices"),
             [] { return Visible<PageGroupManager>() && Visible<PageGroupManager>()->IsReady(); },
             [] {
                 ClickCenter(Visible<PageGroupManager>()->findChild<QAbstractButton*>(
                     QStringLiteral("btnCreateGroupByDev")));
             }},
            {QStringLiteral("tick-camera"),
             [this] {
                 CreateGroupByDeviceDlg* dialog = Visible<CreateGroupByDeviceDlg>();
                 // A tick made before the dialog has a row for each device could miss the camera.
                 return dialog && dialog->GetModel()->GetRowCount() == m_entries.size();
             },
             [this, camera] {
                 CreateGroupByDeviceDlg* dialog = Visible<CreateGroupByDeviceDlg>();
                 auto* table = dialog->findChild<QTableView*>(QStringLiteral("tableWidgetDevice"));
                 for (int row = 0; row < table->model()->rowCount(); ++row) {
                     // The name is in column 1 and the check box in column 0 of the same row, so
                     // the click goes to the box's rectangle within the neighbouring cell.
                     const QModelIndex name = table->model()->index(row, 1);
                     if (name.data().toString() == camera)
                         QTest::mouseClick(
                             table->viewport(), Qt::LeftButton, Qt::NoModifier,
                             VMSDelegate::CheckRect(table->visualRect(name.siblingAtColumn(0))).center());
                 }
                 SettledShot(QStringLiteral("add-groups-from-devices"), dialog);
                 ClickCenter(dialog->findChild<QAbstractButton*>(QStringLiteral("btnConfirm")));
             }},
            {QStringLiteral("camera-group"),
             [camera] {
                 PageGroupManager* page = Visible<PageGroupManager>();
                 // findItems without the recursive flag looks at top-level rows only, so a device
                 // of the same name deeper in the tree does not count.
                 return !Visible<CreateGroupByDeviceDlg>() && page &&
                        !page->GetGroupTree()->getModel()->findItems(camera).isEmpty();
             },
             [this, camera] {
                 // Taken from the stored groups and not from the tree, so the log can be compared
                 // with what the record page shows later.
                 m_log(QStringLiteral("addflow camera-group=[%1]")
                           .arg(StoredGroupItems(camera).join(QLatin1Char('|'))));
                 SettledShot(QStringLiteral("add-camera-group"), m_window);
                 ZODUD::PageTabBar* tabs = m_window->GetTabBar();
                 QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
                 ClickCenter(
                     m_window->findChild<QAbstractButton*>(QStringLiteral("pageRecordbackupconfigButton")));
             }},
            {QStringLiteral("record-tree"),
             [camera] {
                 RecordManager* page = Visible<RecordManager>();
                 QStandardItem* group = page && page->IsReady()
                                            ? TopRow(page->Form()->m_GroupTreeView->getModel(), camera)
                                            : nullptr;
                 // The group's row alone does not do: without this test the log could show the
                 // group before its cameras have arrived.
                 return group && group->rowCount() > 0;
             },
             [this, camera] {
                 // Found again instead of being kept from the condition, since the tree may have
                 // changed in between.
                 QStandardItem* group =
                     TopRow(Visible<RecordManager>()->Form()->m_GroupTreeView->getModel(), camera);
                 QStringList shown{group->text()};
                 for (int row = 0; row < group->rowCount(); ++row)
                     shown << group->child(row)->text();
                 m_log(QStringLiteral("addflow record-group=[%1]").arg(shown.join(QLatin1Char('|'))));
                 SettledShot(QStringLiteral("add-record-tree"), m_window);
                 m_done();
             }},
        };
    }

    // Collects the item names of every stored group with exactly this name; two such groups would
    // be joined in one list, and no match gives an empty one.
    static QStringList StoredGroupItems(const QString& name)
    {
        QStringList items;
        RefPtr<IVMSList> groups(IVMSList::CreateObject());
        JXCGetGroupList(StagedFlow::Server(), groups.get(), 0);
        for (int i = 0; i < groups->GetCount(); ++i) {
            // The static cast relies on the list holding groups only.
            auto* group = static_cast<IVMSDataGRP*>(groups->At(i));
            if (group->GetName() != name)
                continue;
            for (int item = 0; item < group->GetVideoItemCount(); ++item)
                items << group->GetVideoItemByIndex(item)->GetName();
        }
        return items;
    }

    int ExpectedChannels() const
    {
        int channels = 0;
        for (const Entry& entry : m_entries)
            channels += entry.channels;
        return channels;
    }

    void LogRows()
    {
        DevManagerForm* page = Page();
        QTableView* table = page->GetDeviceTable();
        VMSPagedFilterModel* proxy = page->GetDeviceProxy();
        // Walks the proxy, so the log has the rows in the order and selection the table shows.
        for (int row = 0; row < proxy->rowCount(); ++row) {
            const QModelIndex name = proxy->index(row, DeviceDataModel::ColName);
            // A proxy row is not a model row: once sorted, shown row 0 may be model row 2, so it
            // is mapped back before the device is fetched.
            auto* device = dynamic_cast<IVMSDataDEV*>(
                page->GetDeviceModel()->GetRowData(proxy->mapToSource(name).row()));
            m_log(QStringLiteral("addflow row name=[%1] status=[%2] mac=[%3] protocol=[%4]")
                      .arg(name.data().toString(),
                           VMSTableDevDelegate::StatusText(proxy->index(row, DeviceDataModel::ColOnline)),
                           proxy->index(row, DeviceDataModel::ColMac).data().toString(),
                           device ? device->GetProtocal() : QString()));
        }
        // What the cell needs for a whole MAC address at the table's font, as the delegate lays it out.
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        // Set after initFrom, which fills in the viewport's metrics and would overwrite these.
        option.font = table->font();
        option.fontMetrics = table->fontMetrics();
        option.text = kMac;
        // Without this flag the style leaves the text out of the size, and the needed width comes
        // out too small.
        option.features |= QStyleOptionViewItem::HasDisplay;
        QStyle* style = table->style();
        const QSize needed = style->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), table);
        // Only reported, not judged: a width of 120 with 131 needed would mean that addresses are
        // cut off. Interactive=1 means the operator can drag the column wider.
        m_log(QStringLiteral("addflow mac-column width=%1 needed=%2 interactive=%3")
                  .arg(table->columnWidth(DeviceDataModel::ColMac))
                  .arg(needed.width())
                  .arg(table->horizontalHeader()->sectionResizeMode(DeviceDataModel::ColMac) ==
                               QHeaderView::Interactive
                           ? 1
                           : 0));
        SettledShot(QStringLiteral("add-devices"), m_window);
        m_rowsLogged = true;
    }

    QList<Entry> m_entries;
    FlowSteps* m_steps;
    // Set at the very end of LogRows. The live-view step waits for it, so the device page is not
    // left before its rows and picture are taken.
    bool m_rowsLogged = false;
    // Set once the live tree is logged and pictured; the group steps start from it.
    bool m_treeLogged = false;
};
} // namespace

// Uses up devicesFile: it is removed even if no line in it was usable. The outcome is reported
// through log and done, not by a return value.
void RunDeviceAddFlow(VMSMainWindow* window, const QString& devicesFile,
                      const std::function<void(const QString&)>& log, const std::function<void()>& done,
                      const QString& shots)
{
    QFile file(devicesFile);
    QList<Entry> entries;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QString& line :
             QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // Trimming also takes off the carriage return of a Windows line end, which would
            // otherwise become part of the password.
            const QStringList parts = line.trimmed().split(QLatin1Char(':'));
            // A line with too few fields is passed over, and the following devices move up in
            // number.
            if (parts.size() < 5)
                continue;
            // A password may itself contain colons: 2:1:80:4:x:y splits into six parts, and those
            // from the fifth on are joined again to x:y. A type, protocol or channel count that is
            // no number becomes 0.
            entries.append(Entry{parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2), parts.at(3).toInt(),
                                 parts.mid(4).join(QLatin1Char(':'))});
        }
        file.close();
    }
    // the passwords are typed, never kept
    file.remove();
    // Only the count is logged, so a skipped line shows up as a smaller number.
    log(QStringLiteral("addflow devices=%1").arg(entries.size()));
    new DeviceAddFlow(window, entries, log, done, shots);
}
