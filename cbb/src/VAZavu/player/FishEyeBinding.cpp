/*
 * Routes a player's decoded pictures through a dewarper and the resulting views into windows. Open
 * registers one binding per player and installs it as the player's frame tap; OnDecodedFrame then
 * sizes the views and passes the picture on, and the dewarper's callback posts each result to the
 * relay of its window. Closing runs the other way: the tap goes first, then the dewarper stops,
 * then the relays go.
 */
#include "FishEyeBinding.h"

#include "CJXPlayer.h"
#include "FrameRelay.h"
#include "FrameScaler.h"

#include "JXFishEye/CJXFishEyeDewarper.h"
#include "VAZavu/JXPlayerError.h"

#include <QObject>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <map>

// The dewarper's callback holds this only weakly; the mutex keeps Close from dropping a relay
// while a picture is being posted to it.
struct FishEyeBinding::Relays
{
    std::mutex mutex;
    std::map<void*, FrameRelay*> byWindow;
    std::vector<std::pair<int, FrameRelay*>> byView; // view (-1 main), relay
};

namespace {
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

std::mutex g_bindingsMutex;
std::map<CJXPlayer*, std::shared_ptr<FishEyeBinding>> g_bindings;
} // namespace

FishEyeBinding::FishEyeBinding(CJXFishEyeDewarper* dewarper)
    : m_dewarper(dewarper), m_relays(std::make_shared<Relays>()), m_scaler(std::make_unique<FrameScaler>())
{
    const int views = dewarper->GetAllViewNum();
    for (int view = kFishEyeMainView; view < views - 1; ++view) {
        void* window = dewarper->GetHandle(view);
        if (!window)
            continue;
        // Views that share a window share its relay, which is made for the first of them.
        FrameRelay*& relay = m_relays->byWindow[window];
        if (!relay)
            relay = new FrameRelay(static_cast<QObject*>(window));
        m_relays->byView.emplace_back(view, relay);
    }
    std::weak_ptr<Relays> relays = m_relays;
    dewarper->SetShowCallBack([relays](void* window, int, const QImage& picture) {
        if (auto alive = relays.lock()) {
            std::lock_guard<std::mutex> lock(alive->mutex);
            const auto found = alive->byWindow.find(window);
            if (found != alive->byWindow.end())
                found->second->PostFrame(picture);
        }
    });
}

FishEyeBinding::~FishEyeBinding()
{
    Close();
}

void FishEyeBinding::OnDecodedFrame(const AVFrame* frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed)
        return;
    for (const auto& entry : m_relays->byView) {
        // A window still busy with the last picture: this one is dropped for all views alike.
        if (entry.second->Busy())
            return;
    }
    // Sizes are refreshed before each picture handed on, so a resized window takes effect with the
    // next one.
    for (const auto& entry : m_relays->byView) {
        const QSize size = entry.second->WindowSize();
        if (!size.isEmpty())
            m_dewarper->SetViewSize(entry.first, size.width(), size.height());
    }
    const int format = frame->format;
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        // The clone references the frame's buffers, and keep holds it so the plane pointers stay
        // valid while the dewarper has the picture.
        std::shared_ptr<AVFrame> copy(av_frame_clone(frame), FrameDeleter());
        if (!copy)
            return;
        FishEyeFrame picture;
        picture.width = copy->width;
        picture.height = copy->height;
        for (int plane = 0; plane < 3; ++plane) {
            picture.planes[plane] = copy->data[plane];
            picture.strides[plane] = copy->linesize[plane];
        }
        picture.fullRange = format == AV_PIX_FMT_YUVJ420P || copy->color_range == AVCOL_RANGE_JPEG;
        picture.keep = copy;
        m_dewarper->Process(picture);
        return;
    }
    // Other formats: converted whole, then dewarped from RGB.
    const QImage image = m_scaler->Scale(frame, QSize(frame->width, frame->height), false);
    // A deep copy frees the scaler's pool slot on return, however long the dewarper keeps the
    // picture.
    if (!image.isNull())
        m_dewarper->Process(image.copy());
}

void FishEyeBinding::Close()
{
    {
        // Waits out a picture in progress; later ones see m_closed and return.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return;
        m_closed = true;
    }
    m_dewarper->Stop();
    m_dewarper->SetShowCallBack(nullptr);
    std::lock_guard<std::mutex> lock(m_relays->mutex);
    // Relays live on their windows' threads, so deletion is left to those event loops.
    for (auto& entry : m_relays->byWindow)
        entry.second->deleteLater();
    m_relays->byWindow.clear();
    m_relays->byView.clear();
}

int FishEyeBinding::Open(CJXPlayer* player, CJXFishEyeDewarper* dewarper)
{
    if (!player || !dewarper)
        return JXPLAYER_ERR_ARGUMENT;
    // One binding per player: an earlier one ends first, and the error for having none is ignored.
    CloseFor(player, nullptr);
    auto binding = std::make_shared<FishEyeBinding>(dewarper);
    // On failure the local pointer is the only owner, so the destructor closes the binding and
    // releases the relays.
    if (dewarper->Start() != JXFE_OK)
        return JXPLAYER_ERR_FAILED;
    {
        std::lock_guard<std::mutex> lock(g_bindingsMutex);
        g_bindings[player] = binding;
    }
    player->SetFrameTap(binding);
    return JXPLAYER_OK;
}

int FishEyeBinding::CloseFor(CJXPlayer* player, CJXFishEyeDewarper* dewarper)
{
    std::shared_ptr<FishEyeBinding> binding;
    {
        std::lock_guard<std::mutex> lock(g_bindingsMutex);
        const auto found = g_bindings.find(player);
        if (found == g_bindings.end() || (dewarper && found->second->Dewarper() != dewarper))
            return JXPLAYER_ERR_ARGUMENT;
        binding = found->second;
        g_bindings.erase(found);
    }
    player->SetFrameTap(nullptr);
    binding->Close();
    player->Refresh();
    return JXPLAYER_OK;
}
