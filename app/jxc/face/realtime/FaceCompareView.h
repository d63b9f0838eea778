#pragma once

#include "smart/workers/IFaceCompare.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <atomic>
#include <mutex>

class QLabel;

// One comparison tile: the captured face on the left, the database's picture of the person on the right,
// the similarity over the seam; under the captured face the channel and time, under the database's the
// person's and the database's names. A comparison is prepared on the comparison thread (SetCompareInfo:
// pictures decoded and scaled, texts formatted) and applied on the GUI thread by an event the tile posts to
// itself.
class FaceCompareView : public QWidget, public IFaceCompareView
{
    Q_OBJECT
public:
    FaceCompareView(QWidget* parent, unsigned halfWidth, int fullWidth);

    // Comparison thread; keeps nothing of the record.
    void SetCompareInfo(IFaceCompareInfo* record) override;
    void SetCompareResult(IFaceCompareInfo* record) { SetCompareInfo(record); }

    QLabel* GetCapturedLabel() const { return m_captured; }
    QLabel* GetLibraryLabel() const { return m_library; }
    QLabel* GetSimilarityLabel() const { return m_similarity; }
    QLabel* GetTimeLabel() const { return m_time; }
    QLabel* GetPersonLabel() const { return m_person; }
    QLabel* GetLibraryNameLabel() const { return m_libraryName; }
    QLabel* GetChannelLabel() const { return m_channel; }

    static int EventType();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Pending
    {
        bool ready = false;
        bool hasCaptured = false;
        bool hasLibrary = false;
        QImage captured;
        QImage library;
        QString similarity;
        QString libraryName;
        QString person;
        QString time;
        QString channel;
    };
    void SetElidedText(QLabel* label, const QString& text);

    QLabel* m_captured;
    QLabel* m_library;
    QLabel* m_time;
    QLabel* m_similarity;
    QLabel* m_libraryName;
    QLabel* m_person;
    QLabel* m_channel;
    QLabel* m_cameraIcon;
    QLabel* m_timeIcon;
    QLabel* m_faceIcon;
    QLabel* m_faceListIcon;
    // the picture labels' sizes, for the comparison thread, which must not read widgets
    std::atomic<int> m_pictureWidth{0};
    std::atomic<int> m_pictureHeight{0};
    std::mutex m_pendingLock;
    Pending m_pending;
};
