// Button "porovnej" and the comparison window: the pages against a settings
// file (one changed field in every block, identical settings, files that
// cannot be compared) and against what was last read from the simulated
// panel; keypad codes masked until "zobraz kódy" is ticked; "kopíruj".
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/comparedialog.h"
#include "oddfiles.h"
#include "pagefaults.h"
#include "pagefixture.h"
#include "panel/cfglayout.h"
#include "panel/factorystate.h"
#include "panel/fields.h"
#include "panel/text8.h"
#include "simdemo.h"

namespace {

constexpr int kSaveSettings = 1254;
constexpr int kLoadSettings = 1250;
constexpr int kCompare = 1771;
constexpr int kCountLine = 1774, kList = 1775, kShowCodes = 1776, kCopy = 1777, kClose = 1778;

// One field of the file changed: `bytes` at row `row` of `field` in unit
// `unit` of `block`.
struct FileEdit {
  MemBlockId block;
  const char* field;
  int unit;
  int row;
  QByteArray bytes;
};
using FileEdits = QList<FileEdit>;

void Put(QByteArray& image, const FileEdit& e) {
  const Field* f = FindField(e.block, e.field);
  QVERIFY2(f, e.field);
  const int at = memmap::kBlocks[e.block].fileOffset + FieldsOf(e.block).OffsetOf(*f, e.unit, e.row);
  image.replace(at, e.bytes.size(), e.bytes);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

template <class T>
T* DialogCtl(CompareDialog* d, int id) {
  return d ? d->findChild<T*>(QStringLiteral("id%1").arg(id)) : nullptr;
}

QStringList Lines(CompareDialog* d) {
  QStringList out;
  if (auto* list = DialogCtl<QListWidget>(d, kList))
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QString CountLine(CompareDialog* d) {
  auto* label = DialogCtl<QLabel>(d, kCountLine);
  return label ? label->text() : QStringLiteral("<no count line>");
}

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

Q_DECLARE_METATYPE(FileEdits)

class TestCompare : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

  // What the pages show, saved through "ulož nastavení".
  QByteArray SaveShown(PageFixture& f, const QString& name) {
    const QString path = dir_.filePath(name);
    f.prompts.nextFileNames << path;
    if (!PersonClick(f.WindowCtl(kSaveSettings))) return {};
    return ReadAll(path);
  }

  // "porovnej", answered with `choice` (0: a file, 1: the last read) and,
  // for a file, `path`; the comparison window it opened.
  CompareDialog* Compare(PageFixture& f, int choice, const QString& path = {}) {
    f.prompts.nextChoices << choice;
    if (choice == 0) f.prompts.nextFileNames << path;
    if (!PersonClick(f.WindowCtl(kCompare))) return nullptr;
    CompareDialog* d = f.dlg->comparison();
    if (d && !QTest::qWaitForWindowExposed(d)) return nullptr;
    return d;
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void withFile_data() {
    QTest::addColumn<FileEdits>("edits");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("identical") << FileEdits{} << U("žádné rozdíly") << QStringList{};
    QTest::newRow("one field in every block")
        << FileEdits{
               {kMemBasic, "ledMode", 0, 0, "\x03"},
               {kMemWired, "name", 3, 5, EncodeText8(U("Vrata – garáž")) + '\0'},
               {kMemWireless, "code", 2, 4, QByteArray("\x9e\x8d\x7c\x6b\x5a\0\0\0", 8)},
               {kMemOutputs, "warning", 0, 0, QByteArray("\x02\x00", 2)},
               {kMemNumbers, "smsZones", 18, 2, QByteArray("\x01\x80", 2)},
               {kMemSubsystems, "programTo", 0, 17, QByteArray("\x05\x17", 2)},
               {kMemKeypad, "code", 1, 0, QByteArray("5813\0", 5)},
           }
        << U("7 rozdílů")
        << QStringList{
               U("základní nastavení › externí LED: podsystém 0 aktivní → aktivace / deaktivace"),
               U("drátové vstupy › modul 3 › vstup 5 › název: zona 305 → Vrata – garáž"),
               U("bezdrátové vstupy › wireless 32 - 47 › vstup 4 › wrl kód čidla: 0x000000000 → 0x5a6b7c8d9e"),
               U("výstupy › výstup 2 › upozornění: ne → ano"),
               U("nastavení tlf. čísel › wireless 16 - 31 › číslo 3 › sms: žádná → 0, 15"),
               U("podsystémy › podsystém 17 › program do [HH:MM]: 00:00 → 23:05"),
               U("klávesnice › uživatelé 17 - 32 › uživatel 17 › heslo: •••• → ••••"),
           };
  }

  // The pages against a file: exactly the changed fields, with their
  // labels, the shown value first; the count line above.
  void withFile() {
    QFETCH(FileEdits, edits);
    QFETCH(QString, count);
    QFETCH(QStringList, lines);
    PageFixture f({}, /*withPanel=*/false);
    QByteArray file = SaveShown(f, QStringLiteral("shown.cfg"));
    QCOMPARE(file.size(), kCfgFileSize);
    for (const FileEdit& e : edits) Put(file, e);
    const QString path = dir_.filePath(QStringLiteral("other.cfg"));
    QVERIFY(WriteAll(path, file));
    f.dlg->ActivatePage(CBrentaDlg::kOutputsPage);

    CompareDialog* d = Compare(f, 0, path);
    QVERIFY(d);
    QVERIFY(f.prompts.errors.isEmpty());
    QCOMPARE(f.prompts.offeredChoices, QList<QStringList>{(QStringList{U("se souborem"), U("s továrním nastavením")})});
    QCOMPARE(CountLine(d), count);
    QCOMPARE(Lines(d), lines);
    // The page shown before stays shown.
    QCOMPARE(f.dlg->pageHost()->currentIndex(), int(CBrentaDlg::kOutputsPage));
    QVERIFY(PersonClick(DialogCtl<QPushButton>(d, kClose)));
    QTRY_VERIFY(!f.dlg->comparison() || !f.dlg->comparison()->isVisible());
  }

  // Keypad codes read "••••" until "zobraz kódy" is ticked; "kopíruj" puts
  // the count line and the list, as shown, on the clipboard.
  void codesAndCopy() {
    PageFixture f({}, /*withPanel=*/false);
    QByteArray file = SaveShown(f, QStringLiteral("codes-shown.cfg"));
    Put(file, {kMemKeypad, "code", 0, 3, QByteArray("2468\0", 5)});
    Put(file, {kMemKeypad, "name", 0, 3, QByteArray("Jana\0", 5)});
    const QString path = dir_.filePath(QStringLiteral("codes.cfg"));
    QVERIFY(WriteAll(path, file));
    CompareDialog* d = Compare(f, 0, path);
    QVERIFY(d);

    const QString nameLine = U("klávesnice › uživatelé 1 - 16 › uživatel 4 › název: ???4 → Jana");
    const QString masked = U("klávesnice › uživatelé 1 - 16 › uživatel 4 › heslo: •••• → ••••");
    QCOMPARE(Lines(d), (QStringList{nameLine, masked}));
    QVERIFY(!DialogCtl<QCheckBox>(d, kShowCodes)->isChecked());

    QVERIFY(PersonTick(DialogCtl<QCheckBox>(d, kShowCodes), true));
    const QStringList shown = Lines(d);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], nameLine);
    // Compared without printing the code.
    QVERIFY(shown[1].endsWith(U(" → 2468")));
    QVERIFY(!shown[1].contains(U("••••")));

    QVERIFY(PersonClick(DialogCtl<QPushButton>(d, kCopy)));
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(copied == U("2 rozdíly\n") + nameLine + '\n' + shown[1] + '\n');

    QVERIFY(PersonTick(DialogCtl<QCheckBox>(d, kShowCodes), false));
    QCOMPARE(Lines(d), (QStringList{nameLine, masked}));
    QVERIFY(PersonClick(DialogCtl<QPushButton>(d, kCopy)));
    QCOMPARE(QApplication::clipboard()->text(), U("2 rozdíly\n") + nameLine + '\n' + masked + '\n');
  }

  void badFile_data() {
    QTest::addColumn<QByteArray>("bytes");  // null: no file
    QTest::addColumn<QString>("reason");

    // The system's reason in Czech too, from Qt's Czech translation.
    QTest::newRow("missing") << QByteArray() << U("Nepodařilo se najít žádný takový soubor nebo adresář");
    QTest::newRow("empty") << QByteArray("") << U("soubor má 0 bajtů, soubor nastavení jich má 91872");
    QTest::newRow("one byte") << QByteArray("x") << U("soubor má 1 bajt, soubor nastavení jich má 91872");
    QTest::newRow("three bytes") << QByteArray("xyz") << U("soubor má 3 bajty, soubor nastavení jich má 91872");
    QTest::newRow("one byte short") << QByteArray(kCfgFileSize - 1, '\0')
                                    << U("soubor má 91871 bajtů, soubor nastavení jich má 91872");
    QTest::newRow("longer (another kind of file)")
        << QByteArray(200000, 'x') << U("soubor má 200000 bajtů, soubor nastavení jich má 91872");
  }

  // A file that cannot be compared: a message with the reason, no window,
  // the status line as it was.
  void badFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    PageFixture f({}, /*withPanel=*/false);
    const QString path = dir_.filePath(QStringLiteral("bad-%1.cfg").arg(QTest::currentDataTag()));
    QFile::remove(path);
    if (!bytes.isNull()) QVERIFY(WriteAll(path, bytes));
    f.dlg->SetStatusText(QStringLiteral("-"));

    QVERIFY(!Compare(f, 0, path));
    QCOMPARE(f.prompts.errors, QStringList{U("Soubor %1 nelze porovnat: %2").arg(path, reason)});
    QCOMPARE(f.Status(), QStringLiteral("-"));
  }

