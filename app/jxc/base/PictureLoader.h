#pragma once

#include "base/OutsidePicture.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

class QThreadPool;

// Decodes pictures from outside off the GUI thread and hands each to the thread the loader lives on: one
// loader per place that shows a picture. A later Load, Run or Cancel makes an earlier answer stale, and a
// loader that goes away gets none: a request not started yet is not decoded, and a decode that runs (in Load
// or in a Run's job) stops at its next read of the picture's bytes. The decoders share a pool of
// kDecoders threads, so that no more than that many decodes, each within OutsidePicture's memory bound, run
// at once however many pictures a page asks for; a decode that runs past kSlowMs (a picture made to hold a
// decoder within every limit) steps aside into a slow lane of kSlowDecoders more, and with that lane full
// gives its decoder back and waits for a place there, so that the pictures behind it keep being decoded.
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<QImage()>;
    using Shown = std::function<void(const QImage& picture)>;

    static constexpr int kDecoders = 2;
    // Longer than the decodes of the pictures a client shows (a camera's snapshot takes a few milliseconds,
    // a 4K one tens), shorter than those of pictures made to hold a decoder within every limit (hundreds).
    static constexpr int kSlowMs = 100;
    static constexpr int kSlowDecoders = 2;

    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;

    // bytes decoded as OutsidePicture::Decode does; shown gets the picture, null when refused.
    void Load(const QByteArray& bytes, const QSize& box, Qt::AspectRatioMode mode, Shown shown,
              const OutsidePicture::Limits& limits = OutsidePicture::Limits());
    // Any work that ends in a picture (a decode and what is drawn on it), run the same way.
    void Run(Job job, Shown shown);
    void Cancel();
    // A request whose answer has not come yet.
    bool IsLoading() const { return m_loading; }

    // The decoders' pool.
    static QThreadPool* Pool();
    // Tests: how long a decode runs before it steps aside (kSlowMs unless set).
    static void SetSlowMs(int ms);

    // One request waiting for, or in, a decoder.
    struct Request;

signals:
    // After shown ran.
    void loaded();

private:
    struct State;
    // Decodes the request and hands its picture over, on a decoder of the pool; a decode that ran long goes on
    // in the slow lane (inSlowLane: it has a place there already).
    static void Execute(const std::shared_ptr<Request>& request, bool inSlowLane);
    // On a thread that holds a place in the slow lane: the requests that wait there, then the place given up.
    static void ServeSlowLane();
    static void Deliver(const std::shared_ptr<Request>& request, const QImage& picture);
    std::shared_ptr<State> m_state;
    bool m_loading = false;
};
