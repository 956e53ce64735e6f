#pragma once

#include "DatasetStorage.h"
#include "vtx/platform/Error.h"

#include <functional>

namespace vtx::db {

[[noreturn]] inline void refuseWithoutDatabase(const QString& dataset) {
    throw Error(ErrorCode::ConnectionFailed,
                QStringLiteral("%1: its database is not connected").arg(dataset));
}

// The rows of a table dataset while no database is connected: every access says so.
class DetachedStorage final : public DatasetStorage {
public:
    // `label` names the dataset when it is asked.
    explicit DetachedStorage(std::function<QString()> label) : label_(std::move(label)) {}

    QList<qint64> selectIds(const RowSelection&) override { refuseWithoutDatabase(label_()); }
    QHash<qint64, QVariantList> fetch(const QList<qint64>&, const QList<int>&) override {
        refuseWithoutDatabase(label_());
    }
    qint64 insert(const QVariantList&, const QList<bool>&) override { refuseWithoutDatabase(label_()); }
    void update(qint64, const QVariantList&, const QList<bool>&) override { refuseWithoutDatabase(label_()); }
    void remove(qint64) override { refuseWithoutDatabase(label_()); }
    void discard() override {}

private:
    std::function<QString()> label_;
};

} // namespace vtx::db
