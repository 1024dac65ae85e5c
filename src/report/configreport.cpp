#include "report/configreport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <array>
#include <vector>

#include "panel/factorystate.h"
#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/language.h"
#include "panel/panelbook.h"
#include "panel/paneltext.h"

namespace {

// String ids.
constexpr int kTitle = 200;       // "přehled nastavení ústředny"
constexpr int kItem = 203;        // "položka"
constexpr int kValue = 204;       // "hodnota"
constexpr int kContents = 207;    // "obsah"
constexpr int kSeparator = 288;   // " › "
constexpr int kPlace = 199;       // "pořadí"
constexpr int kFirmware = 53;     // "verze firmware"
constexpr int kImei = 318;        // "IMEI"
constexpr int kWirelessGroups = 2000;  // "bezdrátové 0 – 15" … "bezdrátové 48 – 63"
constexpr int kPanel = 2004;      // "ústředna"
constexpr int kNotes = 2005;      // "poznámky"
constexpr int kOrigin = 2006;     // "původ nastavení"
constexpr int kReadAt = 2007;     // "načteno z ústředny %1"
constexpr int kFromFile = 2008;   // "soubor %1"
constexpr int kFromPages = 2009;  // "nastavení na stránkách programu"
constexpr int kPrinted = 2010;    // "vytištěno"
constexpr int kInUseRemark = 2014;
constexpr int kAllRemark = 2015;
constexpr int kUnknown = 2016;    // "neznámé"
constexpr int kDateFormat = 2017; // "d. M. yyyy"
constexpr int kEmptyModules = 2018;  // "Moduly bez zón u vypsaných čísel nejsou vypsány."
// What a table leaves out, each with its one, few and many forms.
constexpr int kLeftItems = 2020;       // "dalších %1 položek má tovární nastavení"
constexpr int kLeftInputs = 2023;      // "… vstupů …"
constexpr int kLeftOutputs = 2026;     // "… výstupů …"
constexpr int kLeftNumbers = 2029;     // "… čísel …"
constexpr int kLeftSubsystems = 2032;  // "… podsystémů …"
constexpr int kLeftUsers = 2035;       // "… uživatelů …"
constexpr int kLeftBlank = 2038;       // "dalších %1 řádků je prázdných"

constexpr int kWiredModules = memmap::kWired.units().count;
const QString kNoZones = QStringLiteral("–");
constexpr int kSubsystemCount = 64;  // a subsystem value past them is "all" or none

// Labels of the field tables that the report says in its own words: the
// wireless page's column "null a/d" is English in the Czech table.
int ReportLabelId(int labelId) {
  constexpr int kWirelessNullAd = 283;
  constexpr int kNullAd = 2019;  // "nul p. a/d"
  return labelId == kWirelessNullAd ? kNullAd : labelId;
}

QString ReportFieldLabel(const Field& f) { return PanelLabel(ReportLabelId(f.labelId)); }

int LeftOutId(MemBlockId block) {
  switch (block) {
    case kMemWired:
    case kMemWireless:
      return kLeftInputs;
    case kMemOutputs:
      return kLeftOutputs;
    case kMemNumbers:
      return kLeftNumbers;
    case kMemSubsystems:
      return kLeftSubsystems;
    case kMemKeypad:
      return kLeftUsers;
    default:
      return kLeftItems;
  }
}

const uint8_t* BlockOf(const QByteArray& image, MemBlockId block) {
  return reinterpret_cast<const uint8_t*>(image.constData()) + memmap::kBlocks[block].fileOffset;
}

// The value in the clear, as the comparisons below take it.
QString Clear(MemBlockId block, const Field& f, const uint8_t* image, int unit, int row) {
  return BlockValueText(block, f, image, unit, row, false);
}

// What a field shows on a blank panel (all bytes zero).
QString BlankText(const Field& f, int row) {
  static const std::array<uint8_t, 64> zeros{};
  return ValueText(f, zeros.data(), row, false);
}

// A unit as the report names it: the wireless groups in the report's
// language (the page's selector names them in English).
QString UnitText(MemBlockId block, int run, int unit) {
  const UnitNaming naming = FieldsOf(block).units[size_t(run)];
  if (naming == UnitNaming::kWirelessGroup) return PanelLabel(kWirelessGroups + unit);
  if (naming == UnitNaming::kModuleAddress && unit >= kWiredModules)
    return PanelLabel(kWirelessGroups + unit - kWiredModules);
  return UnitLabel(block, run, unit);
}

QString RowName(MemBlockId block, const Field& f, int unit, int row) {
  const BlockFields& t = FieldsOf(block);
  const QString rowLabel = RowLabel(block, f, unit, row);
  const QString unitLabel = UnitText(block, f.run, unit);
  if (t.rowsRunOn || unitLabel.isEmpty()) return rowLabel;
  return unitLabel + PanelStr(kSeparator) + rowLabel;
}

enum class RowState { kInUse, kFactory, kBlank };

// The configuration and the factory state in both languages.
struct Sides {
  const uint8_t* image;
  std::array<const uint8_t*, 2> factory;
};

// A value is at the factory state when it is that of either language's.
struct Judge {
  bool factory = true;
  bool blank = true;
  void Take(const QString& text, const QString& czech, const QString& english, const QString& blankText) {
    if (text != czech && text != english) factory = false;
    if (text != blankText) blank = false;
  }
  RowState state() const { return factory ? RowState::kFactory : blank ? RowState::kBlank : RowState::kInUse; }
};

// One table before it is cut to the rows listed: every row's cells and state.
struct Draft {
  MemBlockId block;
  ReportTable table;              // every row
  std::vector<RowState> state;    // by row
  std::vector<bool> listed;       // by row
  bool unitColumns = false;       // the columns are units (a zone mask per module)
};

// Fields of one run shape as the columns of one table: rows are unit·count + row.
Draft RowDraft(MemBlockId block, const std::vector<const Field*>& fields, const Sides& s) {
  const BlockFields& t = FieldsOf(block);
  Draft d{block, {}, {}, {}};
  d.table.header << PanelLabel(t.rowLabelId);
  for (const Field* f : fields) d.table.header << ReportFieldLabel(*f);
  // The phone number's own column is "číslo" as well: the row column is
  // then the place in the list.
  if (d.table.header.lastIndexOf(d.table.header[0]) > 0) d.table.header[0] = PanelLabel(kPlace);
  const Field& first = *fields.front();
  const int units = t.runOf(first).count;
  for (int unit = 0; unit < units; ++unit) {
    for (int row = 0; row < first.count; ++row) {
      QStringList cells{RowName(block, first, unit, row)};
      Judge judge;
      for (const Field* f : fields) {
        judge.Take(Clear(block, *f, s.image, unit, row), Clear(block, *f, s.factory[0], unit, row),
                   Clear(block, *f, s.factory[1], unit, row), BlankText(*f, row));
        cells << BlockValueText(block, *f, s.image, unit, row, true);
      }
      d.table.rows << cells;
      d.state.push_back(judge.state());
    }
  }
  return d;
}

// A field kept per unit for each row (the phone numbers' zone masks): rows
// are the rows, columns the units.
Draft UnitColumnsDraft(MemBlockId block, const Field& f, const Sides& s) {
  const BlockFields& t = FieldsOf(block);
  Draft d{block, {}, {}, {}, true};
  d.table.title = ReportFieldLabel(f);
  d.table.header << PanelLabel(t.rowLabelId);
  const int units = t.runOf(f).count;
  for (int unit = 0; unit < units; ++unit) d.table.header << UnitText(block, f.run, unit);
  for (int row = 0; row < f.count; ++row) {
    QStringList cells{RowLabel(block, f, 0, row)};
    Judge judge;
    for (int unit = 0; unit < units; ++unit) {
      const QString text = Clear(block, f, s.image, unit, row);
      const QString blank = BlankText(f, row);
      judge.Take(text, Clear(block, f, s.factory[0], unit, row), Clear(block, f, s.factory[1], unit, row), blank);
      // A module without zones is a dash: 21 columns of "žádná" would
      // take three widths of a page.
      cells << (text == blank ? kNoZones : text);
    }
    d.table.rows << cells;
    d.state.push_back(judge.state());
  }
  return d;
}

// A page of single settings: one line each.
Draft SettingsDraft(MemBlockId block, const Sides& s) {
  Draft d{block, {}, {}, {}};
  d.table.header << PanelLabel(kItem) << PanelLabel(kValue);
  for (const Field& f : FieldsOf(block).fields) {
    d.table.rows << QStringList{ReportFieldLabel(f), BlockValueText(block, f, s.image, 0, 0)};
    Judge judge;
    judge.Take(Clear(block, f, s.image, 0, 0), Clear(block, f, s.factory[0], 0, 0), Clear(block, f, s.factory[1], 0, 0),
               BlankText(f, 0));
    d.state.push_back(judge.state());
  }
  return d;
}

// The subsystems the listed rows of `d` name in their field `fieldName`.
void MarkSubsystems(const Draft& d, const char* fieldName, const uint8_t* image, std::vector<bool>* subsystems) {
  const Field* f = FindField(d.block, fieldName);
  if (f == nullptr) return;
  const BlockFields& t = FieldsOf(d.block);
  for (size_t i = 0; i < d.listed.size(); ++i) {
    if (!d.listed[i]) continue;
    const int unit = int(i) / f->count, row = int(i) % f->count;
    const int value = image[t.OffsetOf(*f, unit, row)];
    if (value < kSubsystemCount && size_t(value) < subsystems->size()) (*subsystems)[size_t(value)] = true;
  }
}

// The rows listed, and a note of those left out.
ReportTable Cut(const Draft& d) {
  ReportTable table = d.table;
  table.rows.clear();
  qint64 factory = 0, blank = 0;
  for (size_t i = 0; i < d.listed.size(); ++i) {
    if (d.listed[i]) {
      table.rows << d.table.rows[qsizetype(i)];
    } else if (d.state[i] == RowState::kBlank) {
      ++blank;
    } else {
      ++factory;
    }
  }
  const int id = LeftOutId(d.block);
  if (factory > 0) table.notes << PanelCount(factory, id, id + 1, id + 2);
  if (blank > 0) table.notes << PanelCount(blank, kLeftBlank, kLeftBlank + 1, kLeftBlank + 2);
  return table;
}

// A table of units as columns, of the rows in use: only the units that hold
// something in a listed row.
ReportTable CutUnits(const Draft& d) {
  std::vector<bool> used(size_t(d.table.header.size()), false);
  used[0] = true;
  for (size_t i = 0; i < d.listed.size(); ++i)
    for (qsizetype c = 1; d.listed[i] && c < d.table.header.size(); ++c)
      if (d.table.rows[qsizetype(i)][c] != kNoZones) used[size_t(c)] = true;
  auto keep = [&used](const QStringList& cells) {
    QStringList kept;
    for (qsizetype c = 0; c < cells.size(); ++c)
      if (used[size_t(c)]) kept << cells[c];
    return kept;
  };
  Draft kept = d;
  kept.table.header = keep(d.table.header);
  for (QStringList& row : kept.table.rows) row = keep(row);
  ReportTable table = Cut(kept);
  if (table.header.size() < d.table.header.size()) table.notes << PanelLabel(kEmptyModules);
  return table;
}

QString OrKnown(const QString& text) { return text.isEmpty() ? PanelLabel(kUnknown) : text; }

QString DateText(const QDate& date) {
  const bool english = CurrentLanguage() == TextLanguage::kEnglish;
  return QLocale(english ? QLocale::English : QLocale::Czech).toString(date, PanelStr(kDateFormat));
}

}  // namespace

