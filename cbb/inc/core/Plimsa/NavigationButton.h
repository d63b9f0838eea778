#pragma once

#include <QToolButton>

class QMenu;

// Large tile of the control panel: icon over the main text; clicked(int) carries the button's id. Given a
// glyph, the button draws itself in the program's colours: the glyph as a line drawing over the text (the
// wide kind: beside it), so the panel needs no picture files.
class NavigationButton : public QToolButton
{
    Q_OBJECT
public:
    enum Glyph {
        GlyphNone,
        GlyphView,
        GlyphAdd,
        GlyphPopup,
        GlyphPlayback,
        GlyphEMap,
        GlyphAlarm,
        GlyphTour,
        GlyphBroadcast,
        GlyphVideoWall,
        GlyphFace,
        GlyphSearch,
        GlyphPlate,
        GlyphDetect,
        GlyphCounting,
        GlyphDevice,
        GlyphUser,
        GlyphSettings,
        GlyphRules,
        GlyphRecord,
        GlyphLog,
    };

    explicit NavigationButton(QWidget* parent = nullptr);
    // The text, also the tool tip (a wide button elides its text).
    void setMainText(const QString& text);
    QString getText() const { return text(); }
    void setButtonID(int id) { m_id = id; }
    int buttonID() const { return m_id; }
    void SetGlyph(Glyph glyph);
    Glyph GetGlyph() const { return m_glyph; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked(const int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The wide kind: the glyph beside the text.
    virtual bool IsWide() const { return false; }

private:
    void PaintGlyph(QPainter& painter, const QRectF& box, const QColor& color) const;

    int m_id = 0;
    Glyph m_glyph = GlyphNone;
};

// Wide tile with the main text beside the icon.
class NavigationButtonH : public NavigationButton
{
    Q_OBJECT
public:
    explicit NavigationButtonH(QWidget* parent = nullptr);

protected:
    bool IsWide() const override { return true; }
};

// Tile of a saved preview with its own menu: open, rename and rebind to a screen, recall from another
// monitor, delete (after a question: deleting a view drops its saved windows too).
class SubPreviewButton : public NavigationButton
{
    Q_OBJECT
public:
    explicit SubPreviewButton(QWidget* parent = nullptr);

    QMenu* GetMenu() const { return m_menu; }

signals:
    void SignalDeletePreview();
    void SignalSetPreviewScreen();
    void SignalPreviewRecall();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnDeleteTriggered();

    QMenu* m_menu;
};
