/*
 * Shows one download task and reports clicks as signals; it does not start, stop or delete
 * anything itself. It also stores the target, key and name that the dialog reads back for
 * StartDown. SetDownState picks the visible controls, while UpdateSpeed has the status line built
 * from the stored state and error code, so these two must be set before it is called.
 */
#include "download/DownLoadItemWidget.h"

#include "download/DownloadRowText.h"
#include "download/DownloadTaskState.h"
#include "ui_DownLoadItemWidget.h"

#include "Plimsa/VMSTranslator.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

namespace {
constexpr int kTipMs = 10000;
constexpr int kShowFileWidth = 100;
// Limit in bytes for a stored text: a 600-byte name keeps its first 511.
constexpr int kMaxText = 511;
constexpr int kFullPercent = 100;

QString Text(const char* key)
{
    return VMSTranslator::Text(QLatin1String(key));
}

void Store(QByteArray* field, const char* text)
{
    // Null leaves the field as it was. Other text is copied, so the caller's buffer may go away
    // afterwards.
    if (text)
        *field = QByteArray(text).left(kMaxText);
}
} // namespace

DownLoadItemWidget::DownLoadItemWidget(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::DownLoadItemWidget>()), m_menu(new QMenu(this))
{
    m_ui->setupUi(this);
    m_ui->progressBar_downloadProgress->setValue(0);
    const struct
    {
        QWidget* button;
        const char* key;
    } tips[] = {{m_ui->pushButton_cancel, "K3516_StopDownload"},
                {m_ui->pushButton_deltask, "K0008_Delete"},
                {m_ui->m_btnPlay, "K3533_Play"},
                {m_ui->m_btnDownloadRetry, "K8617_ReDownload"}};
    for (const auto& tip : tips) {
        tip.button->setToolTip(Text(tip.key));
        tip.button->setToolTipDuration(kTipMs);
    }
    const struct
    {
        QAbstractButton* button;
        const char* icon;
    } icons[] = {{m_ui->pushButton_cancel, ":/res/default/image/svg/stop.svg"},
                 {m_ui->pushButton_deltask, ":/res/default/image/svg/delete.svg"},
                 {m_ui->m_btnPlay, ":/res/default/image/svg/play.svg"},
                 {m_ui->m_btnDownloadRetry, ":/res/default/image/svg/refresh.svg"},
                 {m_ui->m_btnOrderUp, ":/res/default/image/svg/arrow_up.svg"},
                 {m_ui->m_btnOrderDown, ":/res/default/image/svg/arrow_down.svg"}};
    for (const auto& icon : icons)
        icon.button->setIcon(QIcon(QLatin1String(icon.icon)));
    // a text longer than the button is elided by it
    m_ui->m_btnShowFile->setFixedWidth(kShowFileWidth);
    m_ui->m_btnShowFile->setText(Text("K3558_ShowInFolder"));

    m_menu->addAction(Text("K5326_QuickTop"))->setData(QStringLiteral("quicktop"));
    m_menu->addAction(Text("K6498_ClearAll"))->setData(QStringLiteral("clear"));
    connect(m_menu, &QMenu::triggered, this, &DownLoadItemWidget::OnMenuTriggered);

    // Chaining signal to signal makes this row the sender and not the button, which the dialog
    // needs to find the row.
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this, &DownLoadItemWidget::signal_stopDown);
    connect(m_ui->pushButton_deltask, &QPushButton::clicked, this, &DownLoadItemWidget::signal_delTask);
    connect(m_ui->m_btnShowFile, &QPushButton::clicked, this, &DownLoadItemWidget::signal_showFile);
    connect(m_ui->m_btnPlay, &QToolButton::clicked, this, &DownLoadItemWidget::signal_playfile);
    connect(m_ui->m_btnOrderUp, &QToolButton::clicked, this, &DownLoadItemWidget::signal_orderUp);
    connect(m_ui->m_btnOrderDown, &QToolButton::clicked, this, &DownLoadItemWidget::signal_orderDown);
    connect(m_ui->m_btnDownloadRetry, &QToolButton::clicked, this, &DownLoadItemWidget::signal_downloadretry);
    m_ui->label_downItemName->SetElidedMode(Qt::ElideMiddle);
}

// Defined here because unique_ptr needs the form's full type to delete it.
DownLoadItemWidget::~DownLoadItemWidget() = default;

void DownLoadItemWidget::SetDstPath(const char* locator)
{
    Store(&m_strDst, locator);
}

void DownLoadItemWidget::SetKey(const char* key)
{
    Store(&m_szKey, key);
}

void DownLoadItemWidget::SetFileName(const char* name)
{
    Store(&m_fileName, name);
}

void DownLoadItemWidget::SetDownState(int state)
{
    // Stored before the range check, so UpdateSpeed also works with a state outside the table,
    // while the controls stay as they were.
    m_downState = state;
    if (state < TaskWaiting || state > TaskStartFailed)
        return;
    // stop, delete, play, show in folder, status line, retry
    static const bool shown[4][6] = {{false, true, false, false, true, false},
                                     {true, false, false, false, true, false},
                                     {false, true, true, true, false, false},
                                     {true, false, false, false, true, true}};
    // The state is the row number, so the table needs one row per state, in order and starting at
    // TaskWaiting. State 3, for example, shows stop, the status line and retry.
    const bool* row = shown[state];
    m_ui->pushButton_cancel->setVisible(row[0]);
    m_ui->pushButton_deltask->setVisible(row[1]);
    m_ui->m_btnPlay->setVisible(row[2]);
    m_ui->m_btnShowFile->setVisible(row[3]);
    m_ui->label_speed->setVisible(row[4]);
    m_ui->m_btnDownloadRetry->setVisible(row[5]);
}

void DownLoadItemWidget::SetOrderVisible(bool visible)
{
    // The arrows are set apart from SetDownState because they follow the task's order flag and not
    // its state.
    m_ui->m_btnOrderUp->setVisible(visible);
    m_ui->m_btnOrderDown->setVisible(visible);
}

void DownLoadItemWidget::SetProgress(int percent)
{
    m_ui->progressBar_downloadProgress->setValue(percent);
}

void DownLoadItemWidget::SetShowName(const QString& name)
{
    m_ui->label_downItemName->setText(name);
}

void DownLoadItemWidget::UpdateSpeed(unsigned bitsPerSecond, uint64_t downloaded, uint64_t total,
                                     uint64_t secondsLeft)
{
    bool keep = false;
    const QString text = DownloadRowText::StatusLine(m_downState, m_errorCode, bitsPerSecond, downloaded,
                                                     total, secondsLeft, &keep);
    // Fills the bar even if the last poll reported less, say 99; it also fills the bar of a
    // rebuilt row, which begins at 0.
    if (m_downState == TaskStopped)
        SetProgress(kFullPercent);
    // StatusLine sets keep when the text already shown is to stay; the new text is then dropped.
    if (!keep)
        m_ui->label_speed->setText(text);
}

void DownLoadItemWidget::OnMenuTriggered(QAction* action)
{
    const QString data = action ? action->data().toString() : QString();
    // Actions are compared by their data because their labels are translated.
    if (data == QLatin1String("quicktop"))
        emit signal_quicktop();
    else if (data == QLatin1String("clear"))
        emit signal_clear();
}

void DownLoadItemWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // Handling the event here keeps it from the dialog, so a right click on a row opens this menu
    // and not the dialog's own.
    Q_UNUSED(event)
    m_menu->exec(QCursor::pos());
}