QList<ReportSection> ReportSections(const QByteArray& cfgImage, ReportRows rows) {
  const QByteArray czech = FactoryState(TextLanguage::kCzech);
  const QByteArray english = FactoryState(TextLanguage::kEnglish);
  // The drafts of every section's tables, in order.
  std::vector<std::vector<Draft>> drafts(kFieldBlockCount);
  for (int b = 0; b < kFieldBlockCount; ++b) {
    const MemBlockId block = MemBlockId(b);
    const BlockFields& t = FieldsOf(block);
    const Sides sides{BlockOf(cfgImage, block), {BlockOf(czech, block), BlockOf(english, block)}};
    if (t.rowLabelId == 0) {
      drafts[size_t(b)].push_back(SettingsDraft(block, sides));
    } else {
      // Runs with as many units as the first share its table; the others
      // (the phone numbers' zone masks per module) get a table per field.
      std::vector<const Field*> rowFields;
      std::vector<const Field*> unitFields;
      const int units = t.memory().runs[0].count;
      for (const Field& f : t.fields) (t.runOf(f).count == units ? rowFields : unitFields).push_back(&f);
      drafts[size_t(b)].push_back(RowDraft(block, rowFields, sides));
      for (const Field* f : unitFields) drafts[size_t(b)].push_back(UnitColumnsDraft(block, *f, sides));
    }
    for (Draft& d : drafts[size_t(b)]) {
      d.listed.resize(d.state.size());
      for (size_t i = 0; i < d.state.size(); ++i) d.listed[i] = rows == ReportRows::kAll || d.state[i] == RowState::kInUse;
    }
  }

  if (rows == ReportRows::kInUse) {
    // A number and its rows of zone masks go together.
    std::vector<Draft>& numbers = drafts[kMemNumbers];
    for (size_t n = 0; n < numbers[0].listed.size(); ++n) {
      bool listed = numbers[0].listed[n];
      for (size_t m = 1; m < numbers.size(); ++m) listed = listed || numbers[m].listed[n];
      for (Draft& d : numbers) d.listed[n] = listed;
    }
    // The subsystems the listed rows name.
    std::vector<bool> named(size_t(kSubsystemCount), false);
    MarkSubsystems(drafts[kMemWired][0], "subsystem", BlockOf(cfgImage, kMemWired), &named);
    MarkSubsystems(drafts[kMemWireless][0], "subsystem", BlockOf(cfgImage, kMemWireless), &named);
    MarkSubsystems(drafts[kMemKeypad][0], "subsystem", BlockOf(cfgImage, kMemKeypad), &named);
    MarkSubsystems(drafts[kMemNumbers][0], "activation", BlockOf(cfgImage, kMemNumbers), &named);
    std::vector<bool>& subsystems = drafts[kMemSubsystems][0].listed;
    for (size_t i = 0; i < subsystems.size() && i < named.size(); ++i) subsystems[i] = subsystems[i] || named[i];
  }

  QList<ReportSection> sections;
  for (int b = 0; b < kFieldBlockCount; ++b) {
    ReportSection section{PageLabel(MemBlockId(b)), {}};
    for (const Draft& d : drafts[size_t(b)])
      section.tables << (rows == ReportRows::kInUse && d.unitColumns ? CutUnits(d) : Cut(d));
    sections << section;
  }
  return sections;
}

