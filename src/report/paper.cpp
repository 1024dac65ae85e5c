#include "report/paper.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHashSeed>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTextOption>
#include <algorithm>
#include <vector>

#include "panel/paneltext.h"

namespace {

constexpr int kPage = 205;      // "strana"

// Layout in device pixels.
struct Page {
  QPainter* painter = nullptr;
  QPagedPaintDevice* device = nullptr;
  double width = 0;
  double height = 0;
  double footer = 0;  // height kept for the page number
  double y = 0;
  int number = 1;
  QFont body, bold, heading, title;

  double bottom() const { return height - footer; }

  void Footer() {
    painter->setFont(body);
    painter->drawText(QRectF(0, height - footer * 0.8, width, footer * 0.8), Qt::AlignCenter,
                      PanelLabel(kPage) + QLatin1Char(' ') + QString::number(number));
  }
  void NewPage() {
    Footer();
    device->newPage();
    ++number;
    y = 0;
  }
};

// Cells wrap between words, and inside a word too long for its column;
// headers only between words (their columns are as wide as their longest
// word).
QTextOption WrapOption(bool header = false) {
  QTextOption o;
  o.setWrapMode(header ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
  return o;
}

double TextHeight(QPainter* p, const QFont& font, const QString& text, double width, bool header = false) {
  p->setFont(font);
  return p->boundingRect(QRectF(0, 0, width, 1e6), text, WrapOption(header)).height();
}

// The width `text` takes on one line, measured as it is painted.
double TextWidth(QPainter* p, const QFont& font, const QString& text) {
  p->setFont(font);
  QTextOption o;
  o.setWrapMode(QTextOption::NoWrap);
  return p->boundingRect(QRectF(0, 0, 1e7, 1e6), text, o).width();
}

// The columns of `table` in groups that fit `width`, each starting with column 0,
// and the width of every column.
std::vector<std::vector<int>> ColumnGroups(QPainter* p, const Page& page, const ReportTable& table,
                                           std::vector<double>* widths) {
  const double pad = page.width * 0.008;
  const double cap = page.width * 0.4;
  widths->assign(size_t(table.header.size()), 0);
  for (qsizetype c = 0; c < table.header.size(); ++c) {
    // A header wraps at its blanks: its longest word is enough.
    double w = 0;
    for (const QString& word : table.header[c].split(QLatin1Char(' ')))
      w = std::max(w, TextWidth(p, page.bold, word));
    for (const QStringList& row : table.rows) w = std::max(w, TextWidth(p, page.body, row[c]));
    (*widths)[size_t(c)] = std::min(cap, w + 2 * pad + 2);
  }
  // A header wants its words on one line; a column gets up to that from
  // the room its group leaves.
  std::vector<double> wanted(widths->size());
  for (qsizetype c = 0; c < table.header.size(); ++c)
    wanted[size_t(c)] =
        std::max((*widths)[size_t(c)], std::min(cap, TextWidth(p, page.bold, table.header[c]) + 2 * pad + 2));
  std::vector<std::vector<int>> groups;
  std::vector<int> group{0};
  double used = (*widths)[0];
  for (qsizetype c = 1; c < table.header.size(); ++c) {
    if (used + (*widths)[size_t(c)] > page.width && group.size() > 1) {
      groups.push_back(group);
      group = {0};
      used = (*widths)[0];
    }
    group.push_back(int(c));
    used += (*widths)[size_t(c)];
  }
  groups.push_back(group);
  for (const std::vector<int>& g : groups) {
    double room = page.width;
    double want = 0;
    for (int c : g) {
      room -= (*widths)[size_t(c)];
      want += wanted[size_t(c)] - (*widths)[size_t(c)];
    }
    if (room <= 0 || want <= 0) continue;
    const double share = std::min(1.0, room / want);
    for (int c : g)
      if (c != 0) (*widths)[size_t(c)] += share * (wanted[size_t(c)] - (*widths)[size_t(c)]);
  }
  return groups;
}

void PaintRow(Page& page, const std::vector<int>& group, const std::vector<double>& widths, const QStringList& cells,
              const QFont& font, double height, bool header) {
  QPainter* p = page.painter;
  const double pad = page.width * 0.008;
  double x = 0;
  for (int c : group) {
    const QRectF cell(x, page.y, widths[size_t(c)], height);
    if (header) p->fillRect(cell, QColor(230, 230, 230));
    p->setPen(QPen(Qt::gray, 0));
    p->drawRect(cell);
    p->setPen(Qt::black);
    p->setFont(font);
    p->drawText(cell.adjusted(pad, pad / 2, -pad, -pad / 2), cells[c], WrapOption(header));
    x += widths[size_t(c)];
  }
  page.y += height;
}

double RowHeight(Page& page, const std::vector<int>& group, const std::vector<double>& widths,
                 const QStringList& cells, const QFont& font, bool header) {
  const double pad = page.width * 0.008;
  double h = 0;
  for (int c : group)
    h = std::max(h, TextHeight(page.painter, font, cells[c], widths[size_t(c)] - 2 * pad, header));
  return h + pad;
}

// A line of text over the page's width; on the next page when it does not fit.
void PaintLine(Page& page, const QFont& font, const QString& text) {
  const double h = TextHeight(page.painter, font, text, page.width);
  if (page.y + h > page.bottom() && page.y > 0) page.NewPage();
  page.painter->setFont(font);
  page.painter->drawText(QRectF(0, page.y, page.width, h), text, WrapOption());
  page.y += h;
}

void PaintTable(Page& page, const ReportTable& table) {
  QPainter* p = page.painter;
  const double gap = page.height * 0.015;
  const double titleHeight = table.title.isEmpty() ? 0 : TextHeight(p, page.bold, table.title, page.width);
  if (table.rows.isEmpty()) {
    // Nothing listed: the title and what was left out.
    if (!table.title.isEmpty()) PaintLine(page, page.bold, table.title);
    for (const QString& note : table.notes) PaintLine(page, page.body, note);
    page.y += gap;
    return;
  }
  std::vector<double> widths;
  const std::vector<std::vector<int>> groups = ColumnGroups(p, page, table, &widths);
  const size_t groupCount = groups.size();
  const double groupGap = gap / 2;
  std::vector<double> headerHeights(groupCount);
  std::vector<std::vector<double>> rowHeights(groupCount);
  for (size_t g = 0; g < groupCount; ++g) {
    headerHeights[g] = RowHeight(page, groups[g], widths, table.header, page.bold, true);
    for (const QStringList& row : table.rows) rowHeights[g].push_back(RowHeight(page, groups[g], widths, row, page.body, false));
  }
  const int rowCount = int(table.rows.size());
  int first = 0;
  bool titled = table.title.isEmpty();
  // The rows from `first` on that fit the rest of the page in every group.
  auto fitting = [&]() {
    double height = titled ? 0 : titleHeight;
    height += groupGap * double(groupCount - 1);
    for (size_t g = 0; g < groupCount; ++g) height += headerHeights[g];
    int count = 0;
    while (first + count < rowCount) {
      double more = 0;
      for (size_t g = 0; g < groupCount; ++g) more += rowHeights[g][size_t(first + count)];
      if (page.y + height + more > page.bottom()) break;
      height += more;
      ++count;
    }
    return count;
  };
  while (first < rowCount) {
    int count = fitting();
    if (count == 0 && page.y > 0) {
      page.NewPage();
      count = fitting();
    }
    count = std::max(count, 1);  // a row taller than a page is painted all the same
    if (!titled) {
      p->setFont(page.bold);
      p->drawText(QRectF(0, page.y, page.width, titleHeight), table.title, WrapOption());
      page.y += titleHeight;
      titled = true;
    }
    for (size_t g = 0; g < groupCount; ++g) {
      if (g > 0) page.y += groupGap;
      PaintRow(page, groups[g], widths, table.header, page.bold, headerHeights[g], true);
      for (int r = first; r < first + count; ++r)
        PaintRow(page, groups[g], widths, table.rows[r], page.body, rowHeights[g][size_t(r)], false);
    }
    first += count;
    if (first < rowCount) page.NewPage();
  }
  for (const QString& note : table.notes) PaintLine(page, page.body, note);
  page.y += gap;
}

// Side by side, two in a row: room to sign, a line, the label under it.
void PaintSignatures(Page& page, const QStringList& labels) {
  QPainter* p = page.painter;
  const double room = page.height * 0.06;
  const double column = page.width / 2;
  for (qsizetype i = 0; i < labels.size(); i += 2) {
    double label = 0;
    for (qsizetype j = i; j < std::min(i + 2, labels.size()); ++j)
      label = std::max(label, TextHeight(p, page.body, labels[j], column * 0.8));
    if (page.y + room + label > page.bottom()) page.NewPage();
    for (qsizetype j = i; j < std::min(i + 2, labels.size()); ++j) {
      const double x = column * double(j - i);
      const double y = page.y + room;
      p->setPen(QPen(Qt::black, 0));
      p->drawLine(QPointF(x, y), QPointF(x + column * 0.8, y));
      p->setFont(page.body);
      p->drawText(QRectF(x, y, column * 0.8, label), labels[j], WrapOption());
    }
    page.y += room + label;
  }
}

}  // namespace

int PaintPaper(QPagedPaintDevice* device, const Paper& paper) {
  QPainter painter(device);
  Page page;
  page.painter = &painter;
  page.device = device;
  page.width = device->width();
  page.height = device->height();
  page.body = QFont(QStringLiteral("DejaVu Sans"));
  page.body.setPointSizeF(7.5);
  page.bold = page.body;
  page.bold.setBold(true);
  page.heading = page.bold;
  page.heading.setPointSizeF(13);
  page.title = page.bold;
  page.title.setPointSizeF(20);
  page.footer = TextHeight(&painter, page.body, QStringLiteral("0"), page.width) * 2.5;

  // Title page.
  page.y = page.height * paper.titleTop;
  auto line = [&page, &painter](const QFont& font, const QString& text, double after) {
    const double h = TextHeight(&painter, font, text, page.width);
    painter.setFont(font);
    painter.drawText(QRectF(0, page.y, page.width, h), text, WrapOption());
    page.y += h + after;
  };
  const double gap = page.height * 0.02;
  line(page.title, paper.title, 2 * gap);
  for (const PaperFact& f : paper.facts) {
    line(page.bold, f.label, 0);
    line(page.body, f.value, gap);
  }
  page.y += gap;
  if (!paper.contents.isEmpty()) {
    line(page.bold, paper.contentsLabel, 0);
    for (const QString& s : paper.contents) line(page.body, s, 0);
    page.y += gap;
  }
  for (const QString& r : paper.remarks) line(page.body, r, 0);

  for (const ReportSection& s : paper.sections) {
    if (s.newPage) {
      page.NewPage();
    } else {
      // A heading is not left alone at the foot of a page.
      page.y += gap;
      const double first = s.lines.isEmpty() ? 0 : TextHeight(&painter, page.body, s.lines.first(), page.width);
      if (page.y + TextHeight(&painter, page.heading, s.title, page.width) + gap + first > page.bottom())
        page.NewPage();
    }
    line(page.heading, s.title, gap);
    for (const QString& l : s.lines) {
      if (page.y + TextHeight(&painter, page.body, l, page.width) > page.bottom()) page.NewPage();
      line(page.body, l, gap / 2);
    }
    for (const ReportTable& t : s.tables) PaintTable(page, t);
  }
  PaintSignatures(page, paper.signatures);
  page.Footer();
  painter.end();
  return page.number;
}

QByteArray PaperPdf(const Paper& paper, const QString& documentTitle, int* pages) {
  // The PDF writer keeps its fonts in a hash and writes them in its order,
  // which a random seed makes differ from one process to the next; with a
  // fixed seed the window and brenta-cli write the same bytes for the same
  // paper (but for the creation time).
  QHashSeed::setDeterministicGlobalSeed();
  const auto randomAgain = qScopeGuard([] { QHashSeed::resetRandomGlobalSeed(); });
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 12),
                                     QPageLayout::Millimeter));
    writer.setResolution(300);
    writer.setTitle(documentTitle);
    writer.setCreator(QStringLiteral("brenta"));
    const int n = PaintPaper(&writer, paper);
    if (pages != nullptr) *pages = n;
  }
  return buffer.data();
}
