#pragma once

#include "cell/panel/CellPanel.h"
#include "cell/video/ChannelRef.h"
#include "cell/video/VideoCell.h"

#include <QMap>
#include <QString>

class SampleLiveCtrl;

// The smallest video cell kind: it plays a live address while it is on the page and stops its player
// when its page is hidden. Built the way a kind derives from the framework: a controller made in the
// constructor and bound with BindActionCtrl, one render view, starts as a cell task.
class SampleLiveCell : public VideoCell
{
    Q_OBJECT

public:
    explicit SampleLiveCell(QWidget* parent = nullptr);
    ~SampleLiveCell() override;

    // The address to play (empty: an empty cell).
    void SetLiveUrl(const QString& url, int channelIndex);
    QString GetLiveUrl() const { return m_url; }
    bool IsPlaying() const override;
    int MessageCount(int id) const { return m_messages.value(id); }
    long LastStatus() const { return m_lastStatus; }
    SampleLiveCtrl* Ctrl() const { return m_ctrl; }

    VideoActionCtrl* GetActionCtrl() override;
    void CloseCell() override;
    void ShowCell(bool show) override;
    int OnPlayerMessage(int param1, int messageId, const PlayerMessage& message) override;

private:
    void Start();
    void Stop();

    ChannelRef m_channel;
    SampleLiveCtrl* m_ctrl;
    QString m_url;
    QMap<int, int> m_messages;
    long m_lastStatus = 0;
};

class SampleLivePanel : public CellPanel
{
    Q_OBJECT

public:
    using CellPanel::CellPanel;
    SampleLiveCell* LiveCell(int index) { return static_cast<SampleLiveCell*>(GetCellByIndex(index)); }

protected:
    Cell* CreateCell() override { return new SampleLiveCell(this); }
    // as every kind: the cell's requests reach this panel
    void InitCell(Cell* cell, int index) override
    {
        BindRequests(cell);
        CellPanel::InitCell(cell, index);
    }
};
