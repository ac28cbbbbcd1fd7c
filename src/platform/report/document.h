#pragma once
// A laid-out report: pages of texts and lines placed in twips, and the painting
// of those pages on a screen, a printer or a PDF file.
#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace report {

// Every report is drawn in this family, which the font package installs, so a
// page looks the same on every machine and the PDF carries the font.
inline constexpr const char* ReportFontFamily = "DejaVu Sans";

// How far a long step of a job has come: `done` of `total` (0 when the total
// is not known yet). Called often; false stops the step. An empty function is
// never called.
using ProgressFn = std::function<bool(long long done, long long total)>;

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

enum class RenderResult { Done, Failed, Cancelled };

// Paints every page on a paged device (a printer or a PDF writer) whose page
// layout is set already; `progress` hears of each page and may stop the run.
// Failed when the device cannot be painted on.
RenderResult RenderDocument(const Document& doc, QPagedPaintDevice& device, const ProgressFn& progress = {});

// Writes the report to a PDF file, fonts embedded, titled with the document's
// title. The file is written under a temporary name beside the target and
// renamed into place only when it is complete: a failed or cancelled run
// leaves no partial file, and a file of that name stays as it was. `error`
// gets the reason of a failure.
RenderResult WritePdf(const Document& doc, const QString& path, const ProgressFn& progress = {}, QString* error = nullptr);

// Hands the memory that a large report's pages and rows held, once freed, back
// to the system: the allocator would otherwise keep it for the process.
void HandBackFreedMemory();

}  // namespace report