ReportFacts FileReportFacts(const QString& path) {
  ReportFacts facts;
  const QFileInfo file(path);
  facts.file = file.fileName();
  QDir folder = file.absoluteDir();
  const QString imei = folder.dirName();
  if (!IsImei(imei) || !folder.cdUp()) return facts;
  const QString root = folder.path();
  facts.imei = imei;
  const PanelNotes notes = ReadNotes(root, imei);
  facts.panelName = notes.name.trimmed();
  facts.notes = notes.notes;
  for (const BookConfig& c : BookConfigs(root, imei))
    if (QFileInfo(c.path).fileName() == facts.file) facts.readAt = c.time;
  return facts;
}

Paper ConfigReportPaper(const QByteArray& cfgImage, const ReportFacts& facts, ReportRows rows) {
  Paper paper;
  paper.title = PanelLabel(kTitle);
  if (!facts.panelName.isEmpty()) paper.facts.append({PanelLabel(kPanel), facts.panelName});
  if (!facts.notes.trimmed().isEmpty()) paper.facts.append({PanelLabel(kNotes), facts.notes.trimmed()});
  paper.facts.append({PanelLabel(kImei), OrKnown(facts.imei)});
  paper.facts.append({PanelLabel(kFirmware), OrKnown(facts.firmware)});
  QString origin = PanelLabel(kFromPages);
  if (facts.readAt.isValid()) {
    origin = PanelStr(kReadAt).arg(PanelDateTime(facts.readAt));
  } else if (!facts.file.isEmpty()) {
    origin = PanelStr(kFromFile).arg(facts.file);
  }
  paper.facts.append({PanelLabel(kOrigin), origin});
  paper.facts.append({PanelLabel(kPrinted), DateText(facts.printed)});
  paper.contentsLabel = PanelLabel(kContents);
  paper.sections = ReportSections(cfgImage, rows);
  for (const ReportSection& s : paper.sections) paper.contents.append(s.title);
  paper.remarks = {PanelLabel(rows == ReportRows::kAll ? kAllRemark : kInUseRemark)};
  return paper;
}

int PaintConfigReport(QPagedPaintDevice* device, const QByteArray& cfgImage, const ReportFacts& facts,
                      ReportRows rows) {
  return PaintPaper(device, ConfigReportPaper(cfgImage, facts, rows));
}

QByteArray ConfigReportPdf(const QByteArray& cfgImage, const ReportFacts& facts, ReportRows rows, int* pages) {
  QString name = facts.panelName;
  if (name.isEmpty()) name = facts.imei;
  if (name.isEmpty()) name = facts.file;
  QString title = PanelLabel(kTitle);
  if (!name.isEmpty()) title += QStringLiteral(" – ") + name;
  return PaperPdf(ConfigReportPaper(cfgImage, facts, rows), title, pages);
}
