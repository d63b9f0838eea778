#pragma once

#include "face/search/FaceSample.h"

#include "JXBase/CJXString.h"
#include "JXNetSDK/JXFaceSearch.h"
#include "Plimsa/FrameLessDialog.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class pictureWidget;

namespace Ui {
class facesampleselectdlg;
}

// Picks up to five sample pictures for a face search out of the face databases of one device, ten pictures
// a page. The opener hands it the device's CGI address and an empty list, and after a confirmed exec takes
// the chosen samples out of the list, in the order they were ticked.
class FaceSampleSelectDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 10;
    static constexpr int kMaxSamples = 5;
    static constexpr int kNameBytes = 63;     // the name condition's field, terminator included
    static constexpr int kMaxDatabaseId = 31; // the database mask is one 32-bit word
    static constexpr int kTypeAll = 0;
    static constexpr int kTypeName = 3;

    explicit FaceSampleSelectDlg(QWidget* parent = nullptr);
    ~FaceSampleSelectDlg() override;

    void SetCgiUrl(const CJXString& url) { m_cgiUrl = url; }
    void SetSampleList(QList<FaceSample*>* samples) { m_samples = samples; }
    void Initialise();

    int GetPage() const { return m_page; }
    int GetPageCount() const { return m_pageCount; }

public slots:
    void OnComboBoxTypeChange(int index);
    void OnPictureSearch();
    void OnNext();
    void OnPre();
    void onCheckState(int picId, int state, QPixmap* pixmap, pictureWidget* cell);
    // The frame's confirm: the ticked samples stay in the opener's list.
    void OnConfirm() override;
    void OnCancel() override;

private:
    // What a worker fetched for the dialog: the picture list of a search and pictures by id.
    struct Fetched
    {
        int result = -1;
        FaceSearchDatabaseList databases{};
        std::vector<FaceSearchDatabasePicture> pictures;
        QHash<int, QByteArray> bytes;
        QHash<int, QImage> thumbnails; // decoded with the fetch, off the GUI thread
    };

    void ShowPage();
    void ClearSearch();
    void CloseHandle();
    // Fetches the page's pictures not fetched yet on a worker, then shows the page.
    void FetchAndShow(int page);
    void ListDatabases(const Fetched& fetched);

    Ui::facesampleselectdlg* m_ui;
    CJXString m_cgiUrl;
    QList<FaceSample*>* m_samples = nullptr;
    // shared with the worker of a running task, which may outlive the dialog
    std::shared_ptr<JXFaceSearchHandle> m_handle;
    std::vector<FaceSearchDatabasePicture> m_pictures;
    QHash<int, QByteArray> m_bytes; // whole pictures fetched during the current search
    QHash<int, QImage> m_thumbnails;
    int m_count = 0;
    int m_page = 0;
    int m_pageCount = 0;
    QHash<int, pictureWidget*> m_cache;
};
