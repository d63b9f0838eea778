#pragma once

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <memory>

class IJXCallback;
class IJXRef;
class ILprPanelMediator;
class LprInfoSnapshot;
class LprPlayControl;
class LprQuickAddPlate;
class PlateLibClient;
namespace Ui {
class LprDetailDialog;
}

// One plate of a result panel in large: its picture, the clip around its capture, its channel, time and
// number (and the list line for the compare column); Previous and Next step through the panel, and quick
// add puts the plate on plate libraries of the device that read it. A panel makes it once and keeps it;
// closing hides it.
class LprDetailDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 920;
    static constexpr int kHeight = 560;

    // direction 0 for the live panels, 1 for the record panel.
    LprDetailDialog(int direction, int count, ILprPanelMediator* mediator, QWidget* parent = nullptr);
    ~LprDetailDialog() override;

    void SetResultCount(int count) { m_count = count; }
    int GetResultCount() const { return m_count; }
    void SwitchTab(int tab);
    // Shows a result (the dialog takes its own reference) with its index in the panel.
    void SetResult(LprInfoSnapshot* result, int index);
    void UpdateNavigation(bool shifted);
    void ShowListLabel(bool shown);
    int GetIndex() const { return m_index; }
    LprInfoSnapshot* GetResult() const { return m_result; }
    LprPlayControl* GetPlayControl() const { return m_play; }
    Ui::LprDetailDialog* GetForm() const { return m_ui; }
    PlateLibClient* GetClient() const { return m_client.get(); }

    // The quick add: reads the libraries, lets the operator choose, adds the plate.
    void QuickAdd();
    // Tests and flows: the chooser while it runs (null otherwise).
    LprQuickAddPlate* GetChooser() const { return m_chooser; }
    // How many quick adds have answered, and the last one's answer (0: every chosen library took the plate).
    int GetQuickAddCount() const { return m_quickAdds; }
    int GetLastQuickAdd() const { return m_lastQuickAdd; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FillTexts();
    void AskMediator(bool next);
    // The busy runner's tasks, on the client they are handed.
    static int LoadLibrariesTask(PlateLibClient* client);
    static int AddPlateTask(PlateLibClient* client);
    void OnLibrariesLoaded(int result);
    void RunChooser();
    long OnLibrariesChosen(uint32_t code, intptr_t param, IJXRef* data, IJXRef* object);
    void OnAddPlateReturned(int result);

    Ui::LprDetailDialog* m_ui;
    int m_index = -1;
    int m_count;
    int m_direction;
    ILprPanelMediator* m_mediator;
    LprInfoSnapshot* m_result = nullptr;
    LprPlayControl* m_play;
    // Shared with a task that runs: the dialog may close first.
    std::shared_ptr<PlateLibClient> m_client;
    RefPtr<IJXCallback> m_librariesCallback;
    LprQuickAddPlate* m_chooser = nullptr;
    bool m_busy = false;
    int m_quickAdds = 0;
    int m_lastQuickAdd = 0;
};
