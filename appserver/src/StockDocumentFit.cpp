/*
 * Checks each value against the central catalogue's definition of its field and gathers the
 * misfits into one text.
 */
#include "StockDocumentFit.h"

#include "vtx/db/Catalogue.h"
#include "vtx/db/FieldFit.h"

namespace vtx::appserver {

QString stockDocumentMisfits(const char* table, const QVariantMap& values) {
    const db::TableDef& def = db::Catalogue::central().require(QLatin1String(table));
    QString texts;
    // Keys without a field in the table are skipped; the map iterates in key order.
    for (auto value = values.constBegin(); value != values.constEnd(); ++value)
        if (const db::FieldDef* field = def.field(value.key()); field && !db::fitsField(*field, *value))
            texts +=
                QStringLiteral("Hodnota \"%1\" se nevejde do pole %2.").arg(value->toString(), field->name);
    return texts;
}

} // namespace vtx::appserver
