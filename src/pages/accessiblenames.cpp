#include "pages/accessiblenames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QWidget>

#include "pages/dialogtable.h"
#include "panel/fieldtext.h"
#include "panel/paneltext.h"

namespace {

constexpr int kSeparator = 288;  // " › "
// A label this far above or below a control's top still stands on its line,
// and this far left of it still goes with it (dialog units).
constexpr int kLineSlack = 5;
constexpr int kLeftGap = 10;

bool IsKind(const ControlTemplate& c, const char* kind) { return c.kind == QLatin1String(kind); }

bool HasCaption(const ControlTemplate& c) {
  return IsKind(c, "button") || IsKind(c, "checkbox") || IsKind(c, "radio");
}

QRect Area(const ControlTemplate& c) {
  const bool combo = c.kind.startsWith(QLatin1String("combo"));
  return QRect(c.x, c.y, c.w, combo ? qMin(c.h, kClosedComboHeight) : c.h);
}

// The innermost frame of the dialog that holds `area`; nullptr when none does.
const ControlTemplate* FrameOf(const DialogTemplate& dialog, const QRect& area) {
  const ControlTemplate* inner = nullptr;
  for (const ControlTemplate& f : dialog.controls) {
    if (!IsKind(f, "groupbox") || !Area(f).contains(area)) continue;
    if (!inner || Area(*inner).contains(Area(f))) inner = &f;
  }
  return inner;
}

// The label that goes with a control without a caption of its own.
QString LabelFor(const DialogTemplate& dialog, const ControlTemplate& c) {
  const QRect at = Area(c);
  const ControlTemplate* frame = FrameOf(dialog, at);
  const ControlTemplate* left = nullptr;
  const ControlTemplate* above = nullptr;
  int aboveGap = 0, aboveOverlap = 0;
  for (const ControlTemplate& l : dialog.controls) {
    if (!IsKind(l, "label")) continue;
    const QRect r = Area(l);
    if (FrameOf(dialog, r) != frame) continue;
    if (qAbs(r.top() - at.top()) <= kLineSlack && r.x() + r.width() <= at.x() &&
        at.x() - (r.x() + r.width()) <= kLeftGap && (!left || r.x() > left->x))
      left = &l;
    const int overlap = qMin(r.x() + r.width(), at.x() + at.width()) - qMax(r.x(), at.x());
    const int gap = at.y() - (r.y() + r.height());
    if (overlap <= 0 || gap < -kLineSlack || r.y() >= at.y()) continue;
    if (!above || gap < aboveGap || (gap == aboveGap && overlap > aboveOverlap)) {
      above = &l;
      aboveGap = gap;
      aboveOverlap = overlap;
    }
  }
  if (left) return SpokenCaption(Caption(*left));
  if (above) return SpokenCaption(Caption(*above));
  if (frame) return SpokenCaption(Caption(*frame));
  return {};
}

}  // namespace

void SetSpokenName(QWidget* w, const QString& name) {
  // Pages rename their fields at every show: most of the time to the same.
  if (!w || w->accessibleName() == name) return;
  w->setAccessibleName(name);
  auto* combo = qobject_cast<QComboBox*>(w);
  // The edit field of an editable box is an object of its own to a screen
  // reader, which says the field's name when the field has the focus.
  if (combo && combo->lineEdit()) combo->lineEdit()->setAccessibleName(name);
  QWidget* parent = combo ? combo->parentWidget() : nullptr;
  if (!parent) return;
  const QString labelName = combo->objectName() + QStringLiteral("Label");
  auto* label = parent->findChild<QLabel*>(labelName, Qt::FindDirectChildrenOnly);
  if (!label) {
    label = new QLabel(parent);
    label->setObjectName(labelName);
    label->setBuddy(combo);
    label->hide();
  }
  // An ampersand would mark a mnemonic.
  QString text = name;
  label->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

QString SpokenCaption(const QString& caption) {
  QString text = caption;
  text.remove(QLatin1Char('&'));
  text = text.simplified();
  while (text.startsWith(QLatin1Char('?')) || text.endsWith(QLatin1Char('?'))) {
    if (text.startsWith(QLatin1Char('?'))) text.remove(0, 1);
    if (text.endsWith(QLatin1Char('?'))) text.chop(1);
    text = text.trimmed();
  }
  return text;
}

void NameBoundControls(const ControlLookup& control, MemBlockId block, std::span<const Binding> bindings,
                       RowWindow window) {
  ForEachBound(control, block, bindings, window, [block](const BoundPlace& p) {
    QString name = FullLabel(block, p.field, p.unit, p.row);
    // A box of a zone list ticks one number, a radio button stands for one value.
    if (p.field.kind == FieldKind::kZoneList)
      name += PanelStr(kSeparator) + QString::number(p.field.firstBit + p.bit);
    else if (p.binding.choice >= 0)
      name += PanelStr(kSeparator) + ItemText(p.field.items, p.binding.choice);
    SetSpokenName(p.control, name);
  });
}

void NameFromCaptions(const DialogTemplate& dialog, const QHash<int, QWidget*>& byId) {
  for (const ControlTemplate& c : dialog.controls) {
    QWidget* w = c.id > 0 ? byId.value(c.id) : nullptr;
    if (!w || !w->accessibleName().isEmpty() || IsKind(c, "label") || IsKind(c, "groupbox")) continue;
    QString name = HasCaption(c) ? SpokenCaption(Caption(c)) : QString();
    if (name.isEmpty()) name = LabelFor(dialog, c);
    if (!name.isEmpty()) SetSpokenName(w, name);
  }
}
