#include "panel/templateparts.h"

#include <QDir>

#include "panel/cfglayout.h"
#include "panel/fieldmerge.h"
#include "panel/paneltext.h"

namespace {

constexpr int kStrUnknownPart = 2308;  // "neznámá část šablony „%1“: známé jsou %2"
constexpr int kStrNoRows = 2309;       // "%1 se bere jen celé, bez řádků"
constexpr int kStrBadRows = 2310;      // "řádky „%1“ části %2: čísla od %3 do %4, např. 1-8 nebo 1,3"
constexpr int kStrNoParts = 2311;      // "žádná část šablony"

const char* const kNames[kFieldBlockCount] = {"basic", "wired", "wireless", "outputs", "numbers", "subsystems", "users"};

std::optional<MemBlockId> BlockNamed(const QString& name) {
  for (int b = 0; b < kFieldBlockCount; ++b)
    if (name == QLatin1String(kNames[b])) return static_cast<MemBlockId>(b);
  return std::nullopt;
}

// "1-8" or "5" added to *rows; false when it is neither or out of range.
bool ParseRows(const QString& piece, int first, int last, QList<int>* rows) {
  const QStringList ends = piece.split(QLatin1Char('-'));
  if (ends.size() > 2) return false;
  bool ok1 = false, ok2 = false;
  const int from = ends[0].trimmed().toInt(&ok1);
  const int to = ends.size() == 2 ? ends[1].trimmed().toInt(&ok2) : from;
  if (!ok1 || (ends.size() == 2 && !ok2) || from < first || to > last || from > to) return false;
  for (int r = from; r <= to; ++r)
    if (!rows->contains(r)) *rows << r;
  return true;
}

QString RowsText(const QList<int>& rows) {
  QStringList pieces;
  for (qsizetype i = 0; i < rows.size();) {
    qsizetype j = i;
    while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
    pieces << (i == j ? QString::number(rows[i]) : QStringLiteral("%1-%2").arg(rows[i]).arg(rows[j]));
    i = j + 1;
  }
  return pieces.join(QLatin1Char(','));
}

}  // namespace

QStringList TemplatePartNames() {
  QStringList names;
  for (const char* n : kNames) names << QLatin1String(n);
  return names;
}

QString TemplatePartName(MemBlockId block) {
  return block >= 0 && block < kFieldBlockCount ? QLatin1String(kNames[block]) : QString();
}

bool TemplateRowsAllowed(MemBlockId block) {
  return block == kMemNumbers || block == kMemSubsystems || block == kMemOutputs;
}

std::pair<int, int> TemplateRowRange(MemBlockId block) {
  const BlockFields& t = FieldsOf(block);
  return {t.firstRow, t.firstRow + t.fields[0].count - 1};
}

std::optional<QList<TemplatePart>> ParseTemplateParts(const QString& text, QString* error) {
  QList<TemplatePart> parts;
  for (const QString& raw : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const QString item = raw.trimmed();
    // More rows of the part before: "numbers:1-4,7".
    if (!item.isEmpty() && item[0].isDigit() && !parts.isEmpty() && !parts.last().rows.isEmpty()) {
      const MemBlockId block = parts.last().block;
      const auto [first, last] = TemplateRowRange(block);
      if (!ParseRows(item, first, last, &parts.last().rows)) {
        *error = PanelStr(kStrBadRows).arg(item, TemplatePartName(block)).arg(first).arg(last);
        return std::nullopt;
      }
      continue;
    }
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    const QString name = (colon < 0 ? item : item.left(colon)).trimmed();
    const std::optional<MemBlockId> block = BlockNamed(name);
    if (!block) {
      *error = PanelStr(kStrUnknownPart).arg(name, TemplatePartNames().join(QStringLiteral(", ")));
      return std::nullopt;
    }
    TemplatePart part{*block, {}};
    if (colon >= 0) {
      if (!TemplateRowsAllowed(*block)) {
        *error = PanelStr(kStrNoRows).arg(name);
        return std::nullopt;
      }
      const auto [first, last] = TemplateRowRange(*block);
      if (!ParseRows(item.mid(colon + 1), first, last, &part.rows)) {
        *error = PanelStr(kStrBadRows).arg(item.mid(colon + 1), name).arg(first).arg(last);
        return std::nullopt;
      }
    }
    parts << part;
  }
  if (parts.isEmpty()) {
    *error = PanelStr(kStrNoParts);
    return std::nullopt;
  }
  return parts;
}

QString TemplatePartsText(const QList<TemplatePart>& parts) {
  QStringList items;
  for (const TemplatePart& p : parts)
    items << (p.rows.isEmpty() ? TemplatePartName(p.block) : TemplatePartName(p.block) + ':' + RowsText(p.rows));
  return items.join(QLatin1Char(','));
}

QByteArray ApplyTemplate(const QByteArray& templ, const QByteArray& target, const QList<TemplatePart>& parts) {
  QByteArray out = target;
  if (templ.size() < kCfgFileSize || target.size() < kCfgFileSize) return out;
  for (const TemplatePart& p : parts) {
    const BlockFields& t = FieldsOf(p.block);
    for (const Field& f : t.fields) {
      const int units = t.runOf(f).count;
      for (int unit = 0; unit < units; ++unit)
        for (int row = 0; row < f.count; ++row)
          if (p.rows.isEmpty() || p.rows.contains(t.firstRow + row)) CopyFieldRow(p.block, f, unit, row, templ, &out);
    }
  }
  AlignSharedBytes(target, &out);
  return out;
}

QString TemplatesFolder(const QString& root) {
  return root.isEmpty() ? QString() : QDir(root).filePath(QStringLiteral("templates"));
}

QStringList TemplateFiles(const QString& root) {
  const QString folder = TemplatesFolder(root);
  QStringList out;
  if (folder.isEmpty()) return out;
  for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name))
    out << f.filePath();
  return out;
}
