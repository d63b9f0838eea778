#pragma once

#include <QIcon>
#include <QToolButton>

// A button of the live window tool bar with its picture set in code. The picture is one icon per file,
// shared by every bar, and drawn where a style sheet's image would be (the contents of the button, centred,
// the same in every state): a style sheet's image is read from its file again at each re-styling, and the
// bar is re-styled whenever it moves to another window. Background, border and hover stay the sheet's.
class BarButton : public QToolButton
{
    Q_OBJECT

public:
    BarButton(const QString& picture, QWidget* parent);

    // The icon of that file, made once for the whole program.
    static QIcon Picture(const QString& path);
    // The button draws no picture of its own: the style sheet's image, selected on its name, shows.
    void LeavePictureToSheet();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_picture;
};

// The window tool bar's record button: a bar button that tells when the pointer comes onto it and leaves
// it (the user-interface library's tool button with hover signals).
class toolbuttonExSignal : public BarButton
{
    Q_OBJECT

public:
    using BarButton::BarButton;

signals:
    void sigEnter();
    void sigLeave();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};
