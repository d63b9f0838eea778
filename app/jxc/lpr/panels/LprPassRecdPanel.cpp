/*
 * Builds a page of record tiles, fills them from found records and keeps one of them selected.
 * SetViewCount has to come before ShowRecords, which fills only tiles that exist. The IVMSList
 * form converts its records and hands them to the list form. Clicks reach OnViewSelected through
 * the mediator interface, and the detail dialog moves the same selection through ShowDetailAt.
 */
#include "lpr/panels/LprPassRecdPanel.h"

#include "lpr/detail/LprDetailDialog.h"
#include "lpr/records/PlateRecords.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "ui_LprPassRecdPanel.h"

#include "Dovrel/IVMSList.h"
#include "Plimsa/FlowLayout.h"

#include <QPainter>
#include <QStyleOption>

#include <algorithm>
namespace {
constexpr int kRecordDirection = 1;
constexpr int kModalMode = 2;
} // namespace

LprPassRecdPanel::LprPassRecdPanel(QWidget* parent) : QWidget(parent), m_ui(new Ui::LprPassRecdPanel)
{
    m_ui->setupUi(this);
    m_flow = new FlowLayout(m_ui->wgtContents, kSpacing, kSpacing, kSpacing);
}

LprPassRecdPanel::~LprPassRecdPanel()
{
    delete m_dialog;
    delete m_ui;
}

void LprPassRecdPanel::SetViewCount(int count)
{
    // An unchanged count keeps the tiles with their pictures and selection; only a different one
    // rebuilds them.
    if (count == m_count || count < 0)
        return;
    ClearViews();
    for (int i = 0; i < count; ++i) {
        // made with the panel as parent; the flow layout puts it in its contents
        auto* tile = new LprView(this, this);
        tile->setFixedSize(kTileWidth, kTileHeight);
        m_flow->addWidget(tile);
        m_tiles.append(tile);
    }
    m_count = count;
}

void LprPassRecdPanel::ClearViews()
{
    // Deselecting comes first because SelectedView looks the tile up in m_tiles; it also reports
    // that no detail can be opened.
    OnViewSelected(nullptr);
    m_flow->clearAll();
    m_tiles.clear();
    m_count = 0;
}

void LprPassRecdPanel::ShowRecords(int deviceId, int channelIndex, int skip,
                                   const QList<LprPassRecord>& records)
{
    // One snapshot is refilled for every tile and released once at the end, so a tile must not
    // rely on its fields staying unchanged after SetSnapshot.
    auto* snapshot = new LprInfoSnapshot();
    // A negative skip counts as 0. With skip 4 and 6 records, the first two tiles get records 4
    // and 5 and the rest are left alone.
    int next = std::max(0, skip);
    for (LprView* tile : m_tiles) {
        if (next >= records.size())
            break;
        const LprPassRecord& record = records[next++];
        snapshot->channel = record.channel;
        snapshot->captureTime = record.captureTime;
        snapshot->captured = record.captured;
        snapshot->plateNumber = record.plateNumber;
        snapshot->scene64 = record.scene;
        snapshot->deviceId = deviceId;
        snapshot->channelIndex = channelIndex;
        tile->SetSnapshot(snapshot);
        // at most at the tile's size, decoded off the GUI thread
        tile->LoadPictures(record.plate, record.vehicle, QSize(kTileWidth, kTileHeight));
    }
    snapshot->Release();
}

void LprPassRecdPanel::ShowRecords(int deviceId, int channelIndex, int skip, IVMSList* records)
{
    // only the records the tiles take are copied
    QList<LprPassRecord> shown;
    const int first = std::max(0, skip);
    // A null list gives no records. With skip 20 and 12 tiles, records 20 to 31 are copied at
    // most.
    for (int i = first; records && i < records->GetCount() && i - first < m_tiles.size(); ++i) {
        LprPassRecord record;
        if (const auto* found = dynamic_cast<const IVMSDataPTR*>(records->At(i))) {
            record.channel = found->GetChannelName();
            record.captureTime = found->GetCaptureTime();
            record.captured = found->GetCaptureMoment();
            record.plateNumber = found->GetPlateNumber();
            record.scene = found->GetPicture(0);
            record.vehicle = found->GetPicture(1);
            record.plate = found->GetPicture(2);
        }
        // An entry of another type is appended as an empty record, so the later ones keep their
        // tile positions.
        shown.append(record);
    }
    // The skipped records were never copied, so the list form starts at 0.
    ShowRecords(deviceId, channelIndex, 0, shown);
}

void LprPassRecdPanel::SetCheckable(bool checkable)
{
    for (LprView* tile : m_tiles)
        tile->SetCheckable(checkable);
}

void LprPassRecdPanel::SelectIndex(int index)
{
    // An index outside the tiles clears the selection.
    OnViewSelected(index >= 0 && index < m_tiles.size() ? m_tiles[index] : nullptr);
}

LprView* LprPassRecdPanel::SelectedView() const
{
    return m_selected >= 0 && m_selected < m_tiles.size() ? m_tiles[m_selected] : nullptr;
}

void LprPassRecdPanel::OnViewSelected(LprView* view)
{
    // A null view clears the selection, while a view that is not one of the tiles only switches
    // the detail off and leaves the selection as it was.
    if (!view) {
        if (LprView* selected = SelectedView())
            selected->SetSelected(false);
        m_selected = -1;
        emit sigDetailEnable(false);
        return;
    }
    const int index = m_tiles.indexOf(view);
    if (index < 0) {
        emit sigDetailEnable(false);
        return;
    }
    // Selecting the same tile again sends no signal.
    if (index == m_selected)
        return;
    if (LprView* selected = SelectedView())
        selected->SetSelected(false);
    // An empty tile can be selected too, but it reports that there is no detail to open.
    emit sigDetailEnable(view->HasContent());
    view->SetSelected(true);
    m_selected = index;
}

void LprPassRecdPanel::OnViewChecked(LprView* view, bool checked)
{
    const int index = m_tiles.indexOf(view);
    if (index >= 0)
        emit sigExportItem(checked, index);
}

void LprPassRecdPanel::ShowDetailAt(int index)
{
    // SetViewCount and ClearViews keep m_count equal to the number of tiles, so this check also
    // guards the list access.
    if (index < 0 || index >= m_count || !m_dialog)
        return;
    LprInfoSnapshot* copy = m_tiles[index]->GetSnapshotCopy();
    m_dialog->SetResult(copy, index);
    // The selection follows the dialog, so the page's tile matches the record on display as the
    // operator steps through.
    SelectIndex(index);
    copy->Release();
}

void LprPassRecdPanel::OpenDetail(LprView* view)
{
    const int position = m_tiles.indexOf(view);
    if (position < 0)
        return;
    if (!m_dialog)
        m_dialog = new LprDetailDialog(kRecordDirection, 0, this, nullptr);
    m_dialog->SetResultCount(m_count);
    m_dialog->SwitchTab(0);
    LprInfoSnapshot* copy = view->GetSnapshotCopy();
    m_dialog->SetResult(copy, position);
    m_dialog->exec(kModalMode);
    copy->Release();
}

void LprPassRecdPanel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
