#pragma once
// A laid-out report: pages of texts and lines placed in twips, and the painting
// of those pages on a screen, a printer or a PDF file.
#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace report {

// Every report is drawn in this family, which the font package installs, so a
// page looks the same on every machine and the PDF carries the font.
inline constexpr const char* ReportFontFamily = "DejaVu Sans";

struct PageItem {
  enum class Kind { Text, Line };
  Kind kind = Kind::Text;
  QRectF rect;  // twips from the page's top-left corner
  QString text;
  int size = 10;  // points
  bool bold = false;
  Qt::Alignment align = Qt::AlignLeft;
  bool wrap = false;
};

struct Document {
  QString title;
  QPageLayout layout;  // page size and orientation; margins are part of the items' places
  std::vector<std::vector<PageItem>> pages;
  int pageCount() const { return static_cast<int>(pages.size()); }
  // The page's size in twips.
  QSizeF pageSize() const;
};

// The font of an item at one twip to the pixel; layout measures with it and
// painting draws with it under a scale, so both agree.
QFont ItemFont(int size, bool bold);

// Paints one page with the painter's unit being one twip (the caller scales).
void PaintPage(QPainter& painter, const Document& doc, int page);

// Paints every page on a paged device (a printer or a PDF writer) whose page
// layout is set already. False when the device cannot be painted on.
bool RenderDocument(const Document& doc, QPagedPaintDevice& device);

// Writes the report to a PDF file, fonts embedded. False when the file cannot
// be written.
bool WritePdf(const Document& doc, const QString& path);

}  // namespace report
