#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/DatasetModel.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"

#include <QDateTime>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

db::FieldDef field(const char* name, db::FieldType type, int size = 0) {
    db::FieldDef def;
    def.name = QLatin1String(name);
    def.type = type;
    def.size = size;
    return def;
}

// A column whose field has no size opens wide enough for the values it shows: a plan's dates and times, a
// description memo, a calculated text; untitled, so that a caption cannot widen it.
TEST(DatasetGridWidth, FieldsWithoutASizeOpenWideEnoughForTheirValues) {
    test::ScratchDatabase scratch{db::Engine::Sqlite};
    auto db = scratch.connect();
    db::TableDef table;
    table.name = QStringLiteral("Plan");
    table.fields = {field("Kod", db::FieldType::ShortString, 4), field("Datum", db::FieldType::Date),
                    field("Zapsano", db::FieldType::DateTime), field("Cas", db::FieldType::Time),
                    field("Popis", db::FieldType::Memo)};
    db::createTable(*db, table);
    db::Dataset rows(*db, table);
    rows.addCalculatedField(QStringLiteral("Stroj"), QMetaType::QString);
    rows.open();

    core::DatasetGrid grid;
    grid.setOptions(grid.options() & ~core::DatasetGrid::Options(core::DatasetGrid::Titles));
    grid.setDataset(rows, {{QStringLiteral("Kod"), {}},
                           {QStringLiteral("Datum"), {}},
                           {QStringLiteral("Zapsano"), {}},
                           {QStringLiteral("Cas"), {}},
                           {QStringLiteral("Popis"), {}},
                           {QStringLiteral("Stroj"), {}}});
    const QFontMetrics metrics(grid.columnFont(0).toQFont());
    const auto shown = [&](int column, const QVariant& value) {
        return metrics.horizontalAdvance(
            db::fieldDisplayText(rows.fieldDef(rows.fieldIndex(grid.column(column).fieldName)), value));
    };
    const QDate date(2026, 12, 28);
    const QTime time(23, 59, 58);
    const QString line = QStringLiteral("Výměna ložisek na vřetenu");
    const struct {
        int column;
        QVariant widest;
    } cases[] = {{1, date}, {2, QDateTime(date, time)}, {3, time}, {4, line}, {5, line}};
    for (const auto& c : cases)
        EXPECT_GE(grid.defaultColumnWidth(c.column), shown(c.column, c.widest)) << "column " << c.column;
    EXPECT_LT(grid.defaultColumnWidth(0), grid.defaultColumnWidth(4)) << "a short code stays narrow";
}

} // namespace
