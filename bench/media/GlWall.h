#pragma once

#include "FrameTap.h"

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct AVFrame;

// A wall of tiles painted by OpenGL from the decoders' own 4:2:0 planes: each tile's newest picture is kept
// by reference (no copy on the decode thread), uploaded as three textures and converted and scaled by a
// shader. The other way to paint a wall, measured against RGB pictures scaled by swscale.
class GlWall : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT

public:
    GlWall(int side, QWidget* parent = nullptr);
    ~GlWall() override;
    // The tap a player of tile i hands its pictures to.
    std::shared_ptr<FrameTap> Tap(int tile);
    // Pictures uploaded and painted, over all tiles.
    int Frames() const { return m_painted; }
    int Count() const { return m_side * m_side; }
    bool AllPainted() const;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    struct Tile;
    class TileTap;
    void Upload(Tile& tile, const AVFrame* frame);

    int m_side;
    std::vector<std::unique_ptr<Tile>> m_tiles;
    std::atomic<bool> m_updatePending{false};
    QOpenGLShaderProgram m_program;
    int m_painted = 0;
};
