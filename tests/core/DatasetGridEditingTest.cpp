#include "vtx/core/DatasetGrid.h"
#include "vtx/db/Dataset.h"
#include "vtx/db/Structure.h"
#include "vtx/testsupport/ScratchDatabase.h"
#include "vtx/testsupport/ScriptedMessageBoxes.h"

#include <QFont>
#include <gtest/gtest.h>

using namespace vtx;

namespace {

using db::FieldDef;
using db::FieldType;

FieldDef field(const char* name, FieldType type, int size = 0, bool required = false) {
    FieldDef def;
    def.name = QLatin1String(name);
    def.type = type;
    def.size = size;
    def.required = required;
    return def;
}

// A staging table of a real SQLite file: an auto number, a required code, a quantity and an error flag.
struct Staging {
    Staging() {
        db = scratch.connect();
        db::TableDef table;
        table.name = QStringLiteral("Radky");
        table.fields = {field("CISLO", FieldType::AutoInc), field("Kod", FieldType::ShortString, 10, true),
                        field("Mnoz", FieldType::Double), field("Error", FieldType::Boolean)};
        db::createTable(*db, table);
        rows = std::make_unique<db::Dataset>(*db, table);
        rows->open();
        for (const auto& [code, error] : {std::pair{"A", false}, {"B", true}, {"C", false}}) {
            rows->append();
            rows->setValue(QStringLiteral("Kod"), QString::fromLatin1(code));
            rows->setValue(QStringLiteral("Mnoz"), 1.5);
            rows->setValue(QStringLiteral("Error"), error);
            rows->post();
        }
        rows->first();
        grid.setDataset(*rows, {{QStringLiteral("CISLO"), QStringLiteral("Číslo")},
                                {QStringLiteral("Kod"), QStringLiteral("Kód")},
                                {QStringLiteral("Mnoz"), QStringLiteral("Množství")},
                                {QStringLiteral("Error"), QStringLiteral("Chyba")}});
    }
    QVariant stored(int recNo, const char* field) const {
        return rows->valueAt(recNo, rows->fieldIndex(QLatin1String(field)));
    }

    test::ScratchDatabase scratch{db::Engine::Sqlite};
    std::unique_ptr<db::Database> db;
    std::unique_ptr<db::Dataset> rows;
    core::DatasetGrid grid;
};

TEST(DatasetGridEditing, CellsAreEditableOnlyWhereTheGridAndColumnAllowIt) {
    Staging s;
    QAbstractItemModel& model = *s.grid.model();
    const auto editable = [&](int column) {
        return bool(model.flags(model.index(0, column)) & Qt::ItemIsEditable);
    };
    EXPECT_FALSE(editable(1)) << "editing is off until asked for";
    EXPECT_EQ(s.grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    s.grid.setEditing(true);
    EXPECT_FALSE(editable(0)) << "an auto number";
    EXPECT_TRUE(editable(1));
    EXPECT_TRUE(model.flags(model.index(0, 3)) & Qt::ItemIsUserCheckable) << "a flag is ticked, not typed";
    EXPECT_NE(s.grid.editTriggers(), QAbstractItemView::NoEditTriggers);

    core::GridColumn code = s.grid.column(1);
    code.readOnly = true;
    s.grid.setColumn(1, code);
    EXPECT_FALSE(editable(1));
    EXPECT_TRUE(editable(2));
    s.grid.setReadOnly(true);
    EXPECT_FALSE(editable(2));
    EXPECT_EQ(s.grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(model.setData(model.index(0, 2), 7.0));
    EXPECT_EQ(s.rows->state(), db::DatasetState::Browse);
}

TEST(DatasetGridEditing, ATypedValueWaitsInTheBufferAndIsPostedWhenTheRowIsLeft) {
    Staging s;
    s.grid.setEditing(true);
    QAbstractItemModel& model = *s.grid.model();
    ASSERT_TRUE(model.setData(model.index(1, 2), 4.25));
    ASSERT_TRUE(model.setData(model.index(1, 3), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(s.rows->state(), db::DatasetState::Edit);
    EXPECT_EQ(s.rows->recNo(), 1) << "the edited row became the current one";
    EXPECT_EQ(model.data(model.index(1, 2), Qt::EditRole).toDouble(), 4.25) << "the grid shows the buffer";
    EXPECT_EQ(model.data(model.index(1, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_DOUBLE_EQ(s.stored(1, "Mnoz").toDouble(), 1.5) << "nothing stored yet";

    s.grid.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(s.rows->state(), db::DatasetState::Browse);
    EXPECT_EQ(s.rows->recNo(), 2);
    std::unique_ptr<db::Database> other = s.scratch.connect();
    db::Dataset reread(*other, s.rows->table());
    reread.open();
    reread.moveTo(1);
    EXPECT_DOUBLE_EQ(reread.value(QStringLiteral("Mnoz")).toDouble(), 4.25);
    EXPECT_FALSE(reread.value(QStringLiteral("Error")).toBool());
}

TEST(DatasetGridEditing, ARowThatCannotBePostedIsShownAndKeepsTheCursor) {
    Staging s;
    test::ScriptedMessageBoxes boxes;
    s.grid.setEditing(true);
    QAbstractItemModel& model = *s.grid.model();
    ASSERT_TRUE(model.setData(model.index(0, 1), QString()));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toString(), QString());

    s.grid.setCurrentIndex(model.index(2, 1));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, core::MessageIcon::Error);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Kod"))) << boxes.shown()[0].text.toStdString();
    EXPECT_EQ(s.rows->recNo(), 0);
    EXPECT_EQ(s.rows->state(), db::DatasetState::Edit);
    EXPECT_EQ(s.grid.currentIndex().row(), 0) << "the grid went back to the row in edit";

    s.rows->cancel();
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("A"));
}

TEST(DatasetGridEditing, TheOwnerDrawsRowsItsOwnWay) {
    Staging s;
    s.grid.setColor(core::colour::clWindow);
    s.grid.setCellParamsHandler([&](int recNo, const core::GridColumn& column, core::CellParams& params) {
        EXPECT_FALSE(column.fieldName.isEmpty());
        if (s.stored(recNo, "Error").toBool()) {
            params.background = 0x0000FF; // red, as Windows numbers it
            params.font.color = 0xFFFFFF;
            params.font.bold = false;
        }
    });
    QAbstractItemModel& model = *s.grid.model();
    const QColor window = core::colourOf(core::colour::clWindow);
    const QColor windowText = core::colourOf(core::colour::clWindowText);
    const struct {
        int row;
        QColor background;
        QColor text;
    } cases[] = {
        {0, window, windowText}, {1, QColor(255, 0, 0), QColor(255, 255, 255)}, {2, window, windowText}};
    for (const auto& c : cases)
        for (int column = 0; column < 4; ++column) {
            const QModelIndex cell = model.index(c.row, column);
            EXPECT_EQ(model.data(cell, Qt::BackgroundRole).value<QBrush>().color(), c.background) << c.row;
            EXPECT_EQ(model.data(cell, Qt::ForegroundRole).value<QBrush>().color(), c.text) << c.row;
        }
    EXPECT_EQ(s.grid.cellParams(1, 2).background, 0x0000FF);
    EXPECT_EQ(s.grid.cellParams(0, 2).background, core::colour::clWindow);
}

} // namespace
