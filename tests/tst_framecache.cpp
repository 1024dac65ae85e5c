// Frames copied from the cache look exactly as the style draws them: every
// kind of line edit the window has, in each state, and the progress bar
// (whose frame is not cached, beside ones that are), painted
// by Fusion itself and by FrameCacheStyle (the first time, when the frame is
// drawn into the cache, and again, when it is copied from there), on the
// window's background, pixel by pixel.
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QStyleFactory>
#include <QtTest>
#include <functional>
#include <memory>

#include "pages/framecache.h"

namespace {

using MakeWidget = std::function<QWidget*(QWidget* parent)>;

QImage Render(QWidget* w) {
  QImage image(w->size() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
  image.fill(w->palette().window().color());
  QPainter painter(&image);
  w->render(&painter, QPoint(4, 4));
  return image;
}

QLineEdit* Edit(QWidget* parent, const QString& text, int width) {
  auto* edit = new QLineEdit(text, parent);
  edit->resize(width, 21);
  return edit;
}

QProgressBar* Bar(QWidget* parent, int value) {
  auto* bar = new QProgressBar(parent);
  bar->setTextVisible(false);
  bar->setRange(0, 85);
  bar->setValue(value);
  bar->resize(225, 15);
  return bar;
}

}  // namespace

class FrameCacheTest : public QObject {
  Q_OBJECT
 private slots:
  void sameAsStyle_data() {
    QTest::addColumn<MakeWidget>("make");
    QTest::addColumn<bool>("focus");
    QTest::newRow("name") << MakeWidget([](QWidget* p) { return Edit(p, QStringLiteral("Kuchyň – PIR"), 351); })
                          << false;
    QTest::newRow("empty narrow") << MakeWidget([](QWidget* p) { return Edit(p, QString(), 40); }) << false;
    QTest::newRow("with focus") << MakeWidget([](QWidget* p) { return Edit(p, QStringLiteral("12"), 60); }) << true;
    QTest::newRow("disabled") << MakeWidget([](QWidget* p) {
      QLineEdit* e = Edit(p, QStringLiteral("data načtena "), 600);
      e->setEnabled(false);
      return e;
    }) << false;
    QTest::newRow("read-only") << MakeWidget([](QWidget* p) {
      QLineEdit* e = Edit(p, QStringLiteral("358240051111110"), 120);
      e->setReadOnly(true);
      return e;
    }) << false;
    QTest::newRow("code hidden") << MakeWidget([](QWidget* p) {
      QLineEdit* e = Edit(p, QStringLiteral("4711"), 84);
      e->setEchoMode(QLineEdit::Password);
      return e;
    }) << false;
    QTest::newRow("without frame") << MakeWidget([](QWidget* p) {
      QLineEdit* e = Edit(p, QStringLiteral("zona 3"), 100);
      e->setFrame(false);
      return e;
    }) << false;
    QTest::newRow("bar empty") << MakeWidget([](QWidget* p) { return Bar(p, 0); }) << false;
    QTest::newRow("bar part") << MakeWidget([](QWidget* p) { return Bar(p, 31); }) << false;
    QTest::newRow("bar full") << MakeWidget([](QWidget* p) { return Bar(p, 85); }) << false;
  }

  void sameAsStyle() {
    QFETCH(MakeWidget, make);
    QFETCH(bool, focus);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QVERIFY(fusion);
    FrameCacheStyle cached(QStringLiteral("fusion"));
    QWidget window;
    window.resize(700, 60);
    QWidget* w = make(&window);
    w->move(10, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (focus) {
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      w->setFocus();
      QVERIFY(w->hasFocus());
    }
    w->setStyle(fusion.get());
    const QImage drawn = Render(w);
    w->setStyle(&cached);
    QCOMPARE(Render(w), drawn);  // drawn into the cache, then copied
    QCOMPARE(Render(w), drawn);  // copied
    w->setStyle(nullptr);
  }
};

QTEST_MAIN(FrameCacheTest)
#include "tst_framecache.moc"
