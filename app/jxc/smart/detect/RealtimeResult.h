#pragma once

#include <QImage>
#include <QWidget>

class ISmartInfo;
namespace Ui {
class RealtimeResultClass;
}

// One tile of the detection list: the scene picture, the channel, the time and the kind of object, and a
// details button.
class RealtimeResult : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 240;
    static constexpr int kPictureHeight = 120;

    explicit RealtimeResult(QWidget* parent = nullptr);
    ~RealtimeResult() override;

    // Shows result (kept by the panel, not by the tile) at a place; thumbnail is its scene picture, decoded
    // and scaled off the GUI thread (a null image shows no picture). A null result changes nothing.
    void SetResult(int place, ISmartInfo* result, const QImage& thumbnail = QImage());
    int GetPlace() const { return m_place; }
    ISmartInfo* GetResult() const { return m_result; }
    Ui::RealtimeResultClass* GetForm() const { return m_ui; }

public slots:
    void OnShowDetails();

signals:
    void signalShowDetails(int place);

private:
    Ui::RealtimeResultClass* m_ui;
    ISmartInfo* m_result = nullptr;
    int m_place = -1;
};
