// Line edit frames painted once and then copied. The pages hold hundreds of
// line edits, and a walk ("načti vše") repaints a page's rows with every
// unit it reads and the status line with every chunk. The Fusion style draws
// an edit's frame as an antialiased rounded rectangle filled with the base
// colour, which takes several times longer than the text in it. A frame of
// one size, state and palette always comes out the same, so it is drawn once
// into a pixmap and the pixmap is copied after that; the pixels on screen
// are the same (tst_framecache compares them).
//
// The progress bar's groove would gain as much, but its copy differs from
// the drawing in a corner pixel by one step of 255, so it is drawn as ever.
//
// Only for Fusion, whose frames depend on nothing else: other styles (the
// Windows ones) fade a frame between states over time, and keep their own
// way of painting.
#pragma once

#include <QProxyStyle>
#include <functional>

class FrameCacheStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // `key`: the style to paint with (QStyleFactory's name).
  explicit FrameCacheStyle(const QString& key);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

 private:
  // Paints the frame `option` places from the cache, under `key` (what
  // else it depends on); the first time, `draw` paints it into the cache
  // with the frame's top left corner at the point it is given. False, with
  // nothing painted, where a copy would not look the same as the drawing.
  bool PaintCached(const QString& key, const QStyleOption& option, QPainter* painter,
                   const std::function<void(QPainter*, const QPoint&)>& draw) const;
};

// Makes the application's style a FrameCacheStyle around it, when that style
// is Fusion; does nothing otherwise, or when it is one already.
void CacheFrames();
