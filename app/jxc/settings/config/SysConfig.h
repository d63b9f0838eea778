#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <map>

class IJXCallback;
class IJXRef;
class PlaybackConfig;
class SysConfigPage;
class VideoConfig;

namespace Ui {
class SysConfig;
}

// The system configuration frame: the list of sub-pages on the left, the selected page's widgets with the
// restore and save buttons on the right. It chooses the page, forwards save and restore to it and reports
// the outcome. The settings container shows it whole; live view and playback embed one with the list
// hidden to show a single page beside their video.
class SysConfig : public QWidget
{
    Q_OBJECT
public:
    // List rows (also stack indexes); the page kinds are another numbering.
    enum Row {
        RowCommon = 0,
        RowFileSave = 1,
        RowPlayback = 2,
        RowVideo = 3,
        RowAlarmSound = 4,
        RowToolbar = 5,
        RowEmail = 6,
        RowExportImport = 7,
    };
    // The user type that may not export or import the configuration.
    static constexpr int kRestrictedUserType = 3;
    static constexpr int kRightSystemConfiguration = 10;

    explicit SysConfig(QWidget* parent = nullptr);
    ~SysConfig() override;

    Ui::SysConfig* GetForm() const { return m_form; }
    SysConfigPage* GetPage(int row) const;
    int GetCurrentRow() const { return m_current; }
    SysConfigPage* GetCurrentPage() const { return GetPage(m_current); }

    // Whether the logged-in operator may export and import the configuration.
    static bool MayExportImport();
    // Hides the export and import row from an operator who may not use it.
    void ApplyUserRights();

    // Configuration object callback: code bit 2 reloads every page, 0x10000 | row shows that row.
    long OnConfigSignal(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    void OnConfigSwitched();

    // Embedded use.
    void HidePageList();
    void ShowPageList();
    bool IsEmbedded() const { return m_embedded; }
    // Shows the first page of that kind (the list's selection stays); an unknown kind does nothing.
    void ShowPageByKind(int kind);
    void SetEmbeddedMargins();
    PlaybackConfig* GetPlaybackConfig() const;
    VideoConfig* GetVideoConfig() const;

protected:
    // Declared ahead of the slots: the frame's own virtual operations come in this order.
    virtual void CreatePages();
    // The current page warns of unsaved changes and shows its stored block again.
    virtual void OnHidden();

signals:
    // After the current page saved, whatever the result.
    void sigSave();

public slots:
    virtual void OnSave();
    virtual void OnRestore();
    void OnSwitchPage(int row);

protected:
    // Takes the pages of the rows out of the frame and destroys their widgets, in the order given; a row
    // taken out is no longer shown, reloaded, checked, restored or told of switches.
    void RemovePages(std::initializer_list<int> rows);
    void hideEvent(QHideEvent* event) override;

private:
    IJXCallback* m_callback = nullptr;
    Ui::SysConfig* m_form;
    std::map<int, SysConfigPage*> m_pages;
    // the stack widget of each row (null once removed)
    QPointer<QWidget> m_pageWidgets[RowExportImport + 1];
    int m_current = RowCommon;
    bool m_embedded = false;
};