  // What is no file is not opened: the window does not wait on a FIFO.
  void oddFile_data() {
    QTest::addColumn<QString>("kind");  // oddfiles::Make
    QTest::newRow("FIFO nobody writes to") << "FIFO";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("link to /dev/zero") << "link to /dev/zero";
  }
  void oddFile() {
    QFETCH(QString, kind);
    PageFixture f({}, /*withPanel=*/false);
    QTemporaryDir dir;
    const QString path = oddfiles::Make(kind, dir.filePath(QStringLiteral("odd.cfg")));
    QVERIFY(!path.isEmpty());
    f.dlg->SetStatusText(QStringLiteral("-"));
    QVERIFY(!Compare(f, 0, path));
    QCOMPARE(f.prompts.errors,
             QStringList{U("Soubor %1 nelze porovnat: není obyčejný soubor, ale roura, zařízení nebo soket").arg(path)});
    QCOMPARE(f.Status(), QStringLiteral("-"));
  }

  // Closing the question or the file dialog does nothing.
  void cancelled() {
    PageFixture f({}, /*withPanel=*/false);
    f.dlg->SetStatusText(QStringLiteral("-"));
    QVERIFY(!Compare(f, -1));
    QVERIFY(!Compare(f, 0, QString()));
    QVERIFY(f.prompts.errors.isEmpty());
    QCOMPARE(f.Status(), QStringLiteral("-"));
  }

