#pragma once

#include "cell/live/bars/SubWinToolbar.h"

#include <QHash>
#include <QPointer>

class PreviewActionCtrl;
class PreviewCell;

// The live cells' own tool bar, one for the process (PreviewCell::OwnToolBar), for the cell panels no page
// hands one to: the fourteen buttons in a row, their id order, under the cell's names, then the stream's
// bit rate and picture size at the right end. Every button acts on the attached cell's controller and
// shows its state record and capabilities; the controller's notifications refresh the part they name.
// The camera's switches, which wait on the device, go to the bar's device workers (alarm output, smart
// light) or run as the controller's tasks (whistle, warning light) rather than on the GUI thread; its light
// reads are tasks.
class PreviewToolBar : public SubWinToolbar
{
    Q_OBJECT

public:
    static constexpr int kMargin = 5;
    static constexpr int kSpacing = 5;
    static constexpr int kButtonWidth = 22;
    static constexpr int kButtonHeight = 20;
    static constexpr int kLabelSpacing = 10;
    // The stretch between the buttons and the label, 20 by 20 at least.
    static constexpr int kSpacerSize = 20;
    // The warning light and the siren are read this often while the bar shows.
    static constexpr int kLightMs = 2500;

    PreviewToolBar();

    // The bar moves onto the cell with the cell's controller: the buttons it offers, their states.
    void Attach(PreviewActionCtrl* ctrl, QWidget* cell);
    void Attach(QWidget* window) override;
    // The controller is let go with the cell.
    void Detach() override;
    // A notification of the attached cell's controller: the part of the bar it names shows it again (the
    // others are ignored; -1 refreshes the whole bar).
    void OnActionCtrl(int notification) override;
    // A click of one of the bar's buttons (the sender); a sender that is not one of them does nothing.
    Q_SLOT void OnButtonClicked();
    // The buttons' check marks and tool tips from the controller's state.
    void UpdateButtonStates();
    // Which buttons show for the controller's capabilities and video, then their states.
    void UpdateButtonVisibility();
    // The id of a button of the bar, 0 for any other widget.
    int IdOf(const QObject* button) const { return m_ids.value(button, 0); }

    // SubWinToolbar: the cell's bar reads its cell's controller rather than the page's hooks.
    void QueryAll(QWidget* window) override;
    void RefreshButtons() override { UpdateButtonStates(); }
    void Relayout() override { UpdateButtonVisibility(); }
    void UpdateFisheye(QWidget* /*window*/) override {}
    void UpdatePlayback(QWidget* /*window*/) override {}

protected:
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PreviewActionCtrl* Ctrl() const;
    bool StreamOpen() const;
    // The bit rate and picture size, fitted to the label; hidden while the stream is not open.
    void ShowBitrateText();
    void RefreshSmartLight();
    void ReadBitrate();
    // The device's smart light mode, and its warning light and whistle, read by tasks of the runner.
    void ReadSmartLight();
    void ReadWarningLight();
    // The button's check and tool tip (keys for on and off; null keeps the tool tip).
    void SetState(int id, bool on, const char* onTip = nullptr, const char* offTip = nullptr);
    void KillTimers();
    // Turns the cell's whistle (or warning light) over through its controller, off the GUI thread.
    void SwitchLight(PreviewActionCtrl* ctrl, int id);
    // What the button of that id does on the attached cell.
    void Act(int id);

    QPointer<PreviewActionCtrl> m_ctrl; // the attached cell's
    QHash<const QObject*, int> m_ids;
    int m_bitrateTimerId = -1;
    int m_lightTimerId = -1;
};
