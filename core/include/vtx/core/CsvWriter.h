#pragma once

#include "vtx/core/CsvValues.h"
#include "vtx/core/TextTableFile.h"

#include <QVariantList>

namespace vtx::core {

// A value as the site's semicolon files hold it on one line: a line break becomes a blank, and a value
// holding ";" or a double quote is quoted, which the readers of these files take.
QString csvField(const QString& text);

// A semicolon file for the site's peers: cp1250, CR LF, values in the forms of CsvValues, written through a
// temporary file that takes the target's name only on commit(), so that a peer never reads half a file and
// a failed write keeps the previous one.
class CsvWriter {
public:
    explicit CsvWriter(const QString& path, CsvDateForm dates = CsvDateForm::Short);

    void writeRecord(const QVariantList& values);
    // Values already in their written form, e.g. a title line.
    void writeTexts(const QStringList& texts);
    void commit() { file_.commit(); }

private:
    TextTableFile file_;
    CsvDateForm dates_;
};

} // namespace vtx::core
