#pragma once

#include <QWidget>

class QLabel;
class QMovie;

// The talk page's picture: a still picture while idle, an animated one while talking.
class ImageSwitcher : public QWidget
{
    Q_OBJECT
public:
    static const char kTalkOnPicture[];
    static const char kTalkOffPicture[];

    explicit ImageSwitcher(QWidget* parent = nullptr);

    // true: the animated talk-on picture, false: the still talk-off picture. Whether it could be shown.
    virtual bool SetSwitchState(bool on);
    bool PlayMovie(const QString& file);
    bool ShowPicture(const QString& file);
    void PauseMovie(bool paused);
    void StartMovie();
    void StopMovie();
    bool IsMoviePlaying() const;

public slots:
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label;
    QMovie* m_movie = nullptr;
};
