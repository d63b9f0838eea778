#pragma once

#include "playback/classic/picture/MediaSearchTypes.h"
#include "playback/classic/picture/PictureDownloadItem.h"

#include <QList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class AutoPushButton;
class CJXFileDesc;
class IVMSDataDEV;
class QComboBox;
class QStandardItem;
class QStandardItemModel;

namespace ZODUD {
class TableView;
}

// The found pictures of the picture playback page: a copy of the last search's request and per-device
// lists, narrowed to one group and one channel, listed in a table whose selected rows become the slide
// show or a download to the picture folder.
class PicutreSearchResult : public QWidget
{
    Q_OBJECT

public:
    enum Role {
        kDeviceRole = Qt::UserRole,
        kLengthRole,
        kLocatorRole,
        kBeginRole,
        kEndRole,
        kAddressRole,
        kChannelRole,
        kSaveNameRole,
        kKeyRole,
        kShownRole
    };
    enum DownloadResult { kDownloaded = 0, kNothingSelected = 1, kStillDownloading = 2 };

    explicit PicutreSearchResult(QWidget* parent = nullptr);
    ~PicutreSearchResult() override;

    void SetSearchResult(const MediaSearchRequest& request, const MediaSearchResults& results);
    void ClearResult();
    void CollectSelectedItems(QList<PictureDownloadItem>& out);
    void MarkShownRow(int row);
    int MarkedRow() const;
    // A cloud locator of the device gets its sub-device authentication before "/cloudid=".
    static void FillCloudAuthen(const IVMSDataDEV* device, CJXFileDesc* file);

    ZODUD::TableView* Table() const { return m_table; }
    QStandardItemModel* Model() const { return m_model; }
    QComboBox* GroupCombo() const { return m_groupCombo; }
    QComboBox* ChannelCombo() const { return m_channelCombo; }
    AutoPushButton* DownloadButton() const { return m_downloadButton; }
    bool IsDownloading() const { return m_downloading; }
    // How a finished download is shown (tests replace the desktop opener).
    void SetOpener(std::function<void(const QString&)> opener) { m_opener = std::move(opener); }

signals:
    void SigChnChanged(int nGroupId, int nChnId);
    // a result without a path: (res) alone
    void signalDownloadMsg(int res, QString path = QString());

public slots:
    void OnRefreshResultTable();
    void OnGroupSelChanged(int index);
    void OnChanSelChanged(int index);
    void OnResultPop();
    void OnResultCollapsed();
    void OnDownloadPicture();
    void OnDownloadMessage(int res, QString path = QString());

private:
    QString ChannelFolderName() const;
    static QStringList Headers();
    void JoinBatch();

    ZODUD::TableView* m_table;
    QStandardItemModel* m_model;
    QComboBox* m_groupCombo;
    QComboBox* m_channelCombo;
    int m_groupIndex = -1;
    int m_channelIndex = -1;
    MediaSearchRequest m_request;
    MediaSearchResults m_results;
    QStandardItem* m_markedItem = nullptr;
    AutoPushButton* m_downloadButton;
    bool m_downloading = false;
    bool m_poppedOut = false;
    std::function<void(const QString&)> m_opener;
    std::thread m_batch;
    std::shared_ptr<std::atomic_bool> m_cancel;
};
