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
// at once however many pictures a page asks for.
class PictureLoader : public QObject
{
    Q_OBJECT
public:
    using Job = std::function<QImage()>;
    using Shown = std::function<void(const QImage& picture)>;

    static constexpr int kDecoders = 2;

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

signals:
    // After shown ran.
    void loaded();

private:
    struct State;
    std::shared_ptr<State> m_state;
    bool m_loading = false;
};
