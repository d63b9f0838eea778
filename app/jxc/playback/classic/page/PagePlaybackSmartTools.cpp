// The smart tools of the smart playback tab: choosing a tool, the smart search of the current window, its
// periods on the record bar and the per-second map that speeds playback up (or skips) outside them.
#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/page/TimeBar2.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"
#include "playback/classic/smart/smartplaybacksetting.h"

#include "ui_PagePlayback.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/RenderView.h"
#include "ZOZizIRI/JXCGIConfig.h"

using namespace ClassicPageText;

namespace {
// Names the view's drawing shapes for the tools, so the values can go straight to
// StartDrawGeometry and GetGeometry. kShapeNone marks tools that need no drawing.
enum Shape {
    kShapeLine = ZODUD::RenderView::kGraphLine,
    kShapeArea = ZODUD::RenderView::kGraphRegion,
    kShapeRect = ZODUD::RenderView::kGraphGrid,
    kShapeNone = -1
};
// The geometry handed with a smart search of the line, the area and the motion tools.
constexpr int kLineGeometryBytes = 16;
constexpr int kAreaGeometryBytes = 32;
constexpr int kMotionGeometryBytes = 1024;
// the smart search spinner's top above the centre of the search button
constexpr int kSmartBusyAbove = 10;

// The spinner of the smart search that runs, process-wide as the search coordinator's play mode is.
QPointer<ZODUD::BusyLoading>& SmartBusy()
{
    // Built on first use. The QPointer becomes null by itself if the spinner is destroyed along
    // with its parent, so later checks do not touch a dead widget.
    static QPointer<ZODUD::BusyLoading> busy;
    return busy;
}
// The drawn bytes go to the search unchanged, so the view and the device must agree on their size.
// These asserts stop the build if either side changes its layout.
static_assert(kLineGeometryBytes == ZODUD::RenderView::kGraphLineBytes &&
                  kLineGeometryBytes == kJXCGISmartLineBytes,
              "a drawn line is what the device reads");
static_assert(kAreaGeometryBytes == ZODUD::RenderView::kGraphRegionBytes &&
                  kAreaGeometryBytes == kJXCGISmartRegionBytes,
              "a drawn area is what the device reads");
static_assert(ZODUD::RenderView::kGraphPointScale == kJXCGISmartPointScale, "points on one scale");
static_assert(kMotionGeometryBytes == kJXCGISmartAreaBytes, "the motion grid is what the device reads");
} // namespace

// Periods are added, cropped and cleared on the time bar by colour, so the smart colour should be
// taken from here each time; another shade would not name the same periods.
QColor PagePlayback::RecordKindColor(int kind) const
{
    return ClassicPageRules::KindColor(kind, m_colorNormal, m_colorAlarm, m_colorIntelligent);
}

// Paused counts as playing, so a tool can be used on a still picture; stepping does not count.
bool PagePlayback::IsSelectedWindowPlaying() const
{
    const int state = m_displayManager->GetPlayState(m_curWnd);
    return state == VMSDataPBGrid::kPlaying || state == VMSDataPBGrid::kPaused;
}

// Makes the tools exclusive by unchecking every one but the given button; a null button unchecks
// them all. If the given button is not checked, no tool remains chosen, and with clear set the
// found periods go too.
void PagePlayback::SelectSmartKind(QAbstractButton* button, int kind, bool clear)
{
    if (m_tab != kSmartTab)
        return;
    for (QAbstractButton* tool :
         {m_ui->m_btnSmartLine, m_ui->m_btnSmartArea, m_ui->m_btnSmartMotion, m_ui->m_btnSmartMotionFull,
          m_ui->m_btnSmartFace, m_ui->m_btnSmartPeds, m_ui->m_btnSmartVech, m_ui->m_btnSmartBycy}) {
        if (tool != button)
            tool->setChecked(false);
    }
    m_smartKind = kind;
    if (button && button->isChecked())
        return;
    m_smartKind = ClassicPageRules::kSmartNone;
    if (clear) {
        m_smartPeriodRows.clear();
        m_timeBar->ClearTime(0, RecordKindColor(ClassicPageRules::kKindSmart));
        m_smartPeriods.clear();
        m_smartSeconds.clear();
    }
}

