#pragma once

#include "base/JXCDispatcher.h"
#include "face/search/FaceSample.h"
#include "face/search/VMSFaceSearch.h"

#include "JXBase/CJXTime.h"
#include "JXBase/IJXRef.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/PageBase.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <memory>

class IVMSData;
class IVMSDataGRP;
class QButtonGroup;
class QListWidgetItem;
class QTableWidgetItem;
class QTimer;
class exportThread;
class PictureLoader;
class pictureWidget;
class progressWidget;
struct JXPlayerHandle;
struct JXPlayerTaskHandle;

namespace ZODUD {
class BusyLoading;
class VideoDisplayPanel;
} // namespace ZODUD

namespace Ui {
class faceSmartSearch;
}

// The face search page: channels of one device, a time range and a search kind (by sample pictures, by
// attributes, or by time alone); the faces the device captured as a paged table or as thumbnails, with the
// recording around a face played in the page and results exported as pictures and clips.
class FaceSmartSearch : public ZODUD::PageBase, public JXCDispatcher, public CJXObject
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;
    static constexpr int kPlaybackTimerMs = 800;
    // A search whose end the device never reports is given up after this long.
    static constexpr int kSearchTimeoutMs = 60000;

    explicit FaceSmartSearch(int id, QWidget* parent = nullptr);
    ~FaceSmartSearch() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    void SetLocalSample(const QString& channelName, const QString& path);
    // False when no search for the record's recording could start (the failure is told).
    bool PlayRecord(FaceSearchResult* record);
    void ExportResults(const QList<FaceSearchResult*>& records);
    void ShowResultPage();

    // For tests: what the page holds.
    VMSFaceSearch* GetSession() { return m_session.get(); }
    const QList<FaceSearchResult*>& GetSelection() const { return m_selection; }
    const QList<FaceSample*>& GetSamples() const { return m_samples; }
    int GetCurrentPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }
    bool IsPlaying() const { return m_player != nullptr; }
    progressWidget* GetProgressDialog() const { return m_progress; }
    Ui::faceSmartSearch* GetForm() const { return m_ui; }

signals:
    void onEventComingSignal(long code, void* data);
    void SigSearchFinished(void* data);
    void SigMediaSearchEnd();

public slots:
    void OnAddSample();
    void OnFaceSearch();
    void OnSearchEnd();
    void OnComboBoxFilterChanged(int index);
    void OnComboBoxSrcChanged(int index);
    void GroupBtnClicked(int id);
    void DeletePic(int id);
    void ExportProgress(bool end, int success, int fail);
    void OnSignalNotify(QString text);
    void on_clickedListWidgetItem(QListWidgetItem* item);
    void on_doubleClickedListWidgetItem(QListWidgetItem* item);
    void on_clickedTableListItem(QTableWidgetItem* item);
    void on_doubleClickedTableListItem(QTableWidgetItem* item);
    void OnMediaSearchEnd();
    void OnPlayBackTimeout();
    void OnbtnPrePage();
    void OnbtnNextPage();
    void OnbtnFirstPage();
    void OnbtnLastPage();
    void OnCheckBoxAllSelectClicked(bool checked);
    void OnCheckState(int picId, int state, QPixmap* pixmap, pictureWidget* cell);

private:
    // conditions and the search (FaceSmartSearch.cpp)
    void InitForm();
    void LoadGroupTree();
    IVMSDataGRP* FilteredCopy(IVMSData* group, bool filterZero) const;
    void OnGroupChanged(int operation, IVMSData* group, IVMSData* previous);
    void OnFilterTextChanged(const QString& text);
    void RefreshSampleTiles();
    // Cancels the thumbnails still being read, then deletes the samples.
    void DropSamples();
    // A local sample's thumbnail, read and decoded off the GUI thread into the sample picId.
    void LoadSampleThumbnail(int slot, int32_t picId, const QString& path);
    bool BuildCondition();
    bool CollectChannels();
    void ClearResults();
    void OnSearchTimeout();
    // result views (FaceSmartSearchResults.cpp)
    void ShowTablePage();
    void ShowThumbnailPage();
    void UpdatePaging();
    void UpdateAllSelectBox();
    void OnTableRowSelection(int state);
    void OnTableItemClicked(QTableWidgetItem* item);
    // The details of a clicked result by the kind of the search that found it.
    void ShowDetails(FaceSearchResult* record);
    void ShowAttributes(FaceSearchResult* record);
    void ShowComparison(FaceSearchResult* record);
    // A result's picture as the search decoded it for the result tiles.
    QPixmap Decode(const FaceSearchResult& record) const;
    FaceSearchResult* RowRecord(int row) const;
    void Select(FaceSearchResult* record, bool selected);
    // playback and export (FaceSmartSearchPlayback.cpp)
    void OnPlay();
    void OnPause();
    void OnStop();
    void StopPlayer();
    // Play usable again after a playback that could not start; key names the notice (none: no notice).
    void PlaybackFailed(const char* key);
    // A fresh exporter whose progress the page shows.
    void NewExport();
    void OnExportAll();
    void OnExportSelect();
    FaceSearchResult* FirstSelectedShown() const;

    Ui::faceSmartSearch* m_ui;
    std::unique_ptr<VMSFaceSearch> m_session;
    int m_searchKind = 0;
    QTimer* m_playTimer;
    QTimer* m_searchTimer;
    QPointer<ZODUD::BusyLoading> m_busy;
    QButtonGroup* m_viewGroup;
    QList<FaceSample*> m_samples;
    QList<pictureWidget*> m_sampleTiles;
    QList<PictureLoader*> m_sampleLoaders; // one a sample tile
    QPixmap m_emptySample;
    QPixmap m_comparePlaceholder;
    QList<FaceSearchResult*>* m_results;
    QList<FaceSearchResult*> m_selection;
    QStringList m_localFiles;
    int m_page = 0;
    int m_pageCount = 0;
    CJXFileDescList m_playFiles{1};
    CJXTime m_playStart;
    CJXTime m_playEnd;
    bool m_paused = false;
    progressWidget* m_progress;
    std::unique_ptr<exportThread> m_export;
    ZODUD::VideoDisplayPanel* m_videoPanel;
    JXPlayerHandle* m_player = nullptr;
    JXPlayerTaskHandle* m_playTask = nullptr;
};
