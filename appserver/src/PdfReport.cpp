/*
 * Lays out a paged A4 report with a QPainter on a QPdfWriter, keeping one vertical cursor, y_, in
 * device units at 300 to the inch. Fields, headings, paragraph lines and table rows are measured
 * first, then given room by ensureRoom, drawn at y_ and followed by a move of y_ below them. A
 * block that does not fit starts a new page, where startPage repeats the plant, page number and
 * title. The constructor draws the first page's header, so content can follow at once; finish or
 * the destructor ends the painter, which completes the PDF.
 */
#include "vtx/appserver/PdfReport.h"

#include "vtx/platform/Error.h"

#include <QPageLayout>
#include <QPageSize>
#include <numeric>

namespace vtx::appserver {

namespace {

// Dots per inch of the writer; mm() converts with the same number, so both must change together.
constexpr int kResolution = 300;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

QFont dejaVu(qreal points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

PdfReport::PdfReport(const QString& path, QString plant, QString title)
    : plant_(std::move(plant)), title_(std::move(title)), writer_(std::make_unique<QPdfWriter>(path)),
      body_(dejaVu(9)), bold_(dejaVu(9, true)), titleFont_(dejaVu(13, true)) {
    // The resolution is set before the size is read below, because width() and height() depend on
    // it. A4 less its margins is 180 by 273 mm, about 2126 by 3224 units.
    writer_->setResolution(kResolution);
    writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
    writer_->setTitle(title_);
    writer_->setCreator(QStringLiteral("VtxAppServ"));
    // begin() opens the file, so a bad path or a locked file shows here. The destructor does not
    // run after this throw, as the object was never completed.
    if (!painter_.begin(writer_.get()))
        throw Error(ErrorCode::Io, QStringLiteral("The report \"%1\" cannot be written").arg(path));
    // The painter's origin is the corner inside the margins, so the area starts at 0,0.
    area_ = QRectF(0, 0, writer_->width(), writer_->height());
    startPage();
}

// The body runs before the members are destroyed, so the painter ends while its writer still
// exists, whatever their order in the class.
PdfReport::~PdfReport() {
    if (painter_.isActive())
        painter_.end();
}

// 25.4 mm give 300 units, 3 mm about 35.
qreal PdfReport::mm(qreal millimetres) const {
    return millimetres * kResolution / 25.4;
}

void PdfReport::startPage() {
    ++page_;
    // Plant and page number share one bold line; the plant keeps to the left 70 percent so that
    // the number has room at the right edge.
    const qreal lineHeight = textHeight(QStringLiteral("X"), area_.width(), bold_);
    drawText(QRectF(0, 0, area_.width() * 0.7, lineHeight), plant_, bold_);
    painter_.setFont(body_);
    painter_.drawText(QRectF(0, 0, area_.width(), lineHeight), Qt::AlignRight | Qt::AlignTop,
                      QStringLiteral("Strana %1").arg(page_));
    const qreal titleHeight = textHeight(title_, area_.width(), titleFont_);
    drawText(QRectF(0, lineHeight + mm(1), area_.width(), titleHeight), title_, titleFont_);
    // Set from the top of the page rather than added to, which is what resets the cursor after a
    // page break.
    y_ = lineHeight + mm(1) + titleHeight + mm(1.5);
    painter_.drawLine(QPointF(0, y_), QPointF(area_.width(), y_));
    y_ += mm(3);
}

void PdfReport::newPage() {
    writer_->newPage();
    startPage();
}

// Breaks the page at most once. It can move y_, so callers build their boxes from y_ after this
// call; onNewPage may draw and move y_ further, as the repeated table header does.
void PdfReport::ensureRoom(qreal height, const std::function<void()>& onNewPage) {
    if (y_ + height <= area_.height())
        return;
    newPage();
    if (onNewPage)
        onNewPage();
}

// The font is set on the painter because boundingRect measures with the current one, and it stays
// set afterwards. The box is practically endless in height, so wrapped text is measured in full.
// Empty text is measured as a blank and so keeps the height of a line.
qreal PdfReport::textHeight(const QString& text, qreal width, const QFont& font) {
    painter_.setFont(font);
    const QString shown = text.isEmpty() ? QStringLiteral(" ") : text;
    return painter_.boundingRect(QRectF(0, 0, width, 1e6), kTextFlags, shown).height();
}

void PdfReport::drawText(const QRectF& box, const QString& text, const QFont& font) {
    painter_.setFont(font);
    painter_.drawText(box, kTextFlags, text);
}

void PdfReport::fields(const QList<std::pair<QString, QString>>& rows) {
    const qreal labelWidth = area_.width() * 0.25;
    const qreal valueWidth = area_.width() - labelWidth;
    for (const auto& [label, value] : rows) {
        // The taller of label and value sets the height of the row, so neither runs into the next
        // one when it wraps.
        const qreal height =
            std::max(textHeight(label, labelWidth, bold_), textHeight(value, valueWidth, body_));
        ensureRoom(height);
        drawText(QRectF(0, y_, labelWidth, height), label, bold_);
        drawText(QRectF(labelWidth, y_, valueWidth, height), value, body_);
        y_ += height + mm(0.8);
    }
    y_ += mm(2);
}

void PdfReport::heading(const QString& text) {
    const qreal height = textHeight(text, area_.width(), bold_);
    // A heading alone at the foot of a page goes with what follows it.
    ensureRoom(height * 3);
    drawText(QRectF(0, y_, area_.width(), height), text, bold_);
    y_ += height + mm(1);
}

void PdfReport::paragraph(const QString& text) {
    // Line by line, so that a long text goes on over the pages.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Splitting at LF leaves the CR of a two-character line end on one of the pieces,
        // whichever order the two came in.
        const QString shown = QString(line).remove(QLatin1Char('\r'));
        const qreal height = textHeight(shown, area_.width(), body_);
        ensureRoom(height);
        drawText(QRectF(0, y_, area_.width(), height), shown, body_);
        y_ += height;
    }
    y_ += mm(3);
}

// Draws at y_ without asking for room: table() has made sure of it before the first header, and
// later headers come right after a page break.
void PdfReport::tableHeader(const QList<qreal>& widths, const QList<Column>& columns) {
    qreal height = 0;
    for (qsizetype i = 0; i < columns.size(); ++i)
        height = std::max(height, textHeight(columns[i].title, widths[i] - mm(1), bold_));
    qreal x = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        drawText(QRectF(x, y_, widths[i] - mm(1), height), columns[i].title, bold_);
        x += widths[i];
    }
    y_ += height + mm(0.8);
    painter_.drawLine(QPointF(0, y_), QPointF(area_.width(), y_));
    y_ += mm(1);
}

void PdfReport::table(const QList<Column>& columns, const QList<QStringList>& rows) {
    // Shares are relative weights. With 2, 3, 2 and 6 the sum is 13, and the first column gets
    // 2/13 of 180 mm, about 27.7 mm. An empty column list gives the sum 0 but never reaches the
    // division.
    const int shares = std::accumulate(columns.begin(), columns.end(), 0,
                                       [](int sum, const Column& c) { return sum + c.share; });
    QList<qreal> widths;
    for (const Column& column : columns)
        widths << area_.width() * column.share / shares;
    // Room for about four lines, so that the header is not left at the foot of a page without a
    // row.
    ensureRoom(textHeight(QStringLiteral("X"), area_.width(), bold_) * 4);
    tableHeader(widths, columns);
    for (const QStringList& row : rows) {
        qreal height = 0;
        // row.value(i) yields an empty string past the end, so a row shorter than the columns
        // leaves its last cells blank. The 1 mm taken off the width is the gap between columns.
        for (qsizetype i = 0; i < columns.size(); ++i)
            height = std::max(height, textHeight(row.value(i), widths[i] - mm(1), body_));
        // The row moves whole to the next page, below a repeated header; its measured height stays
        // valid because the widths do not change.
        ensureRoom(height, [&] { tableHeader(widths, columns); });
        qreal x = 0;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            drawText(QRectF(x, y_, widths[i] - mm(1), height), row.value(i), body_);
            x += widths[i];
        }
        y_ += height + mm(0.8);
    }
    y_ += mm(3);
}

// After this the file can be read, but nothing more may be drawn. The check lets the destructor
// follow without ending the painter twice.
void PdfReport::finish() {
    if (painter_.isActive())
        painter_.end();
}

} // namespace vtx::appserver