// Common handler of the tool buttons. Without a playing or paused window the click is undone. The
// previous drawing is ended before a new one begins, so two shapes are never drawn at once.
void PagePlayback::SmartTool(QAbstractButton* button, int shape, int fullFrame, int kind)
{
    if (!IsSelectedWindowPlaying()) {
        button->setChecked(false);
        return;
    }
    m_displayManager->StopDrawGeometry();
    if (!button->isChecked())
        return;
    if (shape != kShapeNone)
        m_displayManager->StartDrawGeometry(shape, fullFrame);
    SelectSmartKind(button, kind, false);
}

void PagePlayback::on_m_btnSmartLine_clicked()
{
    SmartTool(m_ui->m_btnSmartLine, kShapeLine, 0, ClassicPageRules::kSmartLine);
}

void PagePlayback::on_m_btnSmartArea_clicked()
{
    SmartTool(m_ui->m_btnSmartArea, kShapeArea, 0, ClassicPageRules::kSmartArea);
}

void PagePlayback::on_m_btnSmartMotion_clicked()
{
    SmartTool(m_ui->m_btnSmartMotion, kShapeRect, 0, ClassicPageRules::kSmartMotion);
}

void PagePlayback::on_m_btnSmartMotionFull_clicked()
{
    // Both motion tools share one kind; they differ in the flag for the drawing and in
    // ReadGeometry, which looks at this button.
    SmartTool(m_ui->m_btnSmartMotionFull, kShapeRect, 1, ClassicPageRules::kSmartMotion);
}

void PagePlayback::on_m_btnSmartFace_clicked()
{
    // The face, pedestrian, vehicle and bicycle tools search the whole picture by kind, so no
    // shape is drawn for them.
    SmartTool(m_ui->m_btnSmartFace, kShapeNone, 0, ClassicPageRules::kSmartFace);
}

void PagePlayback::on_m_btnSmartPeds_clicked()
{
    SmartTool(m_ui->m_btnSmartPeds, kShapeNone, 0, ClassicPageRules::kSmartPedestrian);
}

void PagePlayback::on_m_btnSmartVech_clicked()
{
    SmartTool(m_ui->m_btnSmartVech, kShapeNone, 0, ClassicPageRules::kSmartVehicle);
}

void PagePlayback::on_m_btnSmartBycy_clicked()
{
    SmartTool(m_ui->m_btnSmartBycy, kShapeNone, 0, ClassicPageRules::kSmartBicycle);
}

// Ends the drawing on any tab, but resets tools and results only on the smart tab. The second map
// is kept; it has no effect on playback while the kind is kSmartNone.
void PagePlayback::on_m_btnSmartClear_clicked()
{
    m_displayManager->StopDrawGeometry();
    if (m_tab != kSmartTab)
        return;
    for (QAbstractButton* tool :
         {m_ui->m_btnSmartLine, m_ui->m_btnSmartArea, m_ui->m_btnSmartMotion, m_ui->m_btnSmartMotionFull,
          m_ui->m_btnSmartFace, m_ui->m_btnSmartPeds, m_ui->m_btnSmartVech, m_ui->m_btnSmartBycy})
        tool->setChecked(false);
    m_smartKind = ClassicPageRules::kSmartNone;
    m_timeBar->ClearTime(0, RecordKindColor(ClassicPageRules::kKindSmart));
    m_smartPeriods.clear();
    m_smartSeconds.clear();
    m_smartPeriodRows.clear();
}

