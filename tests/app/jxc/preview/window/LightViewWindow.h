#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

class PreviewWidgetInteli;
struct JXCServer;

// A window around the lighter live-view widget and the owner it needs: what the widget hands out (a tree's
// drag message for a window, closing, restarting, a stream) the window carries out on the widget's cells.
// Used by the lightview program and by the test that drives it.
class LightViewWindow : public QWidget
{
    Q_OBJECT

public:
    explicit LightViewWindow(JXCServer* server, QWidget* parent = nullptr);

    PreviewWidgetInteli* Widget() const { return m_widget; }
    // "windows=[0=3 1=4] playing=[0 1] selected=1": window = channel index of the cells with a channel,
    // the cells that show video, the selected cell.
    QString StatusText() const;
    // The message the owner was last handed, as its source type and ids ("5:12"), empty before one.
    QString LastMessage() const { return m_lastMessage; }

signals:
    void sigStatusChanged(const QString& text);

private:
    // Opens what a drag message names from window index on.
    void Open(int index, const QString& message);
    // Opens items of a group, one window each from index on.
    void OpenItems(uint32_t groupId, const QList<uint32_t>& items, int index);
    void OpenView(uint32_t viewId);
    void SwitchStream(uint stream);

    JXCServer* m_server;
    PreviewWidgetInteli* m_widget;
    QString m_lastMessage;
};
