#include "pages/framecache.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionFrame>

namespace {

constexpr char kFusion[] = "fusion";
// Room around a frame in its pixmap, for a style that paints a shadow just
// outside the frame's rectangle: what falls outside the widget is clipped
// when the copy is painted, as it would be.
constexpr int kMargin = 4;

QString Part(qint64 n) { return QString::number(n) + QLatin1Char('-'); }

// What every frame depends on.
QString OptionKey(const QStyleOption& option, int dpr) {
  return Part(uint(option.state)) + Part(int(option.direction)) + Part(option.palette.cacheKey()) +
         Part(int(option.palette.currentColorGroup())) + Part(option.rect.width()) + Part(option.rect.height()) +
         Part(dpr);
}

}  // namespace

FrameCacheStyle::FrameCacheStyle(const QString& key) : QProxyStyle(key) {}

bool FrameCacheStyle::PaintCached(const QString& key, const QStyleOption& option, QPainter* painter,
                                  const std::function<void(QPainter*, const QPoint&)>& draw) const {
  // A copy looks the same as the drawing where the painter only moves it and
  // paints it whole over what is below, on whole device pixels.
  const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 0;
  if (option.rect.isEmpty() || painter->transform().type() > QTransform::TxTranslate || painter->opacity() != 1.0 ||
      painter->compositionMode() != QPainter::CompositionMode_SourceOver || dpr < 1 || dpr != qRound(dpr))
    return false;
  const QString fullKey = QStringLiteral("brenta-frame-") + key + QLatin1Char('-') + OptionKey(option, qRound(dpr));
  QPixmap pixmap;
  if (!QPixmapCache::find(fullKey, &pixmap)) {
    pixmap = QPixmap((option.rect.size() + QSize(2 * kMargin, 2 * kMargin)) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter cache(&pixmap);
    draw(&cache, QPoint(kMargin, kMargin));
    cache.end();
    QPixmapCache::insert(fullKey, pixmap);
  }
  painter->drawPixmap(option.rect.topLeft() - QPoint(kMargin, kMargin), pixmap);
  return true;
}

void FrameCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  // An edit without a frame is a plain fill, as quick as a copy.
  const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
  if (element == PE_PanelLineEdit && frame && frame->lineWidth > 0) {
    const QString key = QStringLiteral("lineedit-") + Part(frame->lineWidth) + Part(frame->midLineWidth) +
                        Part(int(frame->features)) + Part(int(frame->frameShape));
    const auto draw = [&](QPainter* cache, const QPoint& at) {
      QStyleOptionFrame moved(*frame);
      moved.rect.moveTopLeft(at);
      baseStyle()->drawPrimitive(element, &moved, cache, widget);
    };
    if (PaintCached(key, *option, painter, draw)) return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CacheFrames() {
  QStyle* style = QApplication::style();
  if (!style || qobject_cast<FrameCacheStyle*>(style)) return;
  if (style->name().compare(QLatin1String(kFusion), Qt::CaseInsensitive) != 0) return;
  QApplication::setStyle(new FrameCacheStyle(QString::fromLatin1(kFusion)));
}
