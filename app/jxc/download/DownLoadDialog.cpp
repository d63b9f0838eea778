#include "download/DownLoadDialog.h"

#include "download/DownloadRecManager.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {
QString Text(const char* key)
{
    return QCoreApplication::translate("DownLoadDialog", key);
}
} // namespace

DownLoadDialog::DownLoadDialog(QWidget* parent)
    : ZODUD::FramelessForm(parent, Qt::Tool | Qt::FramelessWindowHint), m_list(new QListWidget()),
      m_empty(new QLabel())
{
    setObjectName(QStringLiteral("DownLoadDialog"));
    SetTitle(Text("K0069_strDownLoad"));
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    m_list->setObjectName(QStringLiteral("downloadList"));
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty);
    layout->addWidget(m_list);
    SetMainWidget(body);
    connect(this, &DownLoadDialog::SignalDeviceKeyChanged, this, &DownLoadDialog::OnDeviceKeyChanged);
    UpdateEmptyText();
}

bool DownLoadDialog::IsDownloading() const
{
    return DownloadRecManager::GetInstance()->IsDownloading();
}

int DownLoadDialog::GetRowCount() const
{
    return m_list->count();
}

void DownLoadDialog::StopAllDownloads()
{
    DownloadRecManager::GetInstance()->StopAll();
    m_list->clear();
    UpdateEmptyText();
    emit signal_showwholeprogress(kWholeDone);
}

void DownLoadDialog::slotDownloadStar(long deviceId, uint channel, const char* locator, const char* accessKey)
{
    // The locator may carry credentials: the row names the device and channel only.
    Q_UNUSED(locator)
    const QString name = Text("K0069_strDownLoad") + QStringLiteral(" %1-%2").arg(deviceId).arg(channel + 1);
    DownloadRecManager::GetInstance()->AddStartedTask(deviceId, channel, name);
    if (accessKey && *accessKey)
        m_keys.insert(int(deviceId), QString::fromUtf8(accessKey));
    m_list->addItem(name);
    UpdateEmptyText();
    emit signal_showwholeprogress(0);
}

void DownLoadDialog::OnDeviceKeyChanged(int deviceId, const QString& accessKey)
{
    m_keys.insert(deviceId, accessKey);
}

void DownLoadDialog::UpdateEmptyText()
{
    m_empty->setText(m_list->count() == 0 ? Text("K3590_NoDownloadTask") : QString());
    m_empty->setVisible(m_list->count() == 0);
}

void DownLoadDialog::hideEvent(QHideEvent* event)
{
    ZODUD::FramelessForm::hideEvent(event);
    emit signal_hideDownLoadDialog();
}
