/*
 * Runs the log page: it searches the server's log, shows the records in a paged table, and can
 * clear or back up the log. A search passes from the form through CheckSearch to a task whose list
 * returns in m_result; OnSearchLogReturn then narrows it by keyword and checked operations and
 * fills m_model. The table shows m_filter, which lies over that model and adds text filter,
 * sorting and pages. SetupForm must create model and filter before anything calls
 * OnLogFilterCount, which reads both.
 */
#include "log/PageLogManager.h"

#include "ui_PageLogManager.h"

#include "log/LogBackup.h"
#include "log/LogRules.h"
#include "log/SystemLogModel.h"

#include "base/DataServer.h"
#include "base/FileChoosers.h"
#include "base/FixedColumns.h"
#include "base/MultiComboBox.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSCmdLOG.h"
#include "Dovrel/IVMSDataLOG.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {
constexpr int kSplashMs = 50;
constexpr int kPageSize = 20;
constexpr int kTimeColumnWidth = 160;
constexpr int kClassColumnWidth = 150;
constexpr int kRangeDays = 10;
const char kTimeFormat[] = "yyyy-MM-dd HH:mm:ss";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The edit's local date and time turned into UTC and copied field by field, to the second.
CJXTime UtcTime(const QDateTime& local)
{
    // Milliseconds are dropped here, so both ends of a search fall on whole seconds, as the edits
    // show them. The search therefore follows the user's time zone while the query itself is in
    // UTC.
    const QDateTime utc = local.toUTC();
    return CJXTime(utc.date().year(), utc.date().month(), utc.date().day(), utc.time().hour(),
                   utc.time().minute(), utc.time().second());
}
} // namespace

PageLogManager::PageLogManager(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("PageLogManager"), {int(VMS_CAT_GROUP), int(VMS_CAT_DEVICE)}, Main),
      m_ui(std::make_unique<Ui::PageLogManager>())
{
    SetupForm();
}

PageLogManager::~PageLogManager() = default;

void PageLogManager::SetServer(JXCServer* server)
{
    m_server = server;
}

JXCServer* PageLogManager::GetServer() const
{
    return DataServer(m_server);
}

void PageLogManager::SetupForm()
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PageLogManager"));
    setStyleSheet(QStringLiteral("#infolbl{border-image:url(:res/default/image/remotecfg/icon-tips.png)}"));
    m_ui->logtypewidget->hide();
    {
        // The form's box has no select-all row: put one that has in its place.
        auto* box = new MultiComboBox(m_ui->widget, true);
        box->setObjectName(QStringLiteral("m_logoptcbx"));
        // replaceWidget returns the old layout item, which the caller owns, so it is deleted here.
        // That does not delete the old box, which goes in the next statement. The form's pointer
        // is then redirected, so later code reaches the new box under the same name.
        delete m_ui->searchLayout->replaceWidget(m_ui->m_logoptcbx, box);
        delete m_ui->m_logoptcbx;
        m_ui->m_logoptcbx = box;
    }
    // The order must match LogRules::TypeIndex, because the box's index is passed on as the type:
    // 0 for all, 1 for system, 2 for operation.
    for (const char* key : {"K6198_SelectAll", "K3905_Syslog", "K3906_Oprlog"})
        m_ui->m_logtypecbx->addItem(Tr(key));
    connect(m_ui->m_logtypecbx, &QComboBox::currentTextChanged, this,
            &PageLogManager::OnLogTypeCurTextChanged);
    // The entries were added before the signal was connected, so the operation box has to be
    // filled once by hand.
    OnLogTypeCurTextChanged(m_ui->m_logtypecbx->currentText());

    m_model = new SystemLogModel(nullptr, this);
    m_delegate = new SystemLogDelegate(m_ui->m_tableLog, this);
    m_filter = new VMSPagedFilterModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->SetPageInfo(1, kPageSize);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 makes the filter search every column and not a single one.
    m_filter->setFilterKeyColumn(-1);
    QTableView* table = m_ui->m_tableLog;
    auto* header = new ZODUD::TableHeaderView(-1, Qt::Horizontal, table);
    header->SetCheckable(false);
    header->setSortableColumns({}, LogRules::ColCount, true);
    header->setStretchLastSection(true);
    table->setHorizontalHeader(header);
    table->setModel(m_filter);
    table->setItemDelegate(m_delegate);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths are set after the model, because until then the header has no columns to resize.
    table->setColumnWidth(LogRules::ColTime, kTimeColumnWidth);
    table->setColumnWidth(LogRules::ColClass, kClassColumnWidth);
    FixedColumns::Apply(table, FixedColumns::Table::Log);
    table->setSortingEnabled(true);
    m_ui->pageNavigator->SetPagedModel(m_filter);

    // Read once, so both ends of the default range are measured from the same moment: ten days
    // back and ten days ahead.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime earliest =
        QDateTime::fromString(QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    for (QDateTimeEdit* edit : {m_ui->m_start_time, m_ui->m_end_time}) {
        edit->setDisplayFormat(QLatin1String(kTimeFormat));
        edit->setMinimumDateTime(earliest);
    }
    m_ui->m_start_time->setDateTime(now.addDays(-kRangeDays));
    m_ui->m_end_time->setDateTime(now.addDays(kRangeDays));

    // Shows the counts for the still empty table; model and filter exist by now, as this call
    // requires.
    OnLogFilterCount();
    connect(m_ui->m_buttonLogSearch, &QPushButton::clicked, this, &PageLogManager::OnSystemLogSearch);
    connect(m_ui->m_buttonLogClear, &QPushButton::clicked, this, &PageLogManager::OnSystemLogClear);
    connect(m_ui->m_buttonLogbak, &QPushButton::clicked, this, &PageLogManager::OnSystemLogBak);
    // The two text fields act at different times: the keyword is stored and applied to the next
    // search result, while the filter field narrows the rows already in the table with each edit.
    connect(m_ui->keywordedt, &QLineEdit::textChanged, this, &PageLogManager::OnKeywordChanged);
    connect(m_ui->m_edit_filter, &QLineEdit::textChanged, this, &PageLogManager::OnLogFiltering);
    connect(m_ui->pageNavigator, &ZODUD::PageNavigator::SignalPageSizeChanged, this,
            &PageLogManager::OnLogFilterCount);
    m_ui->m_checkalarmlog->hide();
    m_ui->m_checkalarmlog->setChecked(false);
}

