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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_picture;
};
