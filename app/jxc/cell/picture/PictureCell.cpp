/*
 * Runs searching, stepping and downloading as tasks on the controller and paints the picture that
 * comes back. A fetched picture does not arrive with a task's result: the controller's
 * sigPacketAlready brings it, OnPacketAlready keeps it in m_packet, the loader decodes it into
 * m_picture and DrawCell paints that. CELL_STATE_WORKING stands for a finished search and must be
 * set before stepping or picking; CELL_STATE_BUSY marks a running step and holds off a new search.
 * Closing goes through the controller, whose sigCloseWnd leads to OnCloseWnd, where the cell drops
 * packet, picture and both states.
 */
#include "cell/picture/PictureCell.h"

#include "cell/notice/OperationNotices.h"
#include "cell/picture/PicDownlodDlg.h"
#include "cell/playback/PlaybackCellRules.h"
#include "cell/playback/PlaybackRequests.h"
#include "cell/video/CellResult.h"

#include "base/OutsidePicture.h"
#include "base/PictureLoader.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/MultiMessageBox.h"
#include "Plimsa/VMSTranslator.h"
#include "VAZavu/CPacket.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>

#include <memory>
#include <vector>

namespace {
constexpr char kSearchTask[] = "OnPlaybackPic";
constexpr char kFirstTask[] = "OnPlayFirstPic";
constexpr char kNextTask[] = "OnPlayNextPic";
constexpr char kPrevTask[] = "OnPlayPrevPic";
constexpr char kDownloadTask[] = "OnDownloadFile";
constexpr char kPathItem[] = "pathname=";
constexpr int kNoticeType = 1;
constexpr int kDialogAccepted = 1;

// The lists the download dialog made, freed once their download has ended.
struct DownloadLists
{
    std::vector<std::unique_ptr<CJXFileDescList>> lists;
    QVector<PictureListEntry> entries;
};
} // namespace

PictureCell::PictureCell(QWidget* parent)
    : Cell(parent), m_ctrl(new PictureActionCtrl(this)), m_loader(new PictureLoader(this))
{
    connect(m_ctrl, &PictureActionCtrl::sigCloseWnd, this, &PictureCell::OnCloseWnd);
    connect(m_ctrl, &PictureActionCtrl::sigPacketAlready, this, &PictureCell::OnPacketAlready);
    connect(m_ctrl, &PictureActionCtrl::sigPlayFileDesc, this, &PictureCell::OnPlayFileDesc);
    connect(m_ctrl, &PictureActionCtrl::sigErrorReported, this, &PictureCell::OnErrorReported);
}

PictureCell::~PictureCell()
{
    // only this cell's tasks: another picture cell's go on
    WithdrawTasks();
    // a fetched picture still on its way here is ours to release
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    // Comes after the queued calls were delivered, because each of them may have put a new packet
    // into m_packet through OnPacketAlready.
    ReleasePacket();
    // The controller is a child and is deleted only after this body has run; with its signals
    // blocked, nothing it emits until then calls a slot of a half-destroyed cell.
    m_ctrl->blockSignals(true);
}

// Clearing the pointer makes a second call do nothing, so the destructor can follow OnCloseWnd and
// a null packet needs no special case.
void PictureCell::ReleasePacket()
{
    if (m_packet)
        m_packet->Release();
    m_packet = nullptr;
}

void PictureCell::StartSearch(const QVector<CellPlaybackParam>& items)
{
    if (TestState(CELL_STATE_BUSY))
        return;
    if (TestState(CELL_STATE_WORKING))
        m_ctrl->Close();
    // The task captures the controller and a copy of the items, not the cell, so the work itself
    // touches no widget and does not depend on the caller's vector.
    PictureActionCtrl* ctrl = m_ctrl;
    SubmitTask(
        QString::fromLatin1(kSearchTask), [ctrl, items] { return QVariant(ctrl->StartSearch(items)); },
        [this](const QVariant& result) {
            // On failure Close also resets the cell through OnCloseWnd. The panel is told in both
            // cases and passes the flag on with sigCellWorking.
            const bool found = result.toInt() == CELL_OK;
            if (found)
                SetState(CELL_STATE_WORKING, true);
            else
                m_ctrl->Close();
            SendRequest(PLAYBACK_REQ_WORKING, found);
            update();
        });
}