// Returns a buffer of fixed size for the kind: 16 bytes for a line, 32 for an area and 1024 for
// motion, however much was drawn.
QByteArray PagePlayback::ReadGeometry(int kind)
{
    int shape = kShapeRect;
    int bytes = kMotionGeometryBytes;
    if (kind == ClassicPageRules::kSmartLine) {
        shape = kShapeLine;
        bytes = kLineGeometryBytes;
    } else if (kind == ClassicPageRules::kSmartArea) {
        shape = kShapeArea;
        bytes = kAreaGeometryBytes;
    }
    // Full-frame motion hands every cell of the grid instead of reading the drawing: this view takes the
    // drawing call's flag as "keep what was drawn before", not as "the whole frame", so its drawing would
    // give the rectangles drawn earlier (or none), not the whole frame the tool stands for.
    if (kind == ClassicPageRules::kSmartMotion && m_ui->m_btnSmartMotionFull->isChecked())
        return QByteArray(bytes, static_cast<char>(0xFF));
    // zeroed, then filled with what the window's drawing gives of its shape
    QByteArray geometry(bytes, '\0');
    QByteArray drawn;
    // Copies no more than fits and keeps the size: 10 drawn bytes for a line leave 6 zeros behind
    // them, and 40 for an area are cut to 32. A failed read leaves all zeros.
    if (m_displayManager->GetGeometry(shape, &drawn) == 0)
        geometry.replace(0, std::min(bytes, drawn.size()), drawn.left(bytes));
    return geometry;
}

// Starts a search with the chosen tool in the current window. Old results are dropped first, so a
// search that cannot start leaves an empty bar, not the hits of the one before.
void PagePlayback::on_m_btnSmartSearch_clicked()
{
    m_ui->m_btnSmartSearch->setChecked(false);
    m_timeBar->ClearTime(0, RecordKindColor(ClassicPageRules::kKindSmart));
    m_smartPeriods.clear();
    m_smartSeconds.clear();
    m_smartPeriodRows.clear();
    VMSDataPBGrid* record = m_displayManager->GetWindowData(m_curWnd);
    if (!record)
        return;
    // Connected at each search; the unique connection keeps the end handler from running once per
    // earlier search.
    connect(Panel(), &RecordSearch::SignalSearchSmartEnd, this, &PagePlayback::OnSearchSmartEnd,
            Qt::UniqueConnection);
    QByteArray geometry;
    switch (m_smartKind) {
    case ClassicPageRules::kSmartMotion:
    case ClassicPageRules::kSmartLine:
    case ClassicPageRules::kSmartArea:
        geometry = ReadGeometry(m_smartKind);
        break;
    case ClassicPageRules::kSmartFace:
    case ClassicPageRules::kSmartPedestrian:
    case ClassicPageRules::kSmartVehicle:
    case ClassicPageRules::kSmartBicycle:
        break;
    // No tool is chosen, so there is nothing to search for.
    default:
        return;
    }
    // A search that did not start leaves here, before the spinner and the disabled panel, which
    // wait for the end signal to be undone.
    if (Panel()->searchSmartEvent(record->GetGroupID(), record->GetChanID(), m_curWnd, m_smartKind,
                                  new QByteArray(geometry)) != 0)
        return;
    QWidget* cover = m_ui->m_btnSmartSearch->parentWidget()
                         ? m_ui->m_btnSmartSearch->parentWidget()->parentWidget()
                         : nullptr;
    SmartBusy() = ZODUD::BusyLoading::animate(cover ? cover : this);
    if (SmartBusy()) {
        // the button's centre where the spinner lives (the button's parent sits inside the cover)
        QWidget* host = SmartBusy()->parentWidget();
        // mapTo needs the host to be an ancestor of the button. With the centre at x 100 and a
        // spinner 40 wide, it is placed at x 80.
        const QPoint centre = m_ui->m_btnSmartSearch->mapTo(host, m_ui->m_btnSmartSearch->rect().center());
        SmartBusy()->move(centre.x() - SmartBusy()->width() / 2, centre.y() - kSmartBusyAbove);
    }
    // Stays disabled until OnSearchSmartEnd, so no second search can be started from the panel
    // meanwhile.
    Panel()->setEnabled(false);
}

