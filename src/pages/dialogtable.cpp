#include "pages/dialogtable.h"

#include "panel/paneltext.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QWidget>

#include <climits>
#include <cmath>
#include <map>

// The resources live in this static library; registering them here keeps the
// linker from dropping them. (Outside any namespace, as Qt requires.)
static void EnsureResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(resources);
    return true;
  }();
  Q_UNUSED(done);
}

namespace {

const QStringList kKinds = {"label",    "edit",  "button",    "checkbox", "radio",   "groupbox",
                            "combo",    "combolist", "listbox", "textview", "progress"};
const QStringList kPlainFlags = {"password", "readonly", "disabled", "multiline",
                                 "group",    "center",   "hidden"};

QString ReadResource(const QString& path) {
  EnsureResources();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    qWarning("dialog table: cannot read %s", qPrintable(path));
    return {};
  }
  return QString::fromUtf8(file.readAll());
}

// "\n" and "\t" written as two characters stand for a line break and a tab,
// "\\" for one backslash.
bool ToInt(const QString& s, int* value) {
  bool ok = false;
  *value = s.toInt(&ok);
  return ok;
}

void Note(QStringList* problems, int lineNo, const QString& what) {
  if (problems) problems->append(QStringLiteral("line %1: %2").arg(lineNo).arg(what));
}

const QRegularExpression& RangeRe() {  // A..B
  static const QRegularExpression re(QStringLiteral("^(\\d+)\\.\\.(\\d+)$"));
  return re;
}
const QRegularExpression& StringRangeRe() {  // sA..sB
  static const QRegularExpression re(QStringLiteral("^s(\\d+)\\.\\.s(\\d+)$"));
  return re;
}
const QRegularExpression& StringOneRe() {  // sA
  static const QRegularExpression re(QStringLiteral("^s(\\d+)$"));
  return re;
}
const QRegularExpression& PrefixedRangeRe() {  // sN+A..B
  static const QRegularExpression re(QStringLiteral("^s(\\d+)\\+(\\d+)\\.\\.(\\d+)$"));
  return re;
}

bool ValidFlag(const QString& flag) {
  if (kPlainFlags.contains(flag)) return true;
  if (flag.startsWith(QLatin1String("items+="))) return true;
  if (!flag.startsWith(QLatin1String("items="))) return false;
  const QString v = flag.mid(6);
  QRegularExpressionMatch m = RangeRe().match(v);
  if (m.hasMatch()) return m.captured(1).toInt() <= m.captured(2).toInt();
  m = StringRangeRe().match(v);
  if (m.hasMatch()) return m.captured(1).toInt() <= m.captured(2).toInt();
  if (StringOneRe().match(v).hasMatch()) return true;
  m = PrefixedRangeRe().match(v);
  if (m.hasMatch()) return m.captured(2).toInt() <= m.captured(3).toInt();
  return false;
}

// {i} -> i, {i+N} -> i + N.
QString SubstituteRow(const QString& text, int i) {
  if (!text.contains(QLatin1String("{i"))) return text;
  static const QRegularExpression re(QStringLiteral("\\{i(?:\\+(\\d+))?\\}"));
  QString out;
  qsizetype last = 0;
  QRegularExpressionMatchIterator it = re.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(last, m.capturedStart() - last);
    out += QString::number(i + (m.captured(1).isEmpty() ? 0 : m.captured(1).toInt()));
    last = m.capturedEnd();
  }
  out += text.mid(last);
  return out;
}

struct Units {
  int cx = 4;  // average character width in pixels
  int cy = 8;  // character height in pixels
};

Units BaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {int(std::lround(width / 52.0)), fm.height()};
}

int Scale(int v, int unit, int div) { return int(std::lround(double(v) * unit / div)); }

QRect ToPixels(const Units& u, int x, int y, int w, int h) {
  return QRect(Scale(x, u.cx, 4), Scale(y, u.cy, 8), Scale(w, u.cx, 4), Scale(h, u.cy, 8));
}

