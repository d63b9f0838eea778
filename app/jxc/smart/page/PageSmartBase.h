#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/RefPtr.h"
#include "Plimsa/PageBase.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class CJXMsg;
class CJXUrl;
class CPacket;
class IJXCallback;
class IJXRef;
class IJXSmartFrame;
class IPictureSave;
class IShowBlend;
class QVBoxLayout;
class SmartChannelTable;
class SmartFrameHandler;
class SmartPreviewWidget;
struct FRAMEHEAD;
struct tag_JXSMART_FRAME_FACE_PICINFO;
namespace Ui {
class PageSmartBase;
}

// The common page of the realtime smart pages (AI detection, realtime faces, realtime plates): the smart
// preview (live cells with the channels' smart streams) beside a result column, a snapshot strip under the
// video, the frame handling with its blending and picture saving threads, and full screen of the video
// area. The channel table is filled from the preview's reports of the channels it opens.
class PageSmartBase : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kPreviewPageId = 110;

    PageSmartBase(int pageId, QWidget* parent = nullptr);
    // Frames are refused, the streams stop, then the threads, then the callback goes.
    ~PageSmartBase() override;

    // "tovi://host:port/mode=smart&idc=N" of a stream address: 0, or -1.
    static int ToSmartUrl(const CJXUrl& url, QString* out);

    SmartPreviewWidget* GetPreview() const { return m_preview; }
    Ui::PageSmartBase* GetForm() const { return m_ui; }
    // The column right of the video that a page fills with its result panels, and its layout.
    QWidget* GetResultColumn() const;
    QVBoxLayout* GetResultColumnLayout() const;
    IShowBlend* GetShowBlend() const { return m_blend.get(); }
    IPictureSave* GetPictureSave() const { return m_saver.get(); }
    SmartFrameHandler* GetFrameHandler() const { return m_handler.get(); }
    const SmartChannelTable& GetChannelTable() const { return *m_channels; }
    uint32_t GetKindFilter() const;
    void SetKindFilter(uint32_t filter);
    void SetKindBit(int kind, bool on);
    QString GetKindWord() const { return m_kindWord; }
    void SetKindWord(const QString& word) { m_kindWord = word; }

    // Whether the video area is in the screen manager's full-screen container.
    bool IsInFullScreen() const;
    QWidget* GetFullScreenContainer() const { return m_fullScreenContainer; }

    // On the media thread: 0 when a parser ran, else -1.
    int HandleSmartFrame(uint32_t code, IJXSmartFrame* frame, const CJXMsg* message);
    // The frame handler's steps (SmartFrameHandler), for a channel of the table by its smart address.
    void ParseFaces(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder);
    void ParsePlates(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder);
    void ParseHumanShapes(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder);
    void ParseVehicleShapes(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder);
    static QString MakeSnapshotFolder(const QString& base, const QString& host, int kind, int channel);
    static QString MakeSnapshotName(const QString& folder, const tag_JXSMART_FRAME_FACE_PICINFO* info,
                                    const FRAMEHEAD* head, const QString& suffix);
    void SavePicture(CPacket* packet, const QString& path);
    // Once per accepted face frame, after its records, on the media thread.
    virtual void OnSmartFrame(IJXSmartFrame* frame, const QString& smartAddress) {}

public slots:
    virtual void ClearResults() {}
    void OnCellPlayInfo(int devId, int chnId, int chnIdx);
    void LeaveFullScreen();
    void OpenSnapshotFolder();
    void OnFullScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitSmart();
    long OnFrameSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    // A settings page saved: the file-save block's picture folder is taken at once.
    long OnSettingsChanged(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    // The configured picture folder, else the user's pictures.
    static QString PictureFolder();

    Ui::PageSmartBase* m_ui;
    SmartPreviewWidget* m_preview = nullptr;
    std::unique_ptr<IShowBlend> m_blend;
    std::unique_ptr<IPictureSave> m_saver;
    std::unique_ptr<SmartChannelTable> m_channels;
    std::unique_ptr<SmartFrameHandler> m_handler;
    RefPtr<IJXCallback> m_callback;
    RefPtr<IJXCallback> m_settingsCallback;
    bool m_leftShown = true;
    QString m_kindWord;
    QPointer<QWidget> m_fullScreenContainer;
};
