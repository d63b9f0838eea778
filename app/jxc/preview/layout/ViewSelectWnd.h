#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

class QToolButton;
struct JXCServer;

namespace Ui {
class ViewSelectWnd;
}

// The pop-up in which the operator picks how a page's video area is split: standard window counts,
// corridor and panoramic layouts, up to eight customised layouts and the editor's button. It applies
// nothing itself: its signals tell the page that opened it. A click outside or on any button closes it.
class ViewSelectWnd : public QWidget
{
    Q_OBJECT
public:
    explicit ViewSelectWnd(QWidget* parent = nullptr);
    ~ViewSelectWnd() override;

    // The data server whose customised layouts it lists; without one, the application's.
    void SetServer(JXCServer* server) { m_server = server; }

    // Shows the layouts whose windows fit the limit; a limit below 1 changes nothing.
    void SetMaxWindowNum(int limit);
    // Customised buttons 1 ... count show (at most eight).
    void ShowCustomizedButtons(int count);
    // Underlines the button of the opener's layout: a customised layout by its record id.
    void SetCheckedLayout(bool customised, uint32_t id);
    // Tool tips of the customised buttons: the layouts' names, in the server's order.
    void RefreshCustomizedLayouts();
    // Opens above the opener's layout button (left 145 px of its corner, bottom 50 px above it) with the
    // layouts that fit limit, the server's customised layouts and the opener's layout marked.
    void PopUpAbove(const QWidget* button, int limit, bool customised, uint32_t layoutId);

    QToolButton* StandardButton(int position) const;
    QToolButton* CorridorButton(int position) const;
    QToolButton* PanoramicButton(int position) const;
    QToolButton* CustomizedButton(int position) const;
    QToolButton* EditButton() const;
    // The button marked "selected", or null.
    QToolButton* MarkedButton() const;

signals:
    void selectView(uint id);
    void selectCustomizedGrid(uint position);
    void editCustomizeGrid();

public slots:
    void on_btnView1_clicked();
    void on_btnViews4_clicked();
    void on_btnViews5_clicked();
    void on_btnViews6_clicked();
    void on_btnViews8_clicked();
    void on_btnViews9_clicked();
    void on_btnViews13_clicked();
    void on_btnViews16_clicked();
    void on_btnViews20_clicked();
    void on_btnViews25_clicked();
    void on_btnViews32_clicked();
    void on_btnViews36_clicked();
    void on_btnViews64_clicked();
    void on_btnViews128_clicked();
    void on_btnViews256_clicked();
    void on_btn_edit_clicked();
    void on_btnCustomized1_clicked();
    void on_btnCustomized2_clicked();
    void on_btnCustomized3_clicked();
    void on_btnCustomized4_clicked();
    void on_btnCustomized5_clicked();
    void on_btnCustomized6_clicked();
    void on_btnCustomized7_clicked();
    void on_btnCustomized8_clicked();
    // A corridor or panoramic button: the id of the one that sent it.
    void on_btnCorridor_clicked();
    void on_btnPanoramic_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitUi();
    void MarkSelectedButton(QToolButton* button);
    // The underline of the marked button, drawn before the button paints itself.
    void DrawSelectedMark(QToolButton* button);
    // The id's position in its button group (standard, corridor or panoramic), -1 for none.
    static int GetButtonIndex(uint32_t id);
    // Position of a layout id among the customised layouts of the server, -1 when absent.
    int GetCustomizedIndex(uint32_t id) const;

    Ui::ViewSelectWnd* m_ui;
    JXCServer* m_server = nullptr;
    std::vector<QToolButton*> m_standard;
    std::vector<QToolButton*> m_customized;
    std::vector<QToolButton*> m_corridor;
    std::vector<QToolButton*> m_panoramic;
};