// A two-line push button: break the caption at the blank that best balances
// the two lines, when it does not fit on one.
QString WrapButtonText(const QString& text, const QFontMetrics& fm, int width) {
  const int room = width - 2 * fm.averageCharWidth();
  if (fm.horizontalAdvance(text.trimmed()) <= room) return text;
  int best = -1, bestWidth = INT_MAX;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != QLatin1Char(' ')) continue;
    const QString a = text.left(i).trimmed(), b = text.mid(i + 1).trimmed();
    if (a.isEmpty() || b.isEmpty()) continue;
    const int wider = qMax(fm.horizontalAdvance(a), fm.horizontalAdvance(b));
    if (wider < bestWidth) { bestWidth = wider; best = int(i); }
  }
  if (best < 0) return text;
  QString out = text;
  out[best] = QLatin1Char('\n');
  return out;
}

QWidget* CreateControl(QWidget* parent, const ControlTemplate& c, const Units& units,
                       QButtonGroup** radioGroup) {
  const QString caption = Caption(c);
  const bool center = c.flags.contains(QLatin1String("center"));
  QRect rect = ToPixels(units, c.x, c.y, c.w, c.h);
  QWidget* w = nullptr;

  if (c.kind == QLatin1String("label")) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment((center ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    if (c.flags.contains(QLatin1String("multiline"))) label->setWordWrap(true);
    w = label;
  } else if (c.kind == QLatin1String("edit")) {
    auto* edit = new QLineEdit(caption, parent);
    if (c.flags.contains(QLatin1String("password"))) edit->setEchoMode(QLineEdit::Password);
    if (c.flags.contains(QLatin1String("readonly"))) edit->setReadOnly(true);
    if (center) edit->setAlignment(Qt::AlignCenter);
    edit->setCursorPosition(0);
    w = edit;
  } else if (c.kind == QLatin1String("button")) {
    auto* button = new QPushButton(parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setText(c.flags.contains(QLatin1String("multiline"))
                        ? WrapButtonText(caption, QFontMetrics(parent->font()), rect.width())
                        : caption);
    w = button;
  } else if (c.kind == QLatin1String("checkbox")) {
    w = new QCheckBox(caption, parent);
  } else if (c.kind == QLatin1String("radio")) {
    auto* radio = new QRadioButton(caption, parent);
    if (c.flags.contains(QLatin1String("group")) || !*radioGroup) {
      *radioGroup = new QButtonGroup(parent);
      (*radioGroup)->setExclusive(true);
    }
    (*radioGroup)->addButton(radio);
    w = radio;
  } else if (c.kind == QLatin1String("groupbox")) {
    // The title sits on the top line of the frame, so the controls a template
    // places just below the top edge stay inside the frame.
    auto* box = new QGroupBox(caption, parent);
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 0.2em; }"));
    w = box;
  } else if (c.kind == QLatin1String("combo") || c.kind == QLatin1String("combolist")) {
    auto* combo = new QComboBox(parent);
    const bool editable = c.kind == QLatin1String("combo");
    combo->setEditable(editable);
    if (editable) {
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setCompleter(nullptr);
    }
    const QStringList items = ItemsFromFlags(c.flags);
    combo->addItems(items);
    combo->setCurrentIndex(-1);  // a template's combo box starts without a selection
    if (editable) combo->setEditText(caption);
    const QFontMetrics fm(parent->font());
    int widest = 0;
    for (const QString& item : items) widest = qMax(widest, fm.horizontalAdvance(item));
    combo->view()->setMinimumWidth(qMax(rect.width(), widest + 4 * fm.averageCharWidth()));
    rect.setHeight(ToPixels(units, 0, 0, 0, qMin(c.h, kClosedComboHeight)).height());
    w = combo;
  } else if (c.kind == QLatin1String("listbox")) {
    auto* list = new QListWidget(parent);
    list->addItems(ItemsFromFlags(c.flags));
    w = list;
  } else if (c.kind == QLatin1String("textview")) {
    auto* view = new QPlainTextEdit(caption, parent);
    view->setReadOnly(true);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    w = view;
  } else if (c.kind == QLatin1String("progress")) {
    w = new QProgressBar(parent);
  } else {
    return nullptr;  // kinds are checked when the table is parsed
  }

  if (c.id > 0) w->setObjectName(QStringLiteral("id%1").arg(c.id));
  w->setGeometry(rect);
  if (c.flags.contains(QLatin1String("disabled"))) w->setEnabled(false);
  if (c.flags.contains(QLatin1String("hidden"))) w->hide();
  return w;
}

}  // namespace