int PageLogManager::OnDataSyncEvent(VMSAppEvent*)
{
    // Data sync events do not touch the table, which changes through the page's own search and
    // clear.
    return 0;
}

int PageLogManager::OnDataInitEvent(VMSAppEvent* event)
{
    // The splash text is optional and is skipped without an application object; the base class
    // handles the event in both cases.
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0031_LogSearch")),
                               kSplashMs);
    return JXCDispatcher::OnDataInitEvent(event);
}

int PageLogManager::OnDataChangeEvent(VMSAppEvent*)
{
    return 0;
}

void PageLogManager::OnKeywordChanged(const QString& text)
{
    m_keyword = text;
}

void PageLogManager::OnLogTypeCurTextChanged(const QString&)
{
    MultiComboBox* box = m_ui->m_logoptcbx;
    // Clearing also discards the user's earlier ticks, so switching the type always starts with
    // all of its operations checked.
    box->clear();
    // The operation code is stored with each entry; OnSearchLogReturn gets these codes back from
    // GetCheckedData and compares them with the records.
    for (int operation : LogRules::OperationsOfType(m_ui->m_logtypecbx->currentIndex()))
        box->AddItem(Tr(LogRules::OperationKey(operation)), operation);
    QStringList texts;
    for (int row = 0; row < box->count(); ++row)
        texts << box->itemText(row);
    box->SetCheckedTexts(texts);
}

void PageLogManager::OnSystemLogSearch()
{
    RefPtr<IVMSCmdLOG> command(IVMSCmdLOG::CreateObject());
    IVMSCmdLOG::tag_CMD_ITEM& item = command->GetValue();
    item.start = UtcTime(m_ui->m_start_time->dateTime());
    item.end = UtcTime(m_ui->m_end_time->dateTime());
    const int type = m_ui->m_logtypecbx->currentIndex();
    // Validated before the task starts, so a reversed range or a missing type costs no server call
    // and leaves the current table alone.
    switch (LogRules::CheckSearch(item.start.GetTicks(), item.end.GetTicks(), type)) {
    case LogRules::SearchCheck::TimeReversed:
        ZODUD::NotifierManager::instance().notify(Tr("K4505_Fail"), Tr("K4754_ErrMsgAboutTime"), 1, "#");
        return;
    case LogRules::SearchCheck::NoType:
        ZODUD::NotifierManager::instance().notify(Tr("K4505_Fail"), Tr("K6941_SelectLogType"), 1, "#");
        return;
    case LogRules::SearchCheck::Ok:
        break;
    }
    item.kind = IVMSCmdLOG::CMD_SEARCH;
    item.classMask = LogRules::ClassMaskOfType(type);
    // The answer comes to OnSearchLogReturn on the GUI thread.
    JXCServer* server = GetServer();
    // The task receives the server and the command by value and reads no widget. The captured
    // reference keeps the command alive after this method has returned.
    ZODUD::BusyLoading::Run<RefPtr<IVMSList>>(
        m_ui->widget, [server, command]() { return SearchLogTask(server, command.get()); },
        [this](RefPtr<IVMSList> found) {
            m_result = std::move(found);
            OnSearchLogReturn(0);
        });
}

