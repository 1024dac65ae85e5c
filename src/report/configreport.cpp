#include "report/configreport.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <vector>

#include "panel/fields.h"
#include "panel/fieldtext.h"
#include "panel/paneltext.h"

namespace {

// String ids.
constexpr int kTitle = 200;     // "přehled nastavení ústředny"
constexpr int kFile = 201;      // "soubor"
constexpr int kDate = 202;      // "datum"
constexpr int kItem = 203;      // "položka"
constexpr int kValue = 204;     // "hodnota"
constexpr int kBlankRows = 206; // the note that blank rows are left out
constexpr int kContents = 207;  // "obsah"
constexpr int kSeparator = 288; // " › "
constexpr int kPlace = 199;     // "pořadí"

const uint8_t* BlockOf(const QByteArray& image, MemBlockId block) {
  return reinterpret_cast<const uint8_t*>(image.constData()) + memmap::kBlocks[block].fileOffset;
}

// What a field shows on a blank panel (all bytes zero).
QString BlankText(const Field& f, int row) {
  static const std::array<uint8_t, 64> zeros{};
  return ValueText(f, zeros.data(), row, true);
}

QString RowName(MemBlockId block, const Field& f, int unit, int row) {
  const BlockFields& t = FieldsOf(block);
  const QString rowLabel = RowLabel(block, f, unit, row);
  const QString unitLabel = UnitLabel(block, f.run, unit);
  if (t.rowsRunOn || unitLabel.isEmpty()) return rowLabel;
  return unitLabel + PanelStr(kSeparator) + rowLabel;
}

// Fields of one run shape as the columns of one table: rows are unit·count + row.
ReportTable RowTable(MemBlockId block, const std::vector<const Field*>& fields, const uint8_t* image) {
  const BlockFields& t = FieldsOf(block);
  ReportTable table;
  table.header << PanelLabel(t.rowLabelId);
  for (const Field* f : fields) table.header << FieldLabel(*f);
  // The phone number's own column is "číslo" as well: the row column is
  // then the place in the list.
  if (table.header.lastIndexOf(table.header[0]) > 0) table.header[0] = PanelLabel(kPlace);
  const Field& first = *fields.front();
  const int units = t.runOf(first).count;
  for (int unit = 0; unit < units; ++unit) {
    for (int row = 0; row < first.count; ++row) {
      QStringList cells{RowName(block, first, unit, row)};
      bool blank = true;
      for (const Field* f : fields) {
        const QString text = BlockValueText(block, *f, image, unit, row, true);
        // A code counts as set when it is not empty, masked as it is.
        if (f->kind == FieldKind::kSecret ? !BlockValueText(block, *f, image, unit, row, false).isEmpty()
                                          : text != BlankText(*f, row))
          blank = false;
        cells << text;
      }
      if (!blank) table.rows << cells;
    }
  }
  return table;
}

// A field kept per unit for each row (the phone numbers' zone masks): rows
// are the rows, columns the units.
ReportTable UnitColumnsTable(MemBlockId block, const Field& f, const uint8_t* image) {
  const BlockFields& t = FieldsOf(block);
  ReportTable table;
  table.title = FieldLabel(f);
  table.header << PanelLabel(t.rowLabelId);
  const int units = t.runOf(f).count;
  for (int unit = 0; unit < units; ++unit) table.header << UnitLabel(block, f.run, unit);
  for (int row = 0; row < f.count; ++row) {
    QStringList cells{RowLabel(block, f, 0, row)};
    bool blank = true;
    for (int unit = 0; unit < units; ++unit) {
      const QString text = BlockValueText(block, f, image, unit, row, true);
      if (text != BlankText(f, row)) blank = false;
      cells << text;
    }
    if (!blank) table.rows << cells;
  }
  return table;
}

}  // namespace

QList<ReportSection> ReportSections(const QByteArray& cfgImage) {
  QList<ReportSection> sections;
  for (int b = 0; b < kFieldBlockCount; ++b) {
    const MemBlockId block = MemBlockId(b);
    const BlockFields& t = FieldsOf(block);
    const uint8_t* image = BlockOf(cfgImage, block);
    ReportSection section{PageLabel(block), {}};
    if (t.rowLabelId == 0) {
      // A page of single settings: one line each.
      ReportTable table;
      table.header << PanelLabel(kItem) << PanelLabel(kValue);
      for (const Field& f : t.fields) table.rows << QStringList{FieldLabel(f), BlockValueText(block, f, image, 0, 0)};
      section.tables << table;
    } else {
      // Runs with as many units as the first share its table; the others
      // (the phone numbers' zone masks per module) get a table per field.
      std::vector<const Field*> rowFields;
      std::vector<const Field*> unitFields;
      const int units = t.memory().runs[0].count;
      for (const Field& f : t.fields) (t.runOf(f).count == units ? rowFields : unitFields).push_back(&f);
      section.tables << RowTable(block, rowFields, image);
      for (const Field* f : unitFields) section.tables << UnitColumnsTable(block, *f, image);
    }
    sections << section;
  }
  return sections;
}

Paper ConfigReportPaper(const QByteArray& cfgImage, const QString& fileName, const QDateTime& when) {
  Paper paper;
  paper.title = PanelLabel(kTitle);
  paper.facts = {{PanelLabel(kFile), fileName}, {PanelLabel(kDate), PanelDateTime(when)}};
  paper.contentsLabel = PanelLabel(kContents);
  paper.sections = ReportSections(cfgImage);
  for (const ReportSection& s : paper.sections) paper.contents.append(s.title);
  paper.remarks = {PanelLabel(kBlankRows)};
  return paper;
}

int PaintConfigReport(QPagedPaintDevice* device, const QByteArray& cfgImage, const QString& fileName,
                      const QDateTime& when) {
  return PaintPaper(device, ConfigReportPaper(cfgImage, fileName, when));
}

QByteArray ConfigReportPdf(const QByteArray& cfgImage, const QString& fileName, const QDateTime& when, int* pages) {
  return PaperPdf(ConfigReportPaper(cfgImage, fileName, when),
                  PanelLabel(kTitle) + QStringLiteral(" – ") + QFileInfo(fileName).fileName(), pages);
}