void PagePlayback::OnSearchSmartEnd()
{
    StopSmartBusy();
    Panel()->setEnabled(true);
}

// Can be called at any time, also without a spinner. deleteLater only deletes once the event loop
// runs, so the pointer is cleared by hand and a second call does not close the same widget again.
void PagePlayback::StopSmartBusy()
{
    if (SmartBusy()) {
        SmartBusy()->close();
        SmartBusy()->deleteLater();
    }
    SmartBusy() = nullptr;
}

// The members change only when the dialog ends with 1, so leaving it otherwise keeps the old
// settings.
void PagePlayback::on_m_btnSmartSetting_clicked()
{
    smartplaybacksetting dialog(this);
    dialog.SetTitle(Tr("K4760_Set"));
    dialog.SetValues(m_skipNonFocus, m_nonFocusSpeed, m_focusSpeed, m_preAdvanceSec, m_preDelaySec);
    if (dialog.exec(ZODUD::ShowModalApp) != 1)
        return;
    m_skipNonFocus = dialog.IsSkipNonFocus();
    m_nonFocusSpeed = dialog.GetNonFocusSpeed();
    m_focusSpeed = dialog.GetFocusSpeed();
    m_preAdvanceSec = dialog.GetPrePlayAdvance();
    m_preDelaySec = dialog.GetPrePlayDelay();
    // The hits are the same, only the margins around them may have changed, so the map is rebuilt
    // without reloading the periods.
    BuildSmartSecondMap(false);
}

// Turns the search's hit map into periods and draws them. Without a manager or a map it returns
// early and the earlier periods stay.
void PagePlayback::LoadSmartPeriods()
{
    RecordSearchManager* manager = m_searchManager->GetSmartManager();
    const uint8_t* hits = manager ? manager->GetSmartMap() : nullptr;
    if (!hits)
        return;
    // The map is read as one byte per second of the day, so it must hold at least kDaySeconds
    // bytes; the QByteArray takes its own copy.
    m_smartSeconds = ClassicPageRules::PeriodsFromHits(
        QByteArray(reinterpret_cast<const char*>(hits), ClassicPageRules::kDaySeconds));
    // The same periods are kept in three forms: seconds for the map, times for the playback checks
    // and rows of hours, minutes and seconds. They must be rebuilt together to stay in step.
    m_smartPeriods.clear();
    for (const auto& period : m_smartSeconds)
        m_smartPeriods.append({TimeOfDayOnly(period.first), TimeOfDayOnly(period.second)});
    m_smartPeriodRows.clear();
    for (const auto& period : m_smartSeconds)
        m_smartPeriodRows.append({SecondsToHms(period.first), SecondsToHms(period.second)});
    const QColor color = RecordKindColor(ClassicPageRules::kKindSmart);
    for (const auto& period : m_smartSeconds)
        m_timeBar->AddTime(0, period.first, period.second, color);
    // smart periods only where something was recorded
    m_timeBar->CropSmartPeroid(0, color);
    m_timeBar->Update();
}

// Sets only the clock part: 3725 gives 01:02:05. The date carries no meaning, so
// IsPastLastSmartPeriod takes it from the played time.
CJXTime PagePlayback::TimeOfDayOnly(int seconds)
{
    CJXTime time;
    const ClassicPageRules::Hms hms = SecondsToHms(seconds);
    time.SetHour(hms.hour);
    time.SetMinute(hms.minute);
    time.SetSecond(hms.second);
    return time;
}

ClassicPageRules::Hms PagePlayback::SecondsToHms(int seconds)
{
    return ClassicPageRules::SecondsToHms(seconds);
}

// Finds the next second of the map worth playing, on the same date as the given time. It gives
// false and leaves next untouched when an argument is null, the map is empty or no marked second
// follows.
bool PagePlayback::NextSmartSecond(const CJXTime* time, CJXTime* next) const
{
    if (!time || !next || m_smartSecondMap.isEmpty())
        return false;
    const int second =
        ClassicPageRules::NextMarkedSecond(m_smartSecondMap, ClassicPageRules::SecondOfDay(*time));
    if (second < 0)
        return false;
    *next = ClassicPageRules::TimeOfDay(*time, second);
    return true;
}

