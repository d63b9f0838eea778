#pragma once

#include "PaneSource.h"

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QUrlQuery;

// A decoder's video wall (devsim --type decoder): its outputs, a grid of wall windows, the output each
// window shows, each window's split into panes and the camera each pane pulls and decodes (PaneSource).
// Answers the wall commands of the CGI and the output list (channel.name.get) with output ids; tests read
// what each output shows through the control path "wall" (text) and "wallshot" (JPEG). Main thread.
class DecoderService
{
public:
    static constexpr int kOutputIdBase = 100;  // output n (from 1) has id 100 + n
    static constexpr int kWindowIdBase = 1000; // the wall window of cell c (from 1) has id 1000 + c
    static constexpr int kMaxSide = 10;
    static constexpr int kMaxCells = 100;
    static constexpr int kPanes = 16;
    static constexpr int kModeMax = 4;
    static constexpr int kShotWidth = 320;

    explicit DecoderService(int outputs);
    ~DecoderService();

    static bool IsDecoderCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);
    // One line per wall window "window=W cell=C output=O mode=M", then one per pane with a camera "pane
    // window=W number=N source=HOST:PORT/C channel=C stream=S link=L decoding=0|1 frames=F last=MS age=MS"
    // (last: wall clock of the last decoded picture, ms since 1970, 0 before the first; age: ms since, -1
    // before the first).
    QByteArray StateText() const;
    // "output=O[&width=W]": a JPEG of what output O shows (status 404 when it shows no wall window).
    QByteArray OutputPicture(const QUrlQuery& query, int* status) const;
    // Panes a split shows.
    static int PaneCount(int mode);

private:
    struct Window
    {
        int id = 0;
        int output = -1;
        int mode = 0;
        std::array<std::unique_ptr<PaneSource>, kPanes> panes;
    };

    void Layout(int rows, int columns);
    Window* FindWindow(int id);
    const Window* WindowOfOutput(int output) const;
    bool HasOutput(int output) const;
    CgiAnswer BindPane(const CgiNode& content);

    int m_outputs;
    int m_rows = 1;
    int m_columns = 1;
    std::vector<std::unique_ptr<Window>> m_windows;
};