// The shared path of the three steps; the member pointer selects the controller call. Busy is
// cleared whatever the result, so a failed step does not leave the waiting text up. With reportEnd
// set, every result but CELL_OK sends the request, a failed fetch as well as the end of the lists.
void PictureCell::Step(const char* key, int (PictureActionCtrl::*step)(), bool reportEnd)
{
    if (!TestState(CELL_STATE_WORKING))
        return;
    PictureActionCtrl* ctrl = m_ctrl;
    SubmitTask(
        QString::fromLatin1(key), [ctrl, step] { return QVariant((ctrl->*step)()); },
        [this, reportEnd](const QVariant& result) {
            SetState(CELL_STATE_BUSY, false);
            if (reportEnd && result.toInt() != CELL_OK)
                SendRequest(PLAYBACK_REQ_NO_NEXT_PICTURE);
            update();
        });
    SetState(CELL_STATE_BUSY, true);
    update();
}

void PictureCell::PlayFirstPic()
{
    Step(kFirstTask, &PictureActionCtrl::PlayFirstPicture, false);
}

void PictureCell::PlayNextPic()
{
    // Only this step reports its end: PLAYBACK_REQ_NO_NEXT_PICTURE becomes the panel's
    // sigPlayFileFail.
    Step(kNextTask, &PictureActionCtrl::PlayNextPicture, true);
}

void PictureCell::PlayPrevPic()
{
    Step(kPrevTask, &PictureActionCtrl::PlayPrevPicture, false);
}

void PictureCell::PlayFileDesc(int index, const QString& uri)
{
    if (!TestState(CELL_STATE_WORKING))
        return;
    PictureActionCtrl* ctrl = m_ctrl;
    SubmitTask(
        QString::fromLatin1(kSearchTask),
        [ctrl, index, uri] { return QVariant(ctrl->PlayPicture(index, uri)); },
        [this](const QVariant& /*result*/) {
            SetState(CELL_STATE_BUSY, false);
            update();
        });
    update();
}

int PictureCell::GetDownloadItems(QVector<PictureListEntry>* items)
{
    if (!TestState(CELL_STATE_WORKING))
        return CELL_ERR_FAILED;
    return m_ctrl->GetDownloadItems(items);
}

void PictureCell::DownloadPictures()
{
    QVector<PictureListEntry> found;
    // These entries borrow the controller's lists; the dialog gets the same pointers, keyed by
    // list index.
    m_ctrl->GetDownloadItems(&found);
    PicDownlodDlg::PictureMap items;
    for (const PictureListEntry& entry : found)
        items.insert(entry.index, qMakePair(entry.files, entry.channelName));
    auto dialog = std::make_unique<PicDownlodDlg>();
    dialog->SetItems(items);
    if (dialog->exec(ZODUD::ShowModalWindow) != kDialogAccepted)
        return;
    // The same map carries the borrowed lists in and the dialog's own lists out. A borrowed
    // pointer left in it would be taken over by a unique_ptr below and deleted although the
    // controller owns it.
    items.clear();
    dialog->GetCheckedItems(&items);
    dialog.reset();
    // The task's lambda shares this object, so the lists live as long as the download needs them,
    // and the early return below frees them too.
    auto lists = std::make_shared<DownloadLists>();
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        lists->lists.emplace_back(it.value().first);
        // ownsList stays 0, because the unique_ptr above already owns the list; setting it would
        // delete the list twice.
        PictureListEntry entry;
        entry.index = it.key();
        entry.files = it.value().first;
        lists->entries.append(entry);
    }
    QString locator;
    if (m_ctrl->GetDownloadLocator(&locator) != CELL_OK)
        return;
    PictureActionCtrl* ctrl = m_ctrl;
    SubmitTask(
        QString::fromLatin1(kDownloadTask),
        [ctrl, lists, locator] { return QVariant(ctrl->DownloadItems(lists->entries, locator)); },
        [locator](const QVariant& result) {
            for (const QString& part : locator.split(QLatin1Char('&'))) {
                // the notice opens the folder of the path it names: with the "/" that is the download
                // folder itself, without it its parent
                if (part.startsWith(QLatin1String(kPathItem)))
                    NotifyPictureDownloaded(result.toInt() != CELL_OK,
                                            part.mid(int(sizeof(kPathItem)) - 1) + QLatin1Char('/'));
            }
        });
}

