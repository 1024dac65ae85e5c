// Dialog templates, string table and the widgets built from them.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

#include "pages/dialogtable.h"
#include "panel/language.h"
#include "person.h"

namespace {

// Follows the dialogs from text to screen: tab-separated tables are parsed into templates,
// templates are built into widgets, and the widgets are measured with real fonts. Small tables
// written in the tests pin down the parser rules, while the resource tables are checked for sizes,
// control ids, row columns and matching Czech and English strings. Most tests are a _data method
// that fills rows and a method of the same name that runs once for each row. The current language
// is shared by the whole process, so the layout test, which switches it, puts Czech back for the
// tests that compare Czech texts.
const QList<int> kDialogs = {102, 132, 134, 140, 135, 136, 137, 142, 139, 141};

// A resource that does not open gives an empty string. ParseDialogTable reports one problem for
// empty text, so a dialog table that cannot be opened fails everyDialogParses instead of passing
// unread.
QString ResourceText(const QString& path) {
  PanelStr(1);  // the string table's resource is registered on first use
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Returns the first control with the id, so a later one with the same id is not seen. The pointer
// leads into form.controls: the template must stay alive and unchanged while the result is in use.
// Null means no such control, and callers check it before reading fields.
const ControlTemplate* Find(const DialogTemplate& form, int id) {
  for (const ControlTemplate& c : form.controls)
    if (c.id == id) return &c;
  return nullptr;
}

// horizontalAdvance does not break lines, so each line is measured by itself and the longest
// counts. For "null\na/d" that is the wider of "null" and "a/d", not their sum. Empty text gives
// 0.
int WidestLine(const QFontMetrics& fm, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = qMax(widest, fm.horizontalAdvance(line));
  return widest;
}

// Left edge of the caption of a check box or radio button, from its own left.
int CaptionLeft(const QAbstractButton* b) {
  QStyleOptionButton opt;
  // Takes over the widget's rectangle, state and font metrics, which the style needs to place the
  // caption as it does when painting.
  opt.initFrom(b);
  opt.text = b->text();
  // Styles lay out the two indicators separately, so asking for the wrong element could give the
  // offset of the other kind of button.
  const bool radio = qobject_cast<const QRadioButton*>(b) != nullptr;
  return b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                    &opt, b).left();
}

// Push buttons are left out although they are QAbstractButtons too, because they have no indicator
// beside the caption. A true result also guarantees that the static_cast to QAbstractButton in Ink
// and CaptionOverflow is valid.
bool IsCheckOrRadio(const QWidget* w) {
  return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// Where a control shows itself: labels by each line of their caption as
// aligned, check boxes and radio buttons by their box and caption, every
// other control by its whole rectangle.
QRegion Ink(const QWidget* w) {
  const QRect g = w->geometry();
  const QFontMetrics fm(w->font());
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    // One rectangle per line rather than one around them all, so the free space beside a short
    // line does not count as taken and another control may reach into it.
    QRegion ink;
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
      const int width = fm.horizontalAdvance(lines.at(i));
      // A centred line leaves half of the spare width on each side: 40 px of text in a label 100
      // px wide starts 30 px in. Any other alignment is taken as left.
      const int left = (label->alignment() & Qt::AlignHCenter) ? g.x() + (g.width() - width) / 2 : g.x();
      ink += QRect(left, g.y() + i * fm.height(), width, fm.height());
    }
    return ink;
  }
  if (IsCheckOrRadio(w)) {
    const auto* b = static_cast<const QAbstractButton*>(w);
    // Measured from the button's own left edge. With the caption starting at 20 px and 50 px long
    // the ink is 70 px wide. The qMin below keeps it within the widget, since nothing is painted
    // beyond that.
    const int right = CaptionLeft(b) + (b->text().isEmpty() ? 0 : fm.horizontalAdvance(b->text()));
    return QRect(g.x(), g.y(), qMin(g.width(), right), g.height());
  }
  return g;
}

// What a caption needs beyond the room its control gives it, in pixels
// (0 or less when it fits).
int CaptionOverflow(const QWidget* w) {
  const QFontMetrics fm(w->font());
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    const int lines = int(label->text().count(QLatin1Char('\n'))) + 1;
    // The worse of the two directions decides. Two lines of 15 px in a label 24 px high need 6 px
    // more, even if their width fits.
    return qMax(WidestLine(fm, label->text()) - w->width(), lines * fm.height() - w->height());
  }
  if (const auto* button = qobject_cast<const QPushButton*>(w)) {
    const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    const int lines = int(button->text().count(QLatin1Char('\n'))) + 1;
    // The frame is counted on both sides, with 2 px to spare in the width. With a 1 px frame a
    // caption of 60 px needs 64 px, so a button 60 px wide is 4 px short.
    return qMax(WidestLine(fm, button->text()) + 2 * frame + 2 - w->width(),
                lines * fm.height() + 2 * frame - w->height());
  }
  if (IsCheckOrRadio(w)) {
    const auto* b = static_cast<const QAbstractButton*>(w);
    // Without a caption only the indicator shows, and the sum below would count the gap in front
    // of a caption that is not there.
    if (b->text().isEmpty()) return 0;
    return CaptionLeft(b) + fm.horizontalAdvance(b->text()) - w->width();
  }
  // Only the width of a title is checked, with one average character of room at each end.
  if (const auto* box = qobject_cast<const QGroupBox*>(w))
    return WidestLine(fm, box->title()) + 2 * fm.averageCharWidth() - w->width();
  return 0;
}

}  // namespace

