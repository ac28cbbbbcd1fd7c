// Painting laid-out report pages.
#include "platform/report/document.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

namespace report {

QSizeF Document::pageSize() const {
  const QSizeF points = layout.fullRect(QPageLayout::Point).size();
  return points * 20.0;
}

QFont ItemFont(int size, bool bold) {
  QFont font(QString::fromLatin1(ReportFontFamily));
  font.setPixelSize(std::max(1, size) * 20);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

void PaintPage(QPainter& painter, const Document& doc, int page) {
  if (page < 0 || page >= doc.pageCount()) return;
  painter.save();
  painter.setPen(QPen(Qt::black));
  for (const PageItem& item : doc.pages[static_cast<size_t>(page)]) {
    if (item.kind == PageItem::Kind::Line) {
      painter.fillRect(item.rect, Qt::black);
      continue;
    }
    painter.setFont(ItemFont(item.size, item.bold));
    const int flags = static_cast<int>(item.align) | Qt::AlignTop | (item.wrap ? Qt::TextWordWrap : 0);
    painter.drawText(item.rect, flags, item.text);
  }
  painter.restore();
}

bool RenderDocument(const Document& doc, QPagedPaintDevice& device) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const double scale = device.logicalDpiX() / 1440.0;
  for (int i = 0; i < doc.pageCount(); ++i) {
    if (i > 0 && !device.newPage()) return false;
    painter.save();
    painter.scale(scale, device.logicalDpiY() / 1440.0);
    PaintPage(painter, doc, i);
    painter.restore();
  }
  (void)scale;
  return painter.end();
}

bool WritePdf(const Document& doc, const QString& path) {
  QPdfWriter writer(path);
  writer.setResolution(1200);
  writer.setCreator(QStringLiteral("DA Vedir"));
  writer.setTitle(doc.title);
  QPageLayout layout = doc.layout;
  layout.setMargins(QMarginsF());
  writer.setPageLayout(layout);
  return RenderDocument(doc, writer);
}

}  // namespace report