void PictureCell::CloseCell()
{
    m_ctrl->Close();
}

void PictureCell::OnCloseWnd()
{
    m_status = 0;
    ReleasePacket();
    // A decoding still under way is cancelled before the picture is cleared, so that its result
    // does not bring the closed picture back.
    m_loader->Cancel();
    m_picture = QPixmap();
    SetState(CELL_STATE_BUSY, false);
    SetState(CELL_STATE_WORKING, false);
    update();
}

// The cell owns the packet from here on, so the one before is released first. A null packet starts
// no decoding, but its status still counts for the next painting.
void PictureCell::OnPacketAlready(int status, CPacket* packet)
{
    m_status = status;
    ReleasePacket();
    m_packet = packet;
    RenderPacket();
}

void PictureCell::RenderPacket()
{
    if (!m_packet)
        return;
    // The size is read here and handed over by value, since the decoding runs off the GUI thread
    // and must not ask the widget.
    const QSize box = size();
    m_loader->Run(
        [bytes = m_packet->FrameGetBuffer(), box] {
            const QImage image = OutsidePicture::Decode(bytes, box);
            // The picture keeps its proportions: 1920x1080 in a 640x640 box becomes 640x360. A
            // null image is passed on unscaled and ends as a null pixmap, for which DrawCell
            // paints the background alone.
            return image.isNull() ? image : image.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
        },
        [this](const QImage& image) {
            m_picture = QPixmap::fromImage(image);
            update();
        });
}

void PictureCell::OnPlayFileDesc(int index, const QString& fileUrl)
{
    // The panel unpacks exactly these two values in this order and refuses a list of another size.
    SendRequest(PLAYBACK_REQ_FILE_DESC, QVariantList{index, fileUrl});
}

void PictureCell::OnErrorReported(int err, const QString& name)
{
    const QString text = PlaybackCellRules::PictureErrorText(err, name);
    // An empty text means that this error gets no notice.
    if (!text.isEmpty())
        ZODUD::MultiMessageBox::Notify(VMSTranslator::Text(QStringLiteral("K6404_OperationFail")), text,
                                       kNoticeType);
}

void PictureCell::DrawCell(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, painter.background());
    painter.setPen(Qt::white);
    const QFontMetrics metrics(painter.font());
    const auto drawText = [&](const QString& text) {
        // The x is the centre less half the text's width: in a rect from 0 with width 400 the
        // centre is 199, so a text 100 wide starts at 149. The y is the baseline, so the text
        // stands on the middle line.
        painter.drawText(rect.center().x() - metrics.horizontalAdvance(text) / 2, rect.center().y(), text);
    };
    // Busy is tested first, so the waiting text replaces the former picture while the next one is
    // fetched.
    if (TestState(CELL_STATE_BUSY)) {
        drawText(VMSTranslator::Text(QStringLiteral("K3519_DownloadWaiting")));
        return;
    }
    if (m_picture.isNull())
        return;
    if (m_status != 0)
        drawText(VMSTranslator::Text(QStringLiteral("K3522_MsgDownloadFileErr")));
    else
        painter.drawPixmap(rect, m_picture);
}
