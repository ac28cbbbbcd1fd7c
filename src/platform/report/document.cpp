// Painting laid-out report pages.
#include "platform/report/document.h"

#include <malloc.h>

#include <QFont>
#include <QIODevice>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <memory>

#include "platform/files/files.h"

namespace report {

// Takes the full sheet, margins included, at 20 twips to the point: an A4 page of 595 by 842
// points gives 11900 by 16840.
QSizeF Document::pageSize() const {
  const QSizeF points = layout.fullRect(QPageLayout::Point).size();
  return points * 20.0;
}

QFont ItemFont(int size, bool bold) {
  QFont font(QString::fromLatin1(ReportFontFamily));
  // A 10-point font becomes 200 pixels, one pixel per twip. The floor of 1 keeps the pixel size
  // positive, which Qt requires.
  font.setPixelSize(std::max(1, size) * 20);
  font.setBold(bold);
  // Hinting would round glyph widths to the pixel grid, so text measured at one scale would no
  // longer fit when drawn at another.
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
      // A line is a filled rectangle, so its thickness is the rectangle's height and no pen width
      // comes into play.
      painter.fillRect(item.rect, Qt::black);
      continue;
    }
    painter.setFont(ItemFont(item.size, item.bold));
    const int flags = static_cast<int>(item.align) | Qt::AlignTop | (item.wrap ? Qt::TextWordWrap : 0);
    painter.drawText(item.rect, flags, item.text);
  }
  painter.restore();
}

RenderResult RenderDocument(const Document& doc, QPagedPaintDevice& device, const ProgressFn& progress) {
  QPainter painter;
  if (!painter.begin(&device)) return RenderResult::Failed;
  const int pages = doc.pageCount();
  for (int i = 0; i < pages; ++i) {
    if (progress && !progress(i, pages)) {
      painter.end();
      return RenderResult::Cancelled;
    }
    // Beginning the painter already opens the first page, so only later pages ask for a new one.
    if (i > 0 && !device.newPage()) return RenderResult::Failed;
    painter.save();
    // An inch is 1440 twips: at 1200 dpi the factor is 0.833, and a 200-twip font covers about 167
    // dots. The save and restore around it keep the scale from compounding from page to page.
    painter.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
    PaintPage(painter, doc, i);
    painter.restore();
  }
  // Every page painted: the whole done.
  if (progress && pages > 0 && !progress(pages, pages)) {
    painter.end();
    return RenderResult::Cancelled;
  }
  return painter.end() ? RenderResult::Done : RenderResult::Failed;
}

namespace {

// The PDF writer's output: the temporary file of a files::ReplacingFile, in
// blocks, since the writer hands over many small pieces.
class ReplacingDevice : public QIODevice {
 public:
  explicit ReplacingDevice(files::ReplacingFile& file) : file_(file) {}
  bool Flush() {
    // A failure is final: no later block is written after a lost one.
    if (failed_) return false;
    if (!buffer_.isEmpty() && !file_.Write(buffer_, &error_)) failed_ = true;
    buffer_.clear();
    return !failed_;
  }
  bool failed() const { return failed_; }
  const QString& error() const { return error_; }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  // Reports the bytes as written once they are buffered, so a disk error may surface only at a
  // later block or at the last Flush.
  qint64 writeData(const char* data, qint64 size) override {
    if (failed_) return -1;
    buffer_.append(data, size);
    if (buffer_.size() >= BlockSize && !Flush()) return -1;
    return size;
  }

 private:
  static constexpr qsizetype BlockSize = 1 << 20;
  files::ReplacingFile& file_;
  QByteArray buffer_;
  QString error_;
  bool failed_ = false;
};

}  // namespace

RenderResult WritePdf(const Document& doc, const QString& path, const ProgressFn& progress, QString* error) {
  files::ReplacingFile file(path);
  if (!file.Open(error)) return RenderResult::Failed;
  ReplacingDevice device(file);
  device.open(QIODevice::WriteOnly);
  RenderResult result;
  {
    // The inner scope destroys the writer before the final Flush, while the device it writes to
    // still exists.
    QPdfWriter writer(&device);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("DA Vedir"));
    writer.setTitle(doc.title);
    QPageLayout layout = doc.layout;
    // Item positions already include the margins; page margins here would shift them a second
    // time.
    layout.setMargins(QMarginsF());
    writer.setPageLayout(layout);
    result = RenderDocument(doc, writer, progress);
  }
  if (result != RenderResult::Done) return result;  // the temporary file goes with `file`
  // Writes the last block, usually under 1 MiB, which must reach the file before Commit.
  if (!device.Flush()) {
    if (error) *error = device.error();
    return RenderResult::Failed;
  }
  return file.Commit(error) ? RenderResult::Done : RenderResult::Failed;
}

void HandBackFreedMemory() { malloc_trim(0); }

}  // namespace report
