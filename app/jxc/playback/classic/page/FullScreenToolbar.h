#pragma once

#include <QWidget>

class QToolButton;

// The strip over the playback page's video area while it is full screen: its button leaves full screen. It
// tells when the pointer leaves it, so that its owner can put it away.
class FullScreenToolbar : public QWidget
{
    Q_OBJECT

public:
    enum Button { kExitFullScreen = 0 };
    static constexpr int kHeight = 60;

    explicit FullScreenToolbar(QWidget* parent = nullptr);

    QToolButton* ExitButton() const { return m_exit; }

signals:
    void mouseLeave();
    // A button of the strip: its kind and whether it is checked now.
    void btnClicked(int type, bool status);

protected:
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    QToolButton* m_exit;
};