// Takes the kind from the buttons rather than from m_smartKind. The first checked tool in the
// table wins, and 0 means none is checked.
int PagePlayback::CheckedSmartKind() const
{
    const struct
    {
        QAbstractButton* tool;
        int kind;
    } tools[] = {{m_ui->m_btnSmartLine, ClassicPageRules::kSmartLine},
                 {m_ui->m_btnSmartArea, ClassicPageRules::kSmartArea},
                 {m_ui->m_btnSmartMotion, ClassicPageRules::kSmartMotion},
                 {m_ui->m_btnSmartMotionFull, ClassicPageRules::kSmartMotion},
                 {m_ui->m_btnSmartFace, ClassicPageRules::kSmartFace},
                 {m_ui->m_btnSmartPeds, ClassicPageRules::kSmartPedestrian},
                 {m_ui->m_btnSmartVech, ClassicPageRules::kSmartVehicle},
                 {m_ui->m_btnSmartBycy, ClassicPageRules::kSmartBicycle}};
    for (const auto& entry : tools) {
        if (entry.tool->isChecked())
            return entry.kind;
    }
    return 0;
}

// Pass true after a new search to read its periods first, false when only the lead and trail
// seconds changed. The map always comes from m_smartSeconds, so it must be rebuilt whenever these
// change.
void PagePlayback::BuildSmartSecondMap(bool reload)
{
    if (reload)
        LoadSmartPeriods();
    m_smartSecondMap = ClassicPageRules::BuildSecondMap(m_smartSeconds, m_preAdvanceSec, m_preDelaySec);
}

// Called on the tick with the played time. It does nothing unless the smart tab is open, a tool is
// chosen and both periods and map exist. DecideSmartStep then says whether to change the speed or
// to jump ahead.
void PagePlayback::ApplySmartPlaybackSpeed(const CJXTime* time)
{
    if (m_tab != kSmartTab || m_smartKind == ClassicPageRules::kSmartNone || m_smartPeriods.isEmpty() ||
        !time || m_smartSecondMap.isEmpty())
        return;
    const int wnd = m_curWnd;
    const ClassicPageRules::SmartStep step = ClassicPageRules::DecideSmartStep(
        m_smartSecondMap, ClassicPageRules::SecondOfDay(*time), m_displayManager->GetSpeedLevel(wnd),
        m_skipNonFocus, m_focusSpeed, m_nonFocusSpeed);
    if (step.setSpeed) {
        m_displayManager->SetSpeed(wnd, step.level);
        m_ui->m_playSpeed->setText(QStringLiteral("x%1").arg(step.speed));
    }
    CJXTime next;
    // Seeks only if a marked second follows. After the last one nothing is queued, and
    // IsPastLastSmartPeriod lets OnTimer close the window.
    if (step.seekSecond >= 0 && NextSmartSecond(time, &next))
        m_displayManager->QueueSmartSeek(wnd, next);
}

// True only while parts outside the periods are skipped; otherwise playback runs on after the last
// one. The end itself counts as past: with a last period ending at 10:05:00, 10:04:59 gives false
// and 10:05:00 gives true.
bool PagePlayback::IsPastLastSmartPeriod(const CJXTime* time) const
{
    if (m_tab != kSmartTab || m_smartKind == ClassicPageRules::kSmartNone || m_smartPeriods.isEmpty() ||
        !time || !m_skipNonFocus)
        return false;
    // the last period's end on the played day
    const CJXTime& last = m_smartPeriods.last().second;
    const CJXTime end(time->GetYear(), time->GetMonth(), time->GetDay(), last.GetHour(), last.GetMinute(),
                      last.GetSecond());
    return !(*time < end);
}
