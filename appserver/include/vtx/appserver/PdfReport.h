#pragma once

#include <QFont>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

namespace vtx::appserver {

// A report drawn into a PDF file: A4 portrait, DejaVu Sans (Czech letters, embedded), on every page a
// header with the plant, the report's title and the page number; below it blocks flow down the pages. A
// table that reaches the end of a page goes on with its header repeated. Needs a QGuiApplication.
class PdfReport {
public:
    struct Column {
        QString title;
        int share; // of the page's width, relative to the other columns
    };

    // Raises when the file cannot be written.
    PdfReport(const QString& path, QString plant, QString title);
    ~PdfReport();
    PdfReport(const PdfReport&) = delete;
    PdfReport& operator=(const PdfReport&) = delete;

    // Label and value lines.
    void fields(const QList<std::pair<QString, QString>>& rows);
    void heading(const QString& text);
    // Text with its own line breaks, wrapped at the page's width.
    void paragraph(const QString& text);
    void table(const QList<Column>& columns, const QList<QStringList>& rows);
    // The next block starts on a new page (the report's title stays).
    void newPage();
    // Closes the file.
    void finish();

private:
    qreal textHeight(const QString& text, qreal width, const QFont& font);
    void drawText(const QRectF& box, const QString& text, const QFont& font);
    void ensureRoom(qreal height, const std::function<void()>& onNewPage = {});
    void startPage();
    void tableHeader(const QList<qreal>& widths, const QList<Column>& columns);
    qreal mm(qreal millimetres) const;

    QString plant_;
    QString title_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    QFont body_, bold_, titleFont_;
    int page_ = 0;
    qreal y_ = 0;
    QRectF area_; // the page inside its margins
};

} // namespace vtx::appserver
