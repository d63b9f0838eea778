#include "settings/PageCommonSettings.h"

#include "device/page/DevManagerForm.h"
#include "group/PageGroupManager.h"
#include "shell/controlpanel/PlaceholderNote.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
constexpr char kContext[] = "PageCommonSettings";
// Sub-page ids of the management pages.
constexpr int kSubDevices = 2;
constexpr int kSubGroups = 3;
constexpr int kSubUsers = 4;
constexpr int kSubConfiguration = 5;
constexpr int kSubAlarmManager = 100;
constexpr int kSubRecordManager = 101;
constexpr int kSubLogSearch = 105;
} // namespace

PageCommonSettings::PageCommonSettings(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), m_tabs(new QTabWidget(this)), m_devManager(new DevManagerForm(this))
{
    setObjectName(QStringLiteral("PageCommonSettings"));
    SetLabelText(QCoreApplication::translate(kContext, "K0454_Maintain"));
    m_tabs->setObjectName(QStringLiteral("tabSettings"));
    m_tabs->setDocumentMode(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    m_tabOfSubPage.insert(kSubDevices, m_tabs->addTab(m_devManager, QCoreApplication::translate(
                                                                        kContext, "K0022_DeviceManager")));
    m_groupManager = new PageGroupManager(m_tabs);
    m_tabOfSubPage.insert(
        kSubGroups, m_tabs->addTab(m_groupManager, QCoreApplication::translate(kContext, "K0453_DevGroup")));
    AddNoteTab(kSubUsers, "K0021_AccountManager");
    AddNoteTab(kSubConfiguration, "K0023_Configuration");
    AddNoteTab(kSubAlarmManager, "K0025_AlarmManager");
    AddNoteTab(kSubRecordManager, "K0024_RecordManager");
    AddNoteTab(kSubLogSearch, "K0031_LogSearch");

    connect(m_devManager, &DevManagerForm::SignalReconnect, this, &PageCommonSettings::SignalReconnect);
    connect(m_devManager, &DevManagerForm::SignalDevLogin, this, &PageCommonSettings::SignalDevLogin);
    connect(m_devManager, &DevManagerForm::SignalChannelStatusChanged, this,
            &PageCommonSettings::SignalChannelStatusChanged, Qt::DirectConnection);
    connect(m_devManager, &DevManagerForm::signalDownLoadStar, this, &PageCommonSettings::signalDownLoadStar);
    connect(m_groupManager, &PageGroupManager::SignalGroupChanged, m_devManager,
            &DevManagerForm::OnGroupChanged);
    connect(this, &PageCommonSettings::SignalPreviewGroupTreeInit, m_devManager,
            &DevManagerForm::OnPreviewGroupTreeInit);
}

void PageCommonSettings::AddNoteTab(int subId, const char* titleKey)
{
    const QString title = QCoreApplication::translate(kContext, titleKey);
    m_tabOfSubPage.insert(subId, m_tabs->addTab(new PlaceholderNote(title, m_tabs), title));
}

int PageCommonSettings::TabOfSubPage(int subId) const
{
    // Any other id opens the device page.
    return m_tabOfSubPage.value(subId, m_tabOfSubPage.value(kSubDevices));
}

int PageCommonSettings::GetCurrentTab() const
{
    return m_tabs->currentIndex();
}

void PageCommonSettings::SetSubID(int subId)
{
    ZODUD::PageBase::SetSubID(subId);
    m_tabs->setCurrentIndex(TabOfSubPage(subId));
}

int PageCommonSettings::OnLoad()
{
    m_tabs->setCurrentIndex(TabOfSubPage(GetSubID()));
    return ZODUD::PageBase::OnLoad();
}
