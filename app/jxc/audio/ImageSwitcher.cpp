/*
 * Shows one picture at a time in a centred, transparent label, either as a QMovie or as a QPixmap.
 * PlayMovie and ShowPicture both call Clear first, so a file that cannot be loaded leaves the
 * label empty and gives false. m_movie is set only while a valid movie is loaded; without one,
 * pausing, starting and stopping do nothing and IsMoviePlaying gives false.
 */
#include "audio/ImageSwitcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QStyleOption>

const char ImageSwitcher::kTalkOnPicture[] = ":/res/default/image/broadcast/twoway-talk-on.gif";
const char ImageSwitcher::kTalkOffPicture[] = ":/res/default/image/broadcast/twoway-talk-off.png";

ImageSwitcher::ImageSwitcher(QWidget* parent) : QWidget(parent), m_label(new QLabel(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("background:transparent;"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
}

bool ImageSwitcher::SetSwitchState(bool on)
{
    return on ? PlayMovie(QLatin1String(kTalkOnPicture)) : ShowPicture(QLatin1String(kTalkOffPicture));
}

bool ImageSwitcher::PlayMovie(const QString& file)
{
    Clear();
    // The widget is the movie's parent, so a movie still loaded at destruction is freed with it.
    m_movie = new QMovie(file, QByteArray(), this);
    if (!m_movie->isValid()) {
        delete m_movie;
        m_movie = nullptr;
        return false;
    }
    m_label->setMovie(m_movie);
    m_movie->start();
    return true;
}

bool ImageSwitcher::ShowPicture(const QString& file)
{
    Clear();
    const QPixmap picture(file);
    if (picture.isNull())
        return false;
    m_label->setPixmap(picture);
    return true;
}

void ImageSwitcher::Clear()
{
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
    m_label->clear();
}

void ImageSwitcher::PauseMovie(bool paused)
{
    if (m_movie)
        m_movie->setPaused(paused);
}

void ImageSwitcher::StartMovie()
{
    if (m_movie)
        m_movie->start();
}

void ImageSwitcher::StopMovie()
{
    if (m_movie)
        m_movie->stop();
}

// A paused movie counts as not playing, since only the Running state passes.
bool ImageSwitcher::IsMoviePlaying() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void ImageSwitcher::paintEvent(QPaintEvent*)
{
    // the style sheet's background, which a plain QWidget does not draw
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
