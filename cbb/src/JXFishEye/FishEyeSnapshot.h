#pragma once

#include <QImage>
#include <QString>

#include <vector>

// The pictures of one fisheye snapshot: the views' pictures first (index = view), then every picture
// that joining others makes. Joined pictures are as wide (or tall) as their parts together; parts of
// another height (or width) keep their top-left corner and the rest stays black.
class FishEyeSnapshot
{
public:
    void Start(std::vector<QImage> pictures);
    void Stop();
    bool IsRunning() const { return m_running; }
    int Count() const { return static_cast<int>(m_pictures.size()); }
    QImage Picture(int index) const;

    // 0 or JXFE_ERR_ARGUMENT for an unknown index or an empty size.
    int Replace(int index, const QImage& picture);
    int Resize(int index, int width, int height);
    // Black columns of this width on both sides.
    int AddBlackBorder(int index, int border);
    // The index of the joined picture, or JXFE_ERR_ARGUMENT.
    int Join(const std::vector<int>& indexes, bool horizontal);
    // format 0 JPEG, 1 BMP. 0, JXFE_ERR_ARGUMENT or JXFE_ERR_WRITE.
    int Save(const QString& path, int index, int format) const;

private:
    bool Valid(int index) const { return index >= 0 && index < Count() && !m_pictures[index].isNull(); }

    bool m_running = false;
    std::vector<QImage> m_pictures;
};
