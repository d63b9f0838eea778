#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/VMSPermWidget.h"

class CJXTime;
class VMSMediaSearch;

namespace Ui {
class RecordSearch;
}

// The search column of the picture playback page: a day (Gregorian or Persian), a time range and the
// channels ticked in a group tree. A search runs off the GUI thread and ends with SigSearchFinished
// carrying the panel's VMSMediaSearch.
class UxRecordSearch : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT

public:
    static constexpr int kPictureMode = 2;
    static constexpr int kPanelWidth = 230;
    static constexpr int kPlaybackRight = 2;

    explicit UxRecordSearch(QWidget* parent = nullptr);
    ~UxRecordSearch() override;

    void SetSearchMode(int mode);
    int GetSearchMode() const { return m_searchMode; }
    VMSMediaSearch* Search() const { return m_search; }
    Ui::RecordSearch* Form() const { return m_ui; }

    void LoadGroupTree();
    void RefreshPersianDate();
    // The chosen day and times; false when the begin does not come before the end.
    bool GetTimeRange(CJXTime& begin, CJXTime& end) const;
    int FillSearchParam();
    int BuildSearchRequest();

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

signals:
    void SigSearchFinished(void* search);
    void SigClearResult();

public slots:
    void OnSearch();
    void OnPersianCanlendar();
    void OnGroupTreeFiltering(QString text);
    void OnNotify(QString str);
    int ThreadSearchMedia(void* param);
    int ThreadSearchMediaDone(int code);

private:
    void InitUi();
    void Notify(const QString& titleKey, const QString& text);

    Ui::RecordSearch* m_ui;
    VMSMediaSearch* m_search;
    int m_searchMode = 0;
};