class TestDialogTable : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this once before the other tests and runs none of them if it fails, so no layout
  // is judged by metrics of a missing font.
  void initTestCase() {
    // The controls are measured with the font they are shown with.
    QVERIFY(!QApplication::font().family().isEmpty());
  }

  void parserExpandsAndChecks_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("ys");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("problems");

    // The dialog line gives the id, width and height in its second to fourth fields. The control
    // lines added to it start with id, kind, x, y, width and height; text, flags and repeat are
    // the eighth to tenth fields, and trailing ones may be left out.
    const QString head = QStringLiteral("# comment\ndialog\t7\t100\t50\t0\tcap\n");
    // 3x18 means three copies, 18 units apart: ids 5, 6, 7 at y 20, 38, 56, with {i} counting from
    // 0.
    QTest::newRow("repeat adds to id and y")
        << head + "5\tedit\t10\t20\t30\t14\t0\trow{i}\t\t3x18\n"
        << QList<int>{5, 6, 7} << QList<int>{20, 38, 56} << QStringList{"row0", "row1", "row2"} << 0;
    // An id written as "-" becomes -1 and is not counted up in the copies, so many labels can
    // share it without being reported as duplicates. In the second copy i is 1, which makes
    // {i+241} read 242.
    QTest::newRow("{i+N} counts from N")
        << head + "-\tlabel\t1\t2\t10\t8\t0\t{i+1}/{i+241}\t\t2x12\n"
        << QList<int>{-1, -1} << QList<int>{2, 14} << QStringList{"1/241", "2/242"} << 0;
    QTest::newRow("blanks of a text are kept")
        << head + "9\tlabel\t0\t0\t10\t8\t0\t a b \n"
        << QList<int>{9} << QList<int>{0} << QStringList{" a b "} << 0;
    // The table holds a backslash and the letter n, two characters, and the parser turns them into
    // one real line break. A real break would end the table line.
    QTest::newRow("backslash-n is a line break")
        << head + "9\tlabel\t0\t0\t10\t16\t0\tnull\\na/d\n"
        << QList<int>{9} << QList<int>{0} << QStringList{"null\na/d"} << 0;
    // With CRLF line ends the return would otherwise stay attached to the last field and the text
    // would be "x\r".
    QTest::newRow("carriage returns ignored")
        << QStringLiteral("dialog\t7\t1\t1\t0\tc\r\n9\tedit\t0\t4\t1\t1\t0\tx\r\n")
        << QList<int>{9} << QList<int>{4} << QStringList{"x"} << 0;
    // A bad line costs one problem and its own control only; the line after it is still read.
    QTest::newRow("unknown kind skipped")
        << head + "1\tslider\t0\t0\t1\t1\t0\n2\tedit\t0\t0\t1\t1\t0\n"
        << QList<int>{2} << QList<int>{0} << QStringList{""} << 1;
    // An unknown flag drops the whole control, not just the flag, so a misspelt flag cannot slip
    // through as a control that merely behaves differently.
    QTest::newRow("unknown flag skipped")
        << head + "1\tedit\t0\t0\t1\t1\t0\t\tbold\n"
        << QList<int>{} << QList<int>{} << QStringList{} << 1;
    QTest::newRow("reversed item range skipped")
        << head + "1\tcombo\t0\t0\t1\t1\t0\t\titems=9..3\n"
        << QList<int>{} << QList<int>{} << QStringList{} << 1;
    QTest::newRow("bad repeat skipped")
        << head + "1\tedit\t0\t0\t1\t1\t0\t\t\t3y18\n"
        << QList<int>{} << QList<int>{} << QStringList{} << 1;
    QTest::newRow("too few fields skipped")
        << head + "1\tedit\t0\t0\t1\n"
        << QList<int>{} << QList<int>{} << QStringList{} << 1;
    // The check works on ids after repeats are expanded: 2x1 from id 4 makes 4 and 5, and the next
    // line uses 5 again. Unlike the faults above, this one is reported but both controls stay in
    // the template.
    QTest::newRow("id used twice is reported")
        << head + "4\tedit\t0\t0\t1\t1\t0\t\t\t2x1\n5\tedit\t0\t9\t1\t1\t0\n"
        << QList<int>{4, 5, 5} << QList<int>{0, 1, 9} << QStringList{"", "", ""} << 1;
    // Without a dialog line no control is kept, and the whole table counts as one problem.
    QTest::newRow("no dialog line")
        << QStringLiteral("1\tedit\t0\t0\t1\t1\t0\n")
        << QList<int>{} << QList<int>{} << QStringList{} << 1;
    QTest::newRow("empty text") << QString() << QList<int>{} << QList<int>{} << QStringList{} << 1;
  }

  void parserExpandsAndChecks() {
    QFETCH(QString, table);
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, ys);
    QFETCH(QStringList, texts);
    QFETCH(int, problems);
    // The problems are collected as texts so that a wrong count prints what the parser said, not
    // just two numbers.
    QStringList found;
    const DialogTemplate form = ParseDialogTable(table, &found);
    QList<int> gotIds, gotYs;
    QStringList gotTexts;
    for (const ControlTemplate& c : form.controls) {
      gotIds << c.id;
      gotYs << c.y;
      gotTexts << c.text;
    }
    QCOMPARE(gotIds, ids);
    QCOMPARE(gotYs, ys);
    QCOMPARE(gotTexts, texts);
    QVERIFY2(found.size() == problems, qPrintable(found.join(QLatin1String("; "))));
  }

  void stringTableParser_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("problems");
    // Blanks around a text belong to it: the program's own string 5 ends in one, as strings_data
    // expects.
    QTest::newRow("trailing blank kept") << "5\tdata načtena \n" << 5 << "data načtena " << 0;
    QTest::newRow("leading blanks kept") << "174\t  zóna 0\n" << 174 << "  zóna 0" << 0;
    QTest::newRow("line break") << "84\ta\\nb\n" << 84 << "a\nb" << 0;
    QTest::newRow("no tab") << "84 text\n" << 84 << QString() << 1;
    // Both lines are refused: x is not a number and 0 lies below the first valid id, which makes
    // two problems.
    QTest::newRow("bad id") << "x\ttext\n0\tzero\n" << 0 << QString() << 2;
    QTest::newRow("comment") << "# 5\tno\n" << 5 << QString() << 0;
  }

  // value() gives an empty string for an id that is not in the table, so rows whose line was
  // dropped or skipped expect an empty text.
  void stringTableParser() {
    QFETCH(QString, table);
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(int, problems);
    QStringList found;
    const QHash<int, QString> parsed = ParseStringTable(table, &found);
    QCOMPARE(parsed.value(id), text);
    QCOMPARE(int(found.size()), problems);
  }

  void strings_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("5") << 5 << "data načtena ";
    QTest::newRow("6") << 6 << "chyba čtení dat";
    QTest::newRow("8") << 8 << "chyba uložení dat";
    QTest::newRow("17") << 17 << "port nenalezen ! ";
    QTest::newRow("40 transfer interrupted") << 40 << "přenos přerušen";
    QTest::newRow("81") << 81 << " - navrat ke klidu ";
    QTest::newRow("82") << 82 << "názvy vstupů (max. 63 znaků)";
    QTest::newRow("84") << 84 << "min. délka\nimp[0.1 sec]";
    QTest::newRow("174") << 174 << "  zóna 0";
    QTest::newRow("189") << 189 << "  zóna 15";
    QTest::newRow("215") << 215 << "program od\n[HH:MM]";
    QTest::newRow("252") << 252 << "heslo z klávesnice\n4 - 7 číslic";
    // An id without a text gives a single blank, not an empty string, and so do ids out of range,
    // negative ones included. Other checks here rely on that blank to tell that a text is missing.
    QTest::newRow("unlisted 1") << 1 << " ";
    QTest::newRow("unlisted 258") << 258 << " ";
    QTest::newRow("last id 300") << 300 << " ";
    QTest::newRow("out of range 0") << 0 << " ";
    QTest::newRow("out of range 1000") << 1000 << " ";
    QTest::newRow("negative") << -3 << " ";
  }

  void strings() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(Str(id), text);
  }

  void stringTableIsClean() {
    QStringList problems;
    const QHash<int, QString> table = ParseStringTable(ResourceText(":/panel/strings.tsv"), &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
      // Ids run from 1 to 2999 (the ids above 300 are the program's own texts).
      QVERIFY2(it.key() >= 1 && it.key() <= 2999, qPrintable(QString::number(it.key())));
      // A blank entry would look the same as the " " that Str returns for an id with no text, so
      // none may be in the table.
      QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(QString::number(it.key())));
    }
  }

  // The English table has every Czech text, no more, with the same
  // placeholders: an English text without its %2 would drop what it names.
  void englishMatchesCzech() {
    QStringList problems;
    // No problem list is taken for the Czech table here, because stringTableIsClean already checks
    // it.
    const QHash<int, QString> czech = ParseStringTable(ResourceText(":/panel/strings.tsv"));
    const QHash<int, QString> english = ParseStringTable(ResourceText(":/panel/strings.en.tsv"), &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // The placeholders are sorted because a translation may put them in another order: "%2 of %1"
    // matches "%1 z %2". Repeats are kept, so using %1 twice in one language and once in the other
    // is a difference.
    auto placeholders = [](const QString& text) {
      QStringList found;
      for (auto m = placeholder.globalMatch(text); m.hasNext();) found << m.next().captured();
      found.sort();
      return found;
    };
    // Faults are gathered over both loops and shown together, so one run lists every text that
    // needs work. Each id adds at most one fault, the first that applies.
    QStringList faults;
    for (auto it = czech.cbegin(); it != czech.cend(); ++it) {
      if (!english.contains(it.key()))
        faults << QStringLiteral("%1 has no English").arg(it.key());
      else if (english.value(it.key()).trimmed().isEmpty())
        faults << QStringLiteral("%1: empty English").arg(it.key());
      else if (placeholders(english.value(it.key())) != placeholders(it.value()))
        faults << QStringLiteral("%1: placeholders differ").arg(it.key());
    }
    // The loop above visits Czech ids only; this one finds English texts that have no Czech
    // counterpart.
    for (auto it = english.cbegin(); it != english.cend(); ++it)
      if (!czech.contains(it.key())) faults << QStringLiteral("%1 is not in the Czech table").arg(it.key());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("\n"))));
  }

  // Widths and heights are in dialog units, which DialogRect turns into pixels for a given font.
  void everyDialogParses_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("caption");
    QTest::newRow("102") << 102 << 682 << 414 << "Korvo-v01-ex-13-07-08-CZ";
    QTest::newRow("132") << 132 << 664 << 341 << "základní nastavení";
    QTest::newRow("134") << 134 << 664 << 341 << "drátové vstupy";
    QTest::newRow("140") << 140 << 664 << 341 << "bezdrátové vstupy";
    QTest::newRow("135") << 135 << 664 << 341 << "výstupy";
    QTest::newRow("136") << 136 << 664 << 341 << "nastavení tlf. čísel";
    QTest::newRow("137") << 137 << 664 << 341 << "podsystémy";
    QTest::newRow("142") << 142 << 664 << 341 << "klávesnice";
    QTest::newRow("139") << 139 << 664 << 341 << "čítače";
    QTest::newRow("141") << 141 << 664 << 341 << "historie";
  }

  void everyDialogParses() {
    QFETCH(int, dialog);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, caption);
    QStringList problems;
    // Parsed here only for the problem list; the template that is checked below comes from
    // DialogTable, the way the program gets it.
    ParseDialogTable(ResourceText(QStringLiteral(":/dialogs/%1.tsv").arg(dialog)), &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1String("; "))));

    const DialogTemplate& form = DialogTable(dialog);
    QCOMPARE(form.dialogId, dialog);
    QCOMPARE(form.width, width);
    QCOMPARE(form.height, height);
    // A caption is either a string table id or, when that id is 0, the text written in the dialog
    // table.
    QCOMPARE(form.captionStringId ? Str(form.captionStringId) : form.caption, caption);
    QVERIFY(!form.controls.isEmpty());
    for (const ControlTemplate& c : form.controls) {
      const QString where = QStringLiteral("%1 %2 at %3,%4").arg(c.id).arg(c.kind).arg(c.x).arg(c.y);
      // Both combo kinds are taken as 12 units high whatever their template says, so the height
      // given for them does not count against the page.
      const int h = c.kind.startsWith(QLatin1String("combo")) ? 12 : c.h;
      // A control may end exactly on the right or bottom edge but not beyond it.
      QVERIFY2(c.x >= 0 && c.y >= 0 && c.x + c.w <= width && c.y + h <= height, qPrintable(where));
      // a caption from the string table must be one that has a text
      if (c.stringId) QVERIFY2(Str(c.stringId) != QLatin1String(" "), qPrintable(where));
      // These kinds show nothing useful without a caption. Check boxes and radio buttons are not
      // listed, since the dialogs have check boxes without one, such as the module boxes of 132.
      if (c.kind == QLatin1String("label") || c.kind == QLatin1String("button") ||
          c.kind == QLatin1String("groupbox"))
        QVERIFY2(c.stringId || !c.text.isEmpty(), qPrintable(where + " has no caption"));
    }
  }

  void unknownDialogIsEmpty() {
    // Must be announced before the call that logs it. QtTest fails the test if the warning does
    // not come, so this also proves that an unknown dialog is reported.
    QTest::ignoreMessage(QtWarningMsg, "no dialog table 999");
    const DialogTemplate& form = DialogTable(999);
    QCOMPARE(form.dialogId, 0);
    QVERIFY(form.controls.isEmpty());
    QWidget parent;
    // An empty template is valid input for BuildDialog and gives no controls, so a caller needs no
    // special case for it.
    QVERIFY(BuildDialog(&parent, form).isEmpty());
  }

  // Ids that other code addresses directly, each with its kind and caption string. A stringId of 0
  // means that the caption, if there is one, is not taken from the string table.
  void controlKinds_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("stringId");
    QTest::addColumn<QString>("flag");  // one flag the control must carry, or empty

    QTest::newRow("102 status line") << 102 << 1000 << "edit" << 10 << "";
    QTest::newRow("102 port selector") << 102 << 1003 << "combolist" << 0 << "";
    QTest::newRow("102 password") << 102 << 1004 << "edit" << 0 << "password";
    QTest::newRow("102 new password") << 102 << 1536 << "edit" << 0 << "password";
    QTest::newRow("102 confirm password") << 102 << 1537 << "edit" << 0 << "password";
    QTest::newRow("102 port check") << 102 << 1002 << "checkbox" << 0 << "";
    QTest::newRow("102 save settings") << 102 << 1254 << "button" << 26 << "";
    QTest::newRow("132 operators") << 132 << 1003 << "combo" << 0 << "items+=T-mobile";
    // The group flag marks the first radio button of a set. The four of this set have the ids
    // 1316, 1317, 1319 and 1318 in that order, so the last one is not the highest id.
    QTest::newRow("132 LED radio 0") << 132 << 1316 << "radio" << 66 << "group";
    QTest::newRow("132 LED radio 3") << 132 << 1318 << "radio" << 69 << "";
    QTest::newRow("132 module 16") << 132 << 1700 << "checkbox" << 0 << "";
    QTest::newRow("132 keypad 8") << 132 << 1684 << "checkbox" << 0 << "";
    QTest::newRow("132 write") << 132 << 1260 << "button" << 23 << "";
    QTest::newRow("134 text row 0") << 134 << 1017 << "edit" << 0 << "";
    QTest::newRow("134 text row 15") << 134 << 1032 << "edit" << 0 << "";
    QTest::newRow("134 mode row 15") << 134 << 1080 << "combo" << 0 << "items=s93..s99";
    QTest::newRow("134 subsystem") << 134 << 1146 << "combo" << 0 << "items=s197";
    QTest::newRow("134 rest sms row 15") << 134 << 1493 << "checkbox" << 0 << "";
    QTest::newRow("134 module selector") << 134 << 1401 << "combolist" << 0 << "items=0..16";
    QTest::newRow("134 return to rest") << 134 << 1257 << "radio" << 102 << "";
    QTest::newRow("134 read all") << 134 << 1460 << "button" << 195 << "";
    QTest::newRow("140 code row 15") << 140 << 1399 << "edit" << 0 << "";
    QTest::newRow("140 silent row 0") << 140 << 1439 << "checkbox" << 0 << "";
    QTest::newRow("140 null a/d row 15") << 140 << 1718 << "checkbox" << 0 << "";
    QTest::newRow("140 group selector") << 140 << 1438 << "combolist" << 0 << "items+= 0 - 15";
    QTest::newRow("140 received code") << 140 << 1461 << "edit" << 0 << "";
    QTest::newRow("140 read all") << 140 << 1460 << "button" << 20 << "multiline";
    QTest::newRow("135 name 2") << 135 << 1148 << "edit" << 0 << "";
    QTest::newRow("135 ringing 2") << 135 << 1405 << "checkbox" << 146 << "";
    QTest::newRow("135 read") << 135 << 1155 << "button" << 22 << "";
    QTest::newRow("136 module selector") << 136 << 1003 << "combolist" << 0 << "items=s160..s163";
    QTest::newRow("136 zone 15") << 136 << 1173 << "checkbox" << 189 << "";
    QTest::newRow("136 sms zone 15") << 136 << 1189 << "checkbox" << 0 << "";
    QTest::newRow("136 ring count") << 136 << 1194 << "combo" << 0 << "items=1..5";
    QTest::newRow("136 activation") << 136 << 1195 << "combo" << 0 << "items=s165";
    QTest::newRow("136 list") << 136 << 1197 << "listbox" << 0 << "";
    QTest::newRow("136 put") << 136 << 1190 << "button" << 0 << "";
    QTest::newRow("137 start row 15") << 137 << 1735 << "edit" << 0 << "center";
    QTest::newRow("137 state row 15") << 137 << 1247 << "edit" << 0 << "disabled";
    QTest::newRow("137 enabled row 15") << 137 << 1767 << "checkbox" << 0 << "";
    QTest::newRow("137 group selector") << 137 << 1401 << "combolist" << 0 << "items=s361..s364";
    QTest::newRow("142 row label 16") << 142 << 1676 << "label" << 0 << "";
    QTest::newRow("142 subsystem row 15") << 142 << 1636 << "combo" << 0 << "items=s258";
    QTest::newRow("142 user group selector") << 142 << 1653 << "combolist" << 0 << "items+=241 - 256";
    QTest::newRow("142 write all") << 142 << 1660 << "button" << 257 << "";
    QTest::newRow("139 reset row 0") << 139 << 1250 << "button" << 233 << "";
    QTest::newRow("139 reset row 15") << 139 << 1291 << "button" << 233 << "";
    QTest::newRow("139 maximum row 15") << 139 << 1307 << "edit" << 0 << "";
    QTest::newRow("139 reset all") << 139 << 1311 << "button" << 234 << "";
    QTest::newRow("141 history view") << 141 << 1596 << "textview" << 0 << "";
    QTest::newRow("141 read history") << 141 << 1597 << "button" << 350 << "";
    QTest::newRow("141 label") << 141 << 1602 << "label" << 245 << "";
  }

  void controlKinds() {
    QFETCH(int, dialog);
    QFETCH(int, id);
    QFETCH(QString, kind);
    QFETCH(int, stringId);
    QFETCH(QString, flag);
    const ControlTemplate* c = Find(DialogTable(dialog), id);
    QVERIFY2(c, qPrintable(QStringLiteral("no control %1").arg(id)));
    QCOMPARE(c->kind, kind);
    QCOMPARE(c->stringId, stringId);
    // Matches a whole flag, not a part of one: "items=1..5" is not satisfied by "items=1..50".
    if (!flag.isEmpty()) QVERIFY2(c->flags.contains(flag), qPrintable(c->flags.join(',')));
  }

  // Pages address rows as consecutive ids: row i = base + i, one column, even steps.
  void rowColumns_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("step");
    // Each entry is one column: dialog, id of the first row, number of rows, kind and distance in
    // dialog units. The reset buttons of 139 have 15 entries, not 16, because row 0 has the
    // separate id 1250; rows 1 to 15 run from 1277 to 1291.
    const struct { int dialog, base, count; const char* kind; int step; } rows[] = {
        {132, 1685, 16, "checkbox", 12}, {132, 1677, 8, "checkbox", 12},
        {134, 1017, 16, "edit", 18},     {134, 1494, 16, "edit", 18},
        {134, 1033, 16, "edit", 18},     {134, 1049, 16, "edit", 18},
        {134, 1065, 16, "combo", 18},    {134, 1131, 16, "combo", 18},
        {134, 1081, 16, "checkbox", 18}, {134, 1097, 16, "checkbox", 18},
        {134, 1113, 16, "checkbox", 18}, {134, 1462, 16, "checkbox", 18},
        {134, 1478, 16, "checkbox", 18}, {140, 1320, 16, "edit", 18},
        {140, 1510, 16, "edit", 18},     {140, 1336, 16, "edit", 18},
        {140, 1352, 16, "combo", 18},    {140, 1368, 16, "combo", 18},
        {140, 1384, 16, "edit", 18},     {140, 1406, 16, "checkbox", 18},
        {140, 1422, 16, "checkbox", 18}, {140, 1439, 16, "checkbox", 18},
        {140, 1703, 16, "checkbox", 18}, {135, 1147, 2, "edit", 18},
        {135, 1149, 2, "edit", 18},      {135, 1151, 2, "checkbox", 18},
        {135, 1153, 2, "checkbox", 18},  {135, 1252, 2, "checkbox", 18},
        {135, 1314, 2, "checkbox", 18},  {135, 1404, 2, "checkbox", 18},
        {136, 1158, 16, "checkbox", 12}, {136, 1174, 16, "checkbox", 12},
        {137, 1200, 16, "edit", 18},     {137, 1216, 16, "edit", 18},
        {137, 1720, 16, "edit", 18},     {137, 1736, 16, "edit", 18},
        {137, 1752, 16, "checkbox", 18}, {137, 1232, 16, "edit", 18},
        {142, 1661, 16, "label", 18},    {142, 1605, 16, "edit", 18},
        {142, 1621, 16, "combo", 18},    {142, 1637, 16, "edit", 18},
        {139, 1261, 16, "edit", 18},     {139, 1277, 15, "button", 18},
        {139, 1292, 16, "edit", 18},
    };
    for (const auto& r : rows)
      QTest::addRow("%d/%d", r.dialog, r.base) << r.dialog << r.base << r.count << r.kind << r.step;
  }

  void rowColumns() {
    QFETCH(int, dialog);
    QFETCH(int, base);
    QFETCH(int, count);
    QFETCH(QString, kind);
    QFETCH(int, step);
    const DialogTemplate& form = DialogTable(dialog);
    // The first row sets the x and width that the others must share. For base 1017 with step 18,
    // row 15 is id 1032 and lies 15 * 18 = 270 units lower.
    const ControlTemplate* first = Find(form, base);
    QVERIFY(first);
    for (int i = 0; i < count; ++i) {
      const ControlTemplate* c = Find(form, base + i);
      QVERIFY2(c, qPrintable(QStringLiteral("no control %1").arg(base + i)));
      QCOMPARE(c->kind, kind);
      QCOMPARE(c->x, first->x);
      QCOMPARE(c->y, first->y + i * step);
      QCOMPARE(c->w, first->w);
    }
  }

  // The forms an items flag can take. Numbers and strings are ranges with both ends included, and
  // several flags add up to one list.
  void itemsFromFlags_data() {
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("numbers") << QStringList{"items=1..3"} << QStringList{"1", "2", "3"};
    QTest::newRow("strings") << QStringList{"items=s122..s125"}
                             << QStringList{"poplach", "aktivace", "deaktivace", "změna aktivace"};
    QTest::newRow("one string") << QStringList{"items=s126"} << QStringList{"všechny pods."};
    // A string id before the plus is a prefix: string 164 is joined with each number from 0 to 2,
    // without a blank between them.
    QTest::newRow("string and number") << QStringList{"items=s164+0..2"}
                                       << QStringList{"podsystém0", "podsystém1", "podsystém2"};
    // After "items+=" the rest is one item taken as it stands, so the leading blank and the double
    // blank stay, and the dash does not make a range.
    QTest::newRow("literals keep blanks") << QStringList{"items+= 0 - 15", "items+=pds 0  - 15"}
                                          << QStringList{" 0 - 15", "pds 0  - 15"};
    // String 258 is unlisted, so it adds an item of a single blank. The subsystem combos of dialog
    // 142 get their blank last choice this way.
    QTest::newRow("in order, other flags ignored")
        << QStringList{"items=0..1", "group", "items+=všechny", "items=s258"}
        << QStringList{"0", "1", "všechny", " "};
  }

  void itemsFromFlags() {
    QFETCH(QStringList, flags);
    QFETCH(QStringList, items);
    QCOMPARE(ItemsFromFlags(flags), items);
  }

  void dialogRect_data() {
    QTest::addColumn<int>("pointSize");
    QTest::newRow("8 pt") << 8;
    QTest::newRow("10 pt") << 10;
    QTest::newRow("16 pt") << 16;
  }

  void dialogRect() {
    QFETCH(int, pointSize);
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    const QFontMetrics fm(font);
    // The average width of the 52 letters, rounded to whole pixels before anything is scaled. Four
    // horizontal units make one such width and eight vertical units one line height.
    const int cx = qRound(
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0);
    const int cy = fm.height();
    QCOMPARE(DialogRect(font, 0, 0, 4, 8), QRect(0, 0, cx, cy));
    // 8 / 4 = 2 and 40 / 4 = 10 letter widths across, 16 / 8 = 2 and 24 / 8 = 3 line heights down.
    QCOMPARE(DialogRect(font, 8, 16, 40, 24), QRect(2 * cx, 2 * cy, 10 * cx, 3 * cy));
    // each coordinate rounded on its own, not truncated
    QCOMPARE(DialogRect(font, 2, 4, 6, 12),
             QRect(qRound(cx / 2.0), qRound(cy / 2.0), qRound(1.5 * cx), qRound(1.5 * cy)));
    // a page keeps its proportions
    const QRect page = DialogRect(font, 0, 0, 664, 341);
    // One pixel of difference is allowed, as rounding can fall either way on a size this large.
    QVERIFY(qAbs(page.width() - qRound(664 * cx / 4.0)) <= 1);
    QVERIFY(qAbs(page.height() - qRound(341 * cy / 8.0)) <= 1);
  }

  // Twice the font size should give about twice the size in pixels. The bounds of 1.6 and 2.4
  // leave room because glyph widths and line heights are rounded to whole pixels and do not double
  // exactly.
  void dialogRectFollowsFontSize() {
    QFont small = QApplication::font(), large = small;
    small.setPixelSize(10);
    large.setPixelSize(20);
    const QRect a = DialogRect(small, 100, 100, 200, 80), b = DialogRect(large, 100, 100, 200, 80);
    QVERIFY(b.width() > 1.6 * a.width() && b.width() < 2.4 * a.width());
    QVERIFY(b.height() > 1.6 * a.height() && b.height() < 2.4 * a.height());
  }

  void builtWidgets_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("status line text") << 102 << 1000 << "QLineEdit" << "text" << QVariant("vyhledávání portu");
    QTest::newRow("password hidden") << 102 << 1004 << "QLineEdit" << "echoMode"
                                     << QVariant(int(QLineEdit::Password));
    QTest::newRow("port selector has no edit field") << 102 << 1003 << "QComboBox" << "editable"
                                                     << QVariant(false);
    QTest::newRow("? caption") << 102 << 1001 << "QPushButton" << "text" << QVariant("?");
    QTest::newRow("buttons are not default") << 102 << 1250 << "QPushButton" << "autoDefault"
                                             << QVariant(false);
    QTest::newRow("label from string") << 102 << 1535 << "QLabel" << "text" << QVariant("hlášení ");
    QTest::newRow("operator combo editable") << 132 << 1003 << "QComboBox" << "editable" << QVariant(true);
    QTest::newRow("operator items") << 132 << 1003 << "QComboBox" << "count" << QVariant(3);
    // An index of -1 means that nothing is chosen: the first item must not look like a setting
    // that was read.
    QTest::newRow("combo starts unselected") << 132 << 1003 << "QComboBox" << "currentIndex" << QVariant(-1);
    QTest::newRow("credit code") << 132 << 1015 << "QLineEdit" << "text" << QVariant("*22#");
    QTest::newRow("group box title") << 132 << 1551 << "QGroupBox" << "title"
                                     << QVariant("nastavení základní konfigurace");
    // Counts follow from the flags: s93..s99 is 99 - 93 + 1 = 7 items.
    QTest::newRow("mode list") << 134 << 1079 << "QComboBox" << "count" << QVariant(7);
    // Subsystems 0 to 63 and one more item, string 197, for all of them.
    QTest::newRow("subsystem list") << 134 << 1131 << "QComboBox" << "count" << QVariant(65);
    QTest::newRow("module list") << 134 << 1401 << "QComboBox" << "count" << QVariant(17);
    QTest::newRow("read caption") << 134 << 1130 << "QPushButton" << "text" << QVariant("načti data ");
    QTest::newRow("radio caption") << 134 << 1256 << "QRadioButton" << "text" << QVariant("poplach");
    QTest::newRow("two-line head") << 134 << 1561 << "QLabel" << "text" << QVariant("nul p.\na/d ");
    QTest::newRow("wireless subsystems") << 140 << 1383 << "QComboBox" << "count" << QVariant(65);
    QTest::newRow("wireless groups") << 140 << 1438 << "QComboBox" << "count" << QVariant(4);
    QTest::newRow("output name 2") << 135 << 1148 << "QLineEdit" << "text" << QVariant("rele2");
    QTest::newRow("switch-on time 1") << 135 << 1149 << "QLineEdit" << "text" << QVariant("10");
    QTest::newRow("flag caption") << 135 << 1152 << "QCheckBox" << "text" << QVariant("poplach");
    QTest::newRow("zone caption") << 136 << 1163 << "QCheckBox" << "text" << QVariant("  zóna 5");
    QTest::newRow("activation list") << 136 << 1195 << "QComboBox" << "count" << QVariant(66);
    // 17 numbers from 0..16 and the four strings s160..s163, so the wireless groups start at index
    // 17.
    QTest::newRow("modules and wireless") << 136 << 1003 << "QComboBox" << "count" << QVariant(21);
    QTest::newRow("time edit centred") << 137 << 1720 << "QLineEdit" << "alignment"
                                       << QVariant(int(Qt::AlignCenter));
    QTest::newRow("state disabled") << 137 << 1240 << "QLineEdit" << "enabled" << QVariant(false);
    QTest::newRow("user row label") << 142 << 1670 << "QLabel" << "text" << QVariant("10");
    QTest::newRow("user groups") << 142 << 1653 << "QComboBox" << "count" << QVariant(16);
    QTest::newRow("reset caption") << 139 << 1283 << "QPushButton" << "text" << QVariant("nuluj");
    QTest::newRow("history read-only") << 141 << 1596 << "QPlainTextEdit" << "readOnly" << QVariant(true);
  }

  // Builds the dialog anew for each row and compares one property by its name, which lets one
  // method serve all widget classes. The widgets belong to the parent on the stack and are gone
  // when the method returns.
  void builtWidgets() {
    QFETCH(int, dialog);
    QFETCH(int, id);
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    QWidget parent;
    const QHash<int, QWidget*> controls = BuildDialog(&parent, DialogTable(dialog));
    QWidget* w = controls.value(id);
    QVERIFY(w);
    // The object name is the other way to reach a control: id 1003 is named "id1003", and both
    // ways must lead to the same widget.
    QCOMPARE(parent.findChild<QWidget*>(QStringLiteral("id%1").arg(id)), w);
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    const QVariant actual = w->property(qPrintable(property));
    // An unknown property name gives an invalid QVariant, which would otherwise convert to 0,
    // false or an empty text and could match by chance.
    QVERIFY2(actual.isValid(), qPrintable(property));
    // The expected value decides the comparison. Properties such as echoMode and alignment hold
    // enum types, so they are converted to int rather than compared as QVariants of different
    // types.
    if (value.typeId() == QMetaType::Int)
      QCOMPARE(actual.toInt(), value.toInt());
    else if (value.typeId() == QMetaType::Bool)
      QCOMPARE(actual.toBool(), value.toBool());
    else
      QCOMPARE(actual.toString(), value.toString());
  }

  void builtItems_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("mode 6") << 134 << 1065 << 6 << "akt/deakt impulsem";
    // Items 0 to 63 are the single subsystems, so the entry for all of them has index 64. Code
    // that stores the index as the value depends on this order.
    QTest::newRow("all subsystems") << 134 << 1131 << 64 << "všechny";
    QTest::newRow("wireless mode 3") << 140 << 1352 << 3 << "změna aktivace";
    QTest::newRow("wireless all") << 140 << 1368 << 64 << "všechny pods.";
    QTest::newRow("group 0") << 140 << 1438 << 0 << " 0 - 15";
    QTest::newRow("wireless module") << 136 << 1003 << 17 << "wireless 0 - 15";
    QTest::newRow("activation 63") << 136 << 1195 << 63 << "podsystém63";
    QTest::newRow("activation all") << 136 << 1195 << 64 << "všechny";
    // This list goes one further than the other subsystem lists: 64 is all subsystems and 65 none.
    QTest::newRow("activation none") << 136 << 1195 << 65 << "neaktivní";
    QTest::newRow("subsystem group 0") << 137 << 1401 << 0 << "pds 0  - 15";
    QTest::newRow("blank subsystem") << 142 << 1621 << 64 << " ";
    QTest::newRow("last user group") << 142 << 1653 << 15 << "241 - 256";
    QTest::newRow("operator O2") << 132 << 1003 << 1 << "O2";
  }

  void builtItems() {
    QFETCH(int, dialog);
    QFETCH(int, id);
    QFETCH(int, index);
    QFETCH(QString, text);
    QWidget parent;
    auto* combo = qobject_cast<QComboBox*>(BuildDialog(&parent, DialogTable(dialog)).value(id));
    QVERIFY(combo);
    QCOMPARE(combo->itemText(index), text);
  }

  void radioGroupsAreExclusive() {
    QWidget parent;
    const QHash<int, QWidget*> c = BuildDialog(&parent, DialogTable(132));
    QList<QAbstractButton*> led;
    // Listed in the order of the set, so led[3] is id 1318 and not 1319.
    for (int id : {1316, 1317, 1319, 1318}) led << qobject_cast<QAbstractButton*>(c.value(id));
    // No button is on after building. The null check also covers the accesses below, since a
    // failed cast ends the test here.
    for (QAbstractButton* b : led) QVERIFY(b && !b->isChecked());
    QVERIFY(led[0]->group() && led[0]->group() == led[3]->group());
    QVERIFY(led[0]->group()->exclusive());
    // Clicked as a person would, in a window that holds the whole dialog.
    const DialogTemplate& table = DialogTable(132);
    parent.resize(DialogRect(parent.font(), 0, 0, table.width, table.height).size());
    parent.show();
    QVERIFY(PersonTick(led[1], true));
    QVERIFY(PersonTick(led[3], true));
    QVERIFY(!led[1]->isChecked());
    // An exclusive group does not let its checked button be switched off by setChecked(false),
    // hence a helper. It is given led[2] while led[3] is the one that is on: any button of the
    // group will do.
    ClearRadioGroup(led[2]);
    for (QAbstractButton* b : led) QVERIFY(!b->isChecked());
    QVERIFY(PersonTick(led[0], true));  // still exclusive after clearing
    QVERIFY(PersonTick(led[2], true));
    QVERIFY(!led[0]->isChecked());
  }

  // Later children are drawn over earlier ones and get the mouse first. A group box created after
  // the controls it frames would cover them and take their clicks, so each frame has to come
  // before the radio button.
  void groupBoxesStayBehind() {
    QWidget parent;
    const QHash<int, QWidget*> c = BuildDialog(&parent, DialogTable(132));
    const QObjectList order = parent.children();  // bottom of the stack first
    for (int frame : {1546, 1547, 1551, 1604, 1550, 1702, 1701})
      QVERIFY(order.indexOf(c.value(frame)) < order.indexOf(c.value(1316)));
  }

  void twoLineButtonKeepsItsWords() {
    QWidget parent;
    auto* b = qobject_cast<QPushButton*>(BuildDialog(&parent, DialogTable(140)).value(1460));
    QVERIFY(b);
    // The caption may be broken in two only at a blank. Putting blanks back for the line breaks
    // must give string 20 exactly, with no word cut, lost or repeated.
    QString joined = b->text();
    joined.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QCOMPARE(joined, Str(20));
  }

  // Every page as shown: nothing outside the page, no caption clipped, no two
  // controls on top of each other (group boxes frame others and are left out).
  void layoutFits_data() {
    QTest::addColumn<int>("dialog");
    QTest::addColumn<bool>("english");
    // Each dialog is laid out in both languages, as a caption that fits in Czech may be too long
    // in English.
    for (int d : kDialogs) {
      QTest::addRow("%d", d) << d << false;
      QTest::addRow("%d english", d) << d << true;
    }
  }

  void layoutFits() {
    QFETCH(int, dialog);
    QFETCH(bool, english);
    // Has to come before the dialog is built, because the widgets get their captions while they
    // are being created.
    SetCurrentLanguage(english ? TextLanguage::kEnglish : TextLanguage::kCzech);
    // A failing QVERIFY2 returns from the method at once; the guard restores Czech on that path
    // too, so one bad layout does not make later tests fail.
    const auto backToCzech = qScopeGuard([] { SetCurrentLanguage(TextLanguage::kCzech); });
    const DialogTemplate& form = DialogTable(dialog);
    QWidget parent;
    BuildDialog(&parent, form);
    const QRect page = DialogRect(parent.font(), 0, 0, form.width, form.height);
    parent.resize(page.size());

    // Asks the parent rather than the returned hash, because labels that share the id -1 cannot
    // each have an entry there. Only direct children count: the inner parts of a combo or text
    // view have positions relative to their own parent.
    const QList<QWidget*> all = parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Labels without an object name are reported by their caption, so that the fault can still be
    // traced to a line of the table.
    auto name = [](const QWidget* w) {
      const auto* label = qobject_cast<const QLabel*>(w);
      return w->objectName().isEmpty() && label ? QStringLiteral("label '%1'").arg(label->text())
                                                : w->objectName();
    };
    QStringList faults;
    QList<QWidget*> solid;
    for (QWidget* w : all) {
      if (!page.contains(w->geometry())) faults << name(w) + " outside the page";
      const int over = CaptionOverflow(w);
      if (over > 0) faults << QStringLiteral("%1 caption %2 px too wide").arg(name(w)).arg(over);
      // Group boxes still have to lie on the page and fit their titles; they are left out of the
      // overlap check only.
      if (!qobject_cast<QGroupBox*>(w)) solid << w;
    }
    // Starting j after i compares each pair once and no control with itself. Ink is compared
    // instead of geometry, so the empty end of a long label may run under its neighbour.
    for (int i = 0; i < solid.size(); ++i)
      for (int j = i + 1; j < solid.size(); ++j)
        if (Ink(solid[i]).intersects(Ink(solid[j])))
          faults << name(solid[i]) + " overlaps " + name(solid[j]);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("\n"))));

    // With this variable set to any non-empty value each page is also saved as a picture, for
    // example 132.png and 132-en.png. It comes after the check, so a page with faults is not
    // saved.
    const QString shots = qEnvironmentVariable("BRENTA_SHOTS");
    if (!shots.isEmpty()) {
      const QString folder = QStringLiteral("/tmp/brenta-shots");
      QDir().mkpath(folder);
      QVERIFY(parent.grab().save(QStringLiteral("%1/%2%3.png").arg(folder).arg(dialog).arg(english ? "-en" : "")));
    }
  }
};

// Creates a QApplication, which the widgets, fonts and styles used here need; the guiless main of
// the other tests would not do.
QTEST_MAIN(TestDialogTable)
#include "tst_dialogtable.moc"