DialogTemplate ParseDialogTable(const QString& text, QStringList* problems) {
  DialogTemplate dialog;
  bool haveHeader = false;
  const QStringList lines = TableDataLines(text);
  QList<int> seen;
  for (int n = 0; n < lines.size(); ++n) {
    const QString& line = lines.at(n);
    if (line.isEmpty()) continue;
    const QStringList f = line.split(QLatin1Char('\t'));
    const int lineNo = n + 1;

    if (!haveHeader) {
      int id = 0, width = 0, height = 0, captionId = 0;
      if (f.size() < 5 || f.at(0) != QLatin1String("dialog") || !ToInt(f.at(1), &id) ||
          !ToInt(f.at(2), &width) || !ToInt(f.at(3), &height) || !ToInt(f.at(4), &captionId) ||
          id <= 0 || width < 0 || height < 0 || captionId < 0) {
        Note(problems, lineNo, QStringLiteral("expected dialog<TAB>id<TAB>width<TAB>height<TAB>"
                                              "captionStringId<TAB>caption"));
        return {};
      }
      dialog.dialogId = id;
      dialog.width = width;
      dialog.height = height;
      dialog.captionStringId = captionId;
      dialog.caption = f.size() > 5 ? UnescapeTableText(f.at(5)) : QString();
      haveHeader = true;
      continue;
    }

    if (f.size() < 7 || f.size() > 10) {
      Note(problems, lineNo, QStringLiteral("expected 7 to 10 fields, found %1").arg(f.size()));
      continue;
    }
    ControlTemplate c;
    if (f.at(0) != QLatin1String("-") && (!ToInt(f.at(0), &c.id) || c.id <= 0)) {
      Note(problems, lineNo, QStringLiteral("bad control id '%1'").arg(f.at(0)));
      continue;
    }
    c.kind = f.at(1);
    if (!kKinds.contains(c.kind)) {
      Note(problems, lineNo, QStringLiteral("unknown kind '%1'").arg(c.kind));
      continue;
    }
    if (!ToInt(f.at(2), &c.x) || !ToInt(f.at(3), &c.y) || !ToInt(f.at(4), &c.w) ||
        !ToInt(f.at(5), &c.h) || c.w < 0 || c.h < 0) {
      Note(problems, lineNo, QStringLiteral("bad position or size"));
      continue;
    }
    if (!ToInt(f.at(6), &c.stringId) || c.stringId < 0) {
      Note(problems, lineNo, QStringLiteral("bad string id '%1'").arg(f.at(6)));
      continue;
    }
    c.text = f.size() > 7 ? UnescapeTableText(f.at(7)) : QString();
    bool flagsOk = true;
    if (f.size() > 8 && !f.at(8).isEmpty()) {
      for (const QString& flag : f.at(8).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!ValidFlag(flag)) {
          Note(problems, lineNo, QStringLiteral("unknown flag '%1'").arg(flag));
          flagsOk = false;
        }
        c.flags.append(flag);
      }
    }
    if (!flagsOk) continue;
    int count = 1, dy = 0;
    if (f.size() > 9 && !f.at(9).isEmpty()) {
      static const QRegularExpression re(QStringLiteral("^(\\d+)x(-?\\d+)$"));
      const QRegularExpressionMatch m = re.match(f.at(9));
      if (!m.hasMatch() || m.captured(1).toInt() < 1) {
        Note(problems, lineNo, QStringLiteral("bad repeat '%1'").arg(f.at(9)));
        continue;
      }
      count = m.captured(1).toInt();
      dy = m.captured(2).toInt();
    }
    for (int i = 0; i < count; ++i) {
      ControlTemplate copy = c;
      if (c.id > 0) copy.id = c.id + i;
      copy.y = c.y + i * dy;
      copy.text = SubstituteRow(c.text, i);
      if (copy.id > 0) {
        if (seen.contains(copy.id))
          Note(problems, lineNo, QStringLiteral("control id %1 used twice").arg(copy.id));
        seen.append(copy.id);
      }
      dialog.controls.append(copy);
    }
  }
  if (!haveHeader) Note(problems, lines.size(), QStringLiteral("no dialog line"));
  return dialog;
}