  void withLastRead_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("readButton");
    QTest::addColumn<int>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("line");

    QTest::newRow("basic page") << int(CBrentaDlg::kBasicPage) << 1250 << 1593 << U("604111222")
                                << U("základní nastavení › tlf. číslo PCO ústředny: 604111222 → x");
    QTest::newRow("wired inputs, module 0") << int(CBrentaDlg::kWiredPage) << 1130 << 1017 << U("Sklep")
                                            << U("drátové vstupy › modul 0 › vstup 0 › název: Sklep → Vstupní dveře");
    QTest::newRow("keypad user code") << int(CBrentaDlg::kKeypadPage) << 1657 << 1637 << U("9999")
                                      << U("klávesnice › uživatelé 1 - 16 › uživatel 1 › heslo: •••• → ••••");
  }

  // After a read from the panel and one typed change: exactly that one
  // difference; the blocks never read make none. Before any read only a
  // file is offered.
  void withLastRead() {
    QFETCH(int, page);
    QFETCH(int, readButton);
    QFETCH(int, edit);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    PageFixture f;
    QVERIFY(f.WaitFound());
    f.sim->SetMemory(0, DemoMemory());

    QVERIFY(!Compare(f, -1));
    QCOMPARE(f.prompts.offeredChoices, QList<QStringList>{(QStringList{U("se souborem"), U("s továrním nastavením")})});
    QCOMPARE(f.prompts.questions, QStringList{U("Porovnat nastavení na stránkách se souborem, nebo s továrním "
                                                "nastavením? (Z ústředny nebylo od spuštění nic načteno.)")});

    QVERIFY(f.Click(page, readButton));
    QCOMPARE(f.Status(), U("data načtena "));
    f.prompts.offeredChoices.clear();
    CompareDialog* d = Compare(f, 1);
    QVERIFY(d);
    QCOMPARE(f.prompts.offeredChoices, QList<QStringList>{(QStringList{U("se souborem"), U("s daty z ústředny"),
                                                                       U("s továrním nastavením")})});
    QCOMPARE(CountLine(d), U("žádné rozdíly"));

    QVERIFY(f.SetText(page, edit, typed));
    d = Compare(f, 1);
    QVERIFY(d);
    QCOMPARE(CountLine(d), U("1 rozdíl"));
    QCOMPARE(Lines(d), QStringList{line});
  }

  // Every page read whole from the demonstration panel: the pages show what
  // the panel holds, so nothing differs.
  void everyPageReadShowsNoDifference() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    f.sim->SetMemory(0, DemoMemory());
    const struct {
      int page;
      int readAll;
    } reads[] = {{CBrentaDlg::kBasicPage, 1250},    {CBrentaDlg::kWiredPage, 1460},
                 {CBrentaDlg::kWirelessPage, 1460}, {CBrentaDlg::kOutputsPage, 1155},
                 {CBrentaDlg::kNumbersPage, 1199},  {CBrentaDlg::kSubsystemsPage, 1248},
                 {CBrentaDlg::kKeypadPage, 1659}};
    for (const auto& r : reads) {
      QVERIFY(f.Click(r.page, r.readAll));
      QCOMPARE(f.Status(), U("data načtena "));
    }
    CompareDialog* d = Compare(f, 1);
    QVERIFY(d);
    QCOMPARE(Lines(d), QStringList{});
    QCOMPARE(CountLine(d), U("žádné rozdíly"));
    // The codes in the clear make no difference either.
    QVERIFY(PersonTick(DialogCtl<QCheckBox>(d, kShowCodes), true));
    QCOMPARE(Lines(d).size(), 0);
  }

  // One command at a time: "porovnej" is disabled while the panel is asked.
  void disabledDuringTransfer() {
    PageFixture f;
    QVERIFY(f.WaitFound());
    QList<bool> enabledWhileBusy;
    QObject::connect(&f.dlg->link(), &PanelLink::busyChanged, f.dlg.get(), [&](bool busy) {
      if (busy) enabledWhileBusy << f.WindowCtl(kCompare)->isEnabled();
    });
    QVERIFY(f.Click(CBrentaDlg::kOutputsPage, 1155));  // "načti data "
    QCOMPARE(enabledWhileBusy, QList<bool>{false});
    QVERIFY(f.WindowCtl(kCompare)->isEnabled());
  }

  // A read that does not arrive whole is not what was read from the panel.
  void failedReadIsNotKept_data() { pagetest::AddReadFaultRows(); }

  void failedReadIsNotKept() {
    QFETCH(SimFaults, fault);
    QFETCH(QString, status);
    PageFixture f;
    QVERIFY(f.WaitFound());
    f.FastTicks();
    pagetest::FaultAt(f, 0, fault);
    QVERIFY(f.Click(CBrentaDlg::kOutputsPage, 1155));  // "načti data "
    QCOMPARE(f.Status(), status);
    QVERIFY(!Compare(f, -1));
    QCOMPARE(f.prompts.offeredChoices, QList<QStringList>{(QStringList{U("se souborem"), U("s továrním nastavením")})});
  }

  // The factory state as the other side: a new window has no differences,
  // a typed name is one, and a file that holds the English default names
  // differs only where it was changed.
  void withFactoryState() {
    PageFixture f({}, /*withPanel=*/false);
    const int factory = 1;  // the last choice without a read
    CompareDialog* d = Compare(f, factory);
    QVERIFY(d);
    QCOMPARE(CountLine(d), U("žádné rozdíly"));

    QVERIFY(f.SetText(CBrentaDlg::kWiredPage, 1017, "Chodba dole"));
    d = Compare(f, factory);
    QVERIFY(d);
    QCOMPARE(Lines(d), QStringList{U("drátové vstupy › modul 0 › vstup 0 › název: Chodba dole → zona 0")});

    QByteArray english = FactoryState(TextLanguage::kEnglish);
    Put(english, {kMemKeypad, "name", 0, 2, QByteArray("Jana\0", 5)});
    const QString path = dir_.filePath(QStringLiteral("english.cfg"));
    QVERIFY(WriteAll(path, english));
    f.prompts.nextFileNames << path;
    QVERIFY(PersonClick(f.WindowCtl(kLoadSettings)));
    d = Compare(f, factory);
    QVERIFY(d);
    QCOMPARE(Lines(d), QStringList{U("klávesnice › uživatelé 1 - 16 › uživatel 3 › název: Jana → ???3")});
  }
};

QTEST_MAIN(TestCompare)
#include "tst_compare.moc"
