/*
 * Simulates a decoder that shows cameras on a video wall. The wall is a grid of windows, each with
 * an output, a split mode and panes that may own a PaneSource, and the CGI commands, the state
 * text and the output picture all work on these windows. HandleCgi lays out the grid, binds
 * outputs and sets splits, and hands camera requests to BindPane, which checks them and creates
 * the source. OutputPicture finds the window bound to an output and joins the last pictures of its
 * panes into one JPEG. The split has to be set before its panes are bound, and a new wall size
 * drops every binding.
 */
#include "DecoderService.h"

#include "CgiReplies.h"
#include "WallPicture.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDateTime>
#include <QUrlQuery>

namespace {
const QString kDisplay = QStringLiteral("HDMI 1920x1080");
constexpr int kPrivateProtocol = 0;

int Field(const CgiNode& content, const char* name, int fallback = -1)
{
    bool ok = false;
    // Missing, non-numeric or overflowing text gives the fallback, so with the default -1 the
    // range checks of the commands refuse it. Spaces around a number are accepted.
    const int value = content.Text(QLatin1String(name)).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// The stream a query names: "ids" 0 the main stream (1), 1 the sub stream (2); 0 for anything else.
int StreamOfQuery(const QString& text)
{
    const QUrlQuery query(text);
    const QString ids = query.queryItemValue(QStringLiteral("ids"));
    if (ids == QLatin1String("0"))
        return 1;
    if (ids == QLatin1String("1"))
        return 2;
    // A query without "ids" ends here as well, and BindPane refuses stream 0.
    return 0;
}
} // namespace

DecoderService::DecoderService(int outputs) : m_outputs(outputs)
{
    // Gives the commands one window to work on before a wall size is set.
    Layout(1, 1);
}

DecoderService::~DecoderService() = default;

bool DecoderService::IsDecoderCommand(const QString& command)
{
    // Looks at the prefix only, so an unknown "wall." command is accepted here and gets the
    // unsupported answer from HandleCgi.
    return command.startsWith(QLatin1String("wall.")) || command == QLatin1String(kCgiChannelNames);
}

int DecoderService::PaneCount(int mode)
{
    // The mode is the index and the counts do not rise with it: mode 3 has 16 panes, mode 4 has 8.
    // Callers take 0 as an unknown mode. A new mode needs an entry here and a matching kModeMax,
    // and kPanes must cover the largest count.
    static const int kCounts[] = {1, 4, 9, 16, 8};
    return mode >= 0 && mode <= kModeMax ? kCounts[mode] : 0;
}

void DecoderService::Layout(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
    // The old windows go together with their outputs and pane sources, so pointers from FindWindow
    // do not outlive this call.
    m_windows.clear();
    for (int cell = 1; cell <= rows * columns; ++cell) {
        auto window = std::make_unique<Window>();
        // A wall of 2 by 3 gets cells 1 to 6, added to the base. The same ids come back after a
        // new layout, but for fresh, unbound windows.
        window->id = kWindowIdBase + cell;
        m_windows.push_back(std::move(window));
    }
}

DecoderService::Window* DecoderService::FindWindow(int id)
{
    for (const auto& window : m_windows) {
        if (window->id == id)
            return window.get();
    }
    return nullptr;
}

const DecoderService::Window* DecoderService::WindowOfOutput(int output) const
{
    // Binding keeps a real output on one window at most, so the first match is the only one. The
    // value -1 may be shared by several unbound windows.
    for (const auto& window : m_windows) {
        if (window->output == output)
            return window.get();
    }
    return nullptr;
}

bool DecoderService::HasOutput(int output) const
{
    // Ids start one above the base: with 4 outputs, base + 1 to base + 4 exist and the base itself
    // does not.
    return output > kOutputIdBase && output <= kOutputIdBase + m_outputs;
}

CgiAnswer DecoderService::HandleCgi(const CgiRequest& request)
{
    CgiAnswer answer;
    // Success is assumed from the start; refusals return a fresh answer in place of this one.
    answer.message = QStringLiteral("ok");
    const CgiNode& in = request.content;
    CgiNode& out = answer.content;
    const QByteArray command = request.command.toLatin1();

    if (command == kCgiChannelNames) {
        for (int n = 1; n <= m_outputs; ++n) {
            CgiNode& channel = out.Add(QStringLiteral("channel"));
            channel.Add(QStringLiteral("index"), n);
            channel.Add(QStringLiteral("name"), QStringLiteral("Output %1").arg(n, 2, 10, QLatin1Char('0')));
            channel.Add(QStringLiteral("outputid"), kOutputIdBase + n);
        }
    } else if (command == kCgiWallDisplay) {
        out.Add(QStringLiteral("display"), kDisplay);
    } else if (command == kCgiWallConfigGet) {
        out.Add(QStringLiteral("rows"), m_rows);
        out.Add(QStringLiteral("columns"), m_columns);
        for (const auto& window : m_windows) {
            CgiNode& cell = out.Add(QStringLiteral("cell"));
            cell.Add(QStringLiteral("window"), window->id);
            cell.Add(QStringLiteral("output"), window->output);
        }
    } else if (command == kCgiWallConfigSet) {
        const int rows = Field(in, "rows");
        const int columns = Field(in, "columns");
        // Each side is limited before the two are multiplied, so the product cannot overflow. A
        // missing side reads as -1 and is refused.
        if (rows < 1 || columns < 1 || rows > kMaxSide || columns > kMaxSide || rows * columns > kMaxCells)
            return CgiRefused(QStringLiteral("bad wall size"));
        // the same size keeps what is bound
        if (rows != m_rows || columns != m_columns)
            Layout(rows, columns);
    } else if (command == kCgiWallOutputBind) {
        const int output = Field(in, "output");
        Window* window = FindWindow(Field(in, "window"));
        if (!window || !HasOutput(output))
            return CgiRefused(QStringLiteral("unknown output or window"));
        // an output shows one window, a window one output
        for (const auto& other : m_windows) {
            if (other->output == output)
                other->output = -1;
        }
        // Comes after the loop, which would otherwise clear the new binding too. Moving an output
        // from window 1 to window 2 leaves window 1 at -1, and whatever window 2 showed before is
        // overwritten.
        window->output = output;
    } else if (command == kCgiWallUnbind) {
        Window* window = FindWindow(Field(in, "window"));
        if (!window)
            return CgiRefused(QStringLiteral("unknown window"));
        window->output = -1;
    } else if (command == kCgiWallWindows) {
        for (const auto& window : m_windows) {
            CgiNode& node = out.Add(QStringLiteral("window"));
            node.Add(QStringLiteral("id"), window->id);
            node.Add(QStringLiteral("mode"), window->mode);
            node.Add(QStringLiteral("output"), window->output);
            for (int pane = 0; pane < kPanes; ++pane) {
                const PaneSource* source = window->panes[static_cast<size_t>(pane)].get();
                if (!source)
                    continue;
                // One copy of the state serves both fields below, so they belong to the same
                // moment.
                const PaneSource::State state = source->GetState();
                CgiNode& shown = node.Add(QStringLiteral("pane"));
                // Empty panes are left out, so the number tells the position: with cameras in
                // panes 1 and 3, two nodes follow, numbered 1 and 3.
                shown.Add(QStringLiteral("number"), pane + 1);
                shown.Add(QStringLiteral("name"), source->Name());
                shown.Add(QStringLiteral("decoding"), state.decoding ? 1 : 0);
                shown.Add(QStringLiteral("link"), state.link);
            }
        }
    } else if (command == kCgiWallMode) {
        Window* window = FindWindow(Field(in, "window"));
        const int mode = Field(in, "mode");
        if (!window || PaneCount(mode) == 0)
            return CgiRefused(QStringLiteral("unknown window or split"));
        // Panes that remain visible keep the source and stream they were bound with. Going from
        // nine panes to mode 1, which has four, clears the indexes from 4 up.
        window->mode = mode;
        // panes the split no longer shows let their cameras go
        for (int pane = PaneCount(mode); pane < kPanes; ++pane)
            window->panes[static_cast<size_t>(pane)].reset();
    } else if (command == kCgiWallPaneBind) {
        return BindPane(in);
    } else if (command == kCgiWallPaneClear) {
        Window* window = FindWindow(Field(in, "window"));
        const int pane = Field(in, "pane");
        // Unlike BindPane this accepts a pane outside the present split, and clearing an empty one
        // succeeds. The type must be given as 0, since a missing one reads as -1.
        if (!window || Field(in, "type") != 0 || pane < 1 || pane > kPanes)
            return CgiRefused(QStringLiteral("unknown window or pane"));
        window->panes[static_cast<size_t>(pane - 1)].reset();
    } else if (command == kCgiWallPaneDecoding) {
        Window* window = FindWindow(Field(in, "window"));
        const int pane = Field(in, "pane");
        if (!window || pane < 1 || pane > kPanes || !window->panes[static_cast<size_t>(pane - 1)])
            return CgiRefused(QStringLiteral("no camera in that pane"));
        // Only a 0 stops decoding; a missing "on" reads as -1 and starts it.
        window->panes[static_cast<size_t>(pane - 1)]->SetDecoding(Field(in, "on") != 0);
    } else {
        answer.result = ZOZ_ERR_UNSUPPORTED;
        answer.message = QStringLiteral("unknown command");
    }
    return answer;
}

CgiAnswer DecoderService::BindPane(const CgiNode& in)
{
    Window* window = FindWindow(Field(in, "window"));
    const int pane = Field(in, "pane");
    // The limit is the present split and not kPanes, so no camera is pulled for a pane that is not
    // shown: pane 5 is refused in mode 1, which has four.
    if (!window || pane < 1 || pane > PaneCount(window->mode))
        return CgiRefused(QStringLiteral("unknown window or pane"));
    if (Field(in, "protocol") != kPrivateProtocol)
        return CgiRefused(QStringLiteral("the decoder pulls private-protocol cameras only"));
    PaneSource::Target target;
    target.address = in.Text(QStringLiteral("address")).trimmed();
    target.port = Field(in, "port");
    target.user = in.Text(QStringLiteral("user"));
    target.password = in.Text(QStringLiteral("password"));
    target.channel = Field(in, "channel");
    // a single pane shows the main stream, a split the sub stream
    target.stream = StreamOfQuery(
        in.Text(PaneCount(window->mode) == 1 ? QStringLiteral("mainquery") : QStringLiteral("subquery")));
    // The whole request is checked before the pane is touched, so a refused camera leaves the
    // earlier one running.
    if (target.address.isEmpty() || target.port < 1 || target.port > 65535 || target.channel < 1 ||
        target.stream == 0)
        return CgiRefused(QStringLiteral("bad camera"));
    // The new source is built first; the assignment then destroys the one it replaces.
    window->panes[static_cast<size_t>(pane - 1)] = std::make_unique<PaneSource>(target);
    CgiAnswer answer;
    answer.message = QStringLiteral("ok");
    return answer;
}

QByteArray DecoderService::StateText() const
{
    QByteArray text;
    // Read once, so the ages of all panes refer to the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (size_t cell = 0; cell < m_windows.size(); ++cell) {
        const Window& window = *m_windows[cell];
        text += "window=" + QByteArray::number(window.id) + " cell=" + QByteArray::number(int(cell) + 1) +
                " output=" + QByteArray::number(window.output) + " mode=" + QByteArray::number(window.mode) +
                "\n";
        for (int pane = 0; pane < kPanes; ++pane) {
            const PaneSource* source = window.panes[static_cast<size_t>(pane)].get();
            if (!source)
                continue;
            // The age is now minus the last picture's time, 250 for a picture at 1000 and now at
            // 1250. It is -1 while that time is still 0.
            const PaneSource::State state = source->GetState();
            text += "pane window=" + QByteArray::number(window.id) +
                    " number=" + QByteArray::number(pane + 1) + " source=" + source->Name().toUtf8() +
                    " channel=" + QByteArray::number(source->GetTarget().channel) +
                    " stream=" + QByteArray::number(source->GetTarget().stream) +
                    " link=" + QByteArray::number(state.link) +
                    " decoding=" + QByteArray(state.decoding ? "1" : "0") +
                    " frames=" + QByteArray::number(state.frames) +
                    " last=" + QByteArray::number(state.lastMs) +
                    " age=" + QByteArray::number(state.lastMs > 0 ? now - state.lastMs : -1) + "\n";
        }
    }
    // Drops the line break after the last entry.
    return text.trimmed();
}

QByteArray DecoderService::OutputPicture(const QUrlQuery& query, int* status) const
{
    const int output = query.queryItemValue(QStringLiteral("output")).toInt();
    const Window* window = WindowOfOutput(output);
    const QString width = query.queryItemValue(QStringLiteral("width"));
    // Unbound windows hold -1, so a request for output -1 could find one; the second test turns
    // that into a 404.
    if (!window || output < 0) {
        *status = 404;
        return QByteArray();
    }
    QVector<std::shared_ptr<const AVFrame>> pictures;
    for (int pane = 0; pane < PaneCount(window->mode); ++pane) {
        const PaneSource* source = window->panes[static_cast<size_t>(pane)].get();
        // An empty pane adds a null, which keeps the list index equal to the pane's position. The
        // shared pointers hold the frames alive while the picture is composed, even if a source
        // moves on to a newer one.
        pictures.append(source ? source->LastPicture() : nullptr);
    }
    // Without a width kShotWidth is used, while an unreadable width is passed on as 0. An empty
    // result becomes status 500.
    const QByteArray jpeg =
        WallPicture::Compose(window->mode, pictures, width.isEmpty() ? kShotWidth : width.toInt());
    *status = jpeg.isEmpty() ? 500 : 200;
    return jpeg;
}