QStringList ItemsFromFlags(const QStringList& flags) {
  QStringList items;
  for (const QString& flag : flags) {
    if (flag.startsWith(QLatin1String("items+="))) {
      items.append(flag.mid(7));
      continue;
    }
    if (!flag.startsWith(QLatin1String("items="))) continue;
    const QString v = flag.mid(6);
    QRegularExpressionMatch m = RangeRe().match(v);
    if (m.hasMatch()) {
      for (int i = m.captured(1).toInt(); i <= m.captured(2).toInt(); ++i)
        items.append(QString::number(i));
      continue;
    }
    m = StringRangeRe().match(v);
    if (m.hasMatch()) {
      for (int i = m.captured(1).toInt(); i <= m.captured(2).toInt(); ++i) items.append(Str(i));
      continue;
    }
    m = StringOneRe().match(v);
    if (m.hasMatch()) {
      items.append(Str(m.captured(1).toInt()));
      continue;
    }
    m = PrefixedRangeRe().match(v);
    if (m.hasMatch()) {
      const QString prefix = Str(m.captured(1).toInt());
      for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
        items.append(prefix + QString::number(i));
    }
  }
  return items;
}

const DialogTemplate& DialogTable(int dialogId) {
  static std::map<int, DialogTemplate> cache;  // node-based: references stay valid
  auto it = cache.find(dialogId);
  if (it != cache.end()) return it->second;
  DialogTemplate dialog;
  const QString path = QStringLiteral(":/dialogs/%1.tsv").arg(dialogId);
  EnsureResources();
  if (QFile::exists(path)) {
    QStringList problems;
    dialog = ParseDialogTable(ReadResource(path), &problems);
    for (const QString& p : problems) qWarning("%s %s", qPrintable(path), qPrintable(p));
    if (dialog.dialogId != dialogId) {
      qWarning("%s: dialog id %d in the file", qPrintable(path), dialog.dialogId);
      dialog = DialogTemplate();
    }
  } else {
    qWarning("no dialog table %d", dialogId);
  }
  return cache.emplace(dialogId, dialog).first->second;
}

QString Str(int id) { return PanelStr(id); }

QString Caption(const ControlTemplate& c) { return c.stringId ? Str(c.stringId) : c.text; }

QRect DialogRect(const QFont& font, int x, int y, int w, int h) {
  return ToPixels(BaseUnits(font), x, y, w, h);
}

QHash<int, QWidget*> BuildDialog(QWidget* parent, const DialogTemplate& dialog) {
  QHash<int, QWidget*> byId;
  if (!parent) return byId;
  const Units units = BaseUnits(parent->font());
  QButtonGroup* radioGroup = nullptr;
  QList<QWidget*> frames;
  for (const ControlTemplate& c : dialog.controls) {
    QWidget* w = CreateControl(parent, c, units, &radioGroup);
    if (!w) continue;
    if (c.kind == QLatin1String("groupbox")) frames.append(w);
    if (c.id > 0) byId.insert(c.id, w);
  }
  // Group boxes only frame the controls drawn over them.
  for (QWidget* frame : frames) frame->lower();
  return byId;
}

void ClearRadioGroup(QAbstractButton* member) {
  if (!member) return;
  if (QButtonGroup* group = member->group()) {
    const bool exclusive = group->exclusive();
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(exclusive);
    return;
  }
  QList<QAbstractButton*> members{member};
  if (member->autoExclusive() && member->parentWidget())
    members = member->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
  for (QAbstractButton* b : members) {
    if (!b->autoExclusive() && b != member) continue;
    const bool autoExclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(autoExclusive);
  }
}
