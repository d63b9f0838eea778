#include "SmartOverlay.h"

#include "../smart/SmartStream.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "VAZavu/IJXSmartFrame.h"
#include "VAZavu/VAZavuSmart.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kPenDivisor = 320; // a pen of 2 px on a 640 px picture, thicker on larger ones
} // namespace

SmartOverlay::SmartOverlay(const MediaAddress& live)
{
    MediaAddress smart = live;
    smart.mode = QStringLiteral("smart");
    m_stream = std::make_unique<SmartStream>(smart);
    m_observer = RefPtr<IJXCallback>(IJXCallback::Create(this, &SmartOverlay::OnSignal));
    m_stream->Observers().Attach(m_observer.get(), &IJXCallback::OnSignal);
}

SmartOverlay::~SmartOverlay()
{
    // Detach waits for a call in progress, so the reader never reaches a destroyed overlay.
    m_stream->Observers().Detach(m_observer.get(), &IJXCallback::OnSignal);
    m_stream->Stop();
}

int SmartOverlay::Start()
{
    return m_stream->Start();
}

long SmartOverlay::OnSignal(uint32_t code, intptr_t /*param*/, IJXRef* data, IJXRef* /*object*/)
{
    if (code != kSmartFrameMessage)
        return 0;
    const auto* msg = dynamic_cast<CJXMsg*>(data);
    const auto* frame = msg ? dynamic_cast<IJXSmartFrame*>(msg->GetObject()) : nullptr;
    // Detections (frames with their pictures) come besides the tracking frames; only these move the boxes.
    if (!frame || frame->GetPacket())
        return 0;
    // A frame comes once per kind of object it holds; each time it replaces the boxes as a whole.
    std::vector<Box> boxes;
    for (const IJXSmartObject& object : frame->GetObjects())
        boxes.push_back({object.GetKind(), object.GetBox()});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_boxes = std::move(boxes);
    m_received = std::chrono::steady_clock::now();
    return 0;
}

std::vector<SmartOverlay::Box> SmartOverlay::FreshBoxes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (std::chrono::steady_clock::now() - m_received > std::chrono::milliseconds(kFreshMs))
        return {};
    return m_boxes;
}

QColor VAZavuSmartKindColour(int kind)
{
    switch (kind) {
    case SMART_KIND_FACE:
        return QColor(0, 200, 255);
    case SMART_KIND_PLATE:
        return QColor(255, 230, 0);
    case SMART_KIND_VEHICLE:
        return QColor(255, 140, 0);
    default:
        return QColor(0, 230, 90);
    }
}

QRect SmartOverlay::OnPicture(const QRect& normalised, int width, int height)
{
    auto x = [width](int value) { return static_cast<int>(int64_t(value) * width / kSmartCoordinateMax); };
    auto y = [height](int value) { return static_cast<int>(int64_t(value) * height / kSmartCoordinateMax); };
    return QRect(QPoint(x(normalised.left()), y(normalised.top())),
                 QPoint(x(normalised.right()), y(normalised.bottom())));
}

void SmartOverlay::Draw(QImage& picture) const
{
    const std::vector<Box> boxes = FreshBoxes();
    if (boxes.empty() || picture.isNull())
        return;
    QPainter painter(&picture);
    const int pen = std::max(2, picture.width() / kPenDivisor);
    for (const Box& box : boxes) {
        painter.setPen(QPen(VAZavuSmartKindColour(box.kind), pen));
        painter.drawRect(OnPicture(box.normalised, picture.width(), picture.height()));
    }
}
