#include "GlWall.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QMetaObject>

namespace {
const char kVertex[] = R"(
attribute vec2 position;
varying vec2 uv;
void main()
{
    uv = vec2((position.x + 1.0) * 0.5, (1.0 - position.y) * 0.5);
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// limited-range BT.601, as the decoders' streams are
const char kFragment[] = R"(
varying vec2 uv;
uniform sampler2D planeY;
uniform sampler2D planeU;
uniform sampler2D planeV;
void main()
{
    float y = 1.1644 * (texture2D(planeY, uv).r - 0.0627);
    float u = texture2D(planeU, uv).r - 0.5;
    float v = texture2D(planeV, uv).r - 0.5;
    gl_FragColor = vec4(y + 1.5960 * v, y - 0.3918 * u - 0.8130 * v, y + 2.0172 * u, 1.0);
}
)";

const GLfloat kQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

struct GlWall::Tile
{
    std::mutex mutex;
    AVFrame* latest = nullptr; // a reference to the decoder's picture, taken by the next paint
    AVFrame* shown = nullptr;
    GLuint textures[3] = {0, 0, 0};
    int width = 0;
    int height = 0;
    bool painted = false;
};

class GlWall::TileTap : public FrameTap
{
public:
    TileTap(GlWall* wall, Tile* tile) : m_wall(wall), m_tile(tile) {}
    void OnDecodedFrame(const AVFrame* frame) override
    {
        {
            std::lock_guard<std::mutex> lock(m_tile->mutex);
            if (!m_tile->latest)
                m_tile->latest = av_frame_alloc();
            av_frame_unref(m_tile->latest);
            av_frame_ref(m_tile->latest, frame);
        }
        if (!m_wall->m_updatePending.exchange(true))
            QMetaObject::invokeMethod(m_wall, "update", Qt::QueuedConnection);
    }

private:
    GlWall* m_wall;
    Tile* m_tile;
};

GlWall::GlWall(int side, QWidget* parent) : QOpenGLWidget(parent), m_side(side)
{
    for (int i = 0; i < side * side; ++i)
        m_tiles.push_back(std::make_unique<Tile>());
}

GlWall::~GlWall()
{
    makeCurrent();
    for (auto& tile : m_tiles) {
        glDeleteTextures(3, tile->textures);
        av_frame_free(&tile->latest);
        av_frame_free(&tile->shown);
    }
    doneCurrent();
}

std::shared_ptr<FrameTap> GlWall::Tap(int tile)
{
    return std::make_shared<TileTap>(this, m_tiles.at(size_t(tile)).get());
}

bool GlWall::AllPainted() const
{
    for (const auto& tile : m_tiles) {
        if (!tile->painted)
            return false;
    }
    return true;
}

void GlWall::initializeGL()
{
    initializeOpenGLFunctions();
    m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertex);
    m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragment);
    m_program.bindAttributeLocation("position", 0);
    m_program.link();
    for (auto& tile : m_tiles) {
        glGenTextures(3, tile->textures);
        for (GLuint texture : tile->textures) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
}

void GlWall::Upload(Tile& tile, const AVFrame* frame)
{
    const bool resized = frame->width != tile.width || frame->height != tile.height;
    tile.width = frame->width;
    tile.height = frame->height;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane == 0 ? frame->width : (frame->width + 1) / 2;
        const int h = plane == 0 ? frame->height : (frame->height + 1) / 2;
        glBindTexture(GL_TEXTURE_2D, tile.textures[plane]);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, frame->linesize[plane]);
        if (resized)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                         frame->data[plane]);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_LUMINANCE, GL_UNSIGNED_BYTE, frame->data[plane]);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlWall::paintGL()
{
    m_updatePending.store(false);
    const qreal ratio = devicePixelRatioF();
    const int tileW = int(width() * ratio) / m_side;
    const int tileH = int(height() * ratio) / m_side;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    m_program.bind();
    m_program.setUniformValue("planeY", 0);
    m_program.setUniformValue("planeU", 1);
    m_program.setUniformValue("planeV", 2);
    m_program.enableAttributeArray(0);
    m_program.setAttributeArray(0, GL_FLOAT, kQuad, 2);
    for (int i = 0; i < int(m_tiles.size()); ++i) {
        Tile& tile = *m_tiles[size_t(i)];
        bool fresh = false;
        {
            std::lock_guard<std::mutex> lock(tile.mutex);
            if (tile.latest && tile.latest->data[0]) {
                std::swap(tile.latest, tile.shown);
                av_frame_unref(tile.latest);
                fresh = true;
            }
        }
        if (fresh) {
            // only this thread touches the shown picture
            Upload(tile, tile.shown);
            ++m_painted;
            tile.painted = true;
        }
        if (tile.width == 0)
            continue;
        // the picture fitted into its tile, as the other wall does
        int w = tileW - 1;
        int h = w * tile.height / tile.width;
        if (h > tileH - 1) {
            h = tileH - 1;
            w = h * tile.width / tile.height;
        }
        const int x = (i % m_side) * tileW + (tileW - w) / 2;
        const int y = int(height() * ratio) - (i / m_side + 1) * tileH + (tileH - h) / 2;
        glViewport(x, y, w, h);
        for (int plane = 0; plane < 3; ++plane) {
            glActiveTexture(GLenum(GL_TEXTURE0 + plane));
            glBindTexture(GL_TEXTURE_2D, tile.textures[plane]);
        }
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glActiveTexture(GL_TEXTURE0);
    m_program.disableAttributeArray(0);
    m_program.release();
}