void PageLogManager::SearchLogTaskReturn(int result)
{
    OnSearchLogReturn(result);
}

RefPtr<IVMSList> PageLogManager::SearchLogTask(JXCServer* server, IVMSCmdLOG* command)
{
    RefPtr<IVMSList> result(IVMSList::CreateObject());
    JXCSearchLog(server, command, result.get());
    return result;
}

void PageLogManager::OnSearchLogReturn(int result)
{
    // A failed search leaves the rows of the previous one on screen.
    if (result != 0)
        return;
    // Taking the list out of the member means it is released when this method ends, rather than
    // being held until the next search.
    RefPtr<IVMSList> found = std::move(m_result);
    m_model->Clear();
    // Checked operations and keyword are read when the answer arrives, not when the search starts.
    // They are not part of the command, so the server returns records by time and class alone and
    // the rest is sorted out here.
    const QVariantList operations = m_ui->m_logoptcbx->GetCheckedData();
    RefPtr<IVMSList> kept(IVMSList::CreateObject());
    // A missing list skips the loop, and the table simply ends up empty.
    for (int i = 0; found && i < found->GetCount(); ++i) {
        // The cast is unchecked and relies on the search filling the list with log records only.
        const auto* log = static_cast<const IVMSDataLOG*>(found->At(i));
        if (LogRules::KeepRecord(*log, m_keyword, operations))
            kept->Add(found->At(i));
    }
    m_model->SetupModelData(kept.get());
    OnLogFilterCount();
    // Returns to page 1, since the new result may have fewer pages than the one being viewed: with
    // 20 rows a page, 7 records leave nothing to show on page 3. The page size chosen by the user
    // is kept.
    m_filter->SetPageInfo(1, m_ui->pageNavigator->GetPageSize());
    m_filter->invalidate();
    UpdatePaging();
}

void PageLogManager::UpdatePaging()
{
    m_ui->pageNavigator->GetPageInfo();
    m_ui->pageNavigator->UpdatePageInfo();
}

void PageLogManager::OnLogFiltering(const QString& text)
{
    // SetupForm starts with a case-insensitive filter; from the first edit of the field on, case
    // matters, as it does for the keyword.
    m_filter->setFilterCaseSensitivity(Qt::CaseSensitive);
    m_filter->setFilterRegExp(LogRules::MakeKeywordPattern(text));
    OnLogFilterCount();
    UpdatePaging();
}

void PageLogManager::OnLogFilterCount()
{
    int items = 0;
    int pages = 0;
    int current = 0;
    int size = 0;
    // The call fills all four values by reference; the label needs the item count alone.
    m_filter->GetPageInfo(items, pages, current, size);
    // The first number is the filter's count and the second the model's total, so a filter passing
    // 7 of 120 rows gives 7 and 120.
    m_ui->m_lbl_filter->setText(Tr("K0446_TotalSelection").arg(items).arg(m_model->GetRowCount()));
}

void PageLogManager::LogHeaderCheckChange(bool checkstate)
{
    m_model->SetAllItemCheckState(checkstate);
}

void PageLogManager::OnSystemLogClear()
{
    if (ZODUD::MessageBox::Warning(this, QString(), Tr("K6946_LogClearTip"),
                                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
        return;
    RefPtr<IVMSCmdLOG> command(IVMSCmdLOG::CreateObject());
    // No time range or class is set, so the dates and type chosen in the form have no influence on
    // clearing.
    command->GetValue().kind = IVMSCmdLOG::CMD_CLEAR;
    // The table is emptied only after the server reports success; otherwise the records stay
    // visible, because they still exist.
    if (JXCClearLog(GetServer(), command.get()) != 0)
        return;
    m_model->Clear();
    OnLogFilterCount();
    UpdatePaging();
}

void PageLogManager::OnSystemLogBak()
{
    const QString path =
        FileChoosers::ChooseSaveFile(this, Tr("LogBak"), QStringLiteral("log"), QStringLiteral("*.xml"));
    // An empty path means that no file was chosen, which is not an error and gives no message.
    if (path.isEmpty())
        return;
    // A back-up that could not be written completely is reported; the old file, if any, stays.
    if (LogBackup::Write(*m_model, path) != LogBackup::Ok)
        ZODUD::NotifierManager::instance().notify(Tr("K4505_Fail"), Tr("K6404_OperationFail"), 1, "#");
}
