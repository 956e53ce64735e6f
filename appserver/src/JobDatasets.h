#pragma once

#include "vtx/db/Dataset.h"

#include <QList>
#include <QString>
#include <initializer_list>

namespace vtx::appserver {

// Fields of the current row as the mail jobs read them: text (empty for null) and flags (null is false).
inline QString text(const db::Dataset& row, const char* field) {
    return row.value(QLatin1String(field)).toString();
}
inline bool flag(const db::Dataset& row, const char* field) {
    return row.value(QLatin1String(field)).toBool();
}

// Opens the dataset, or reads its rows again when open, so that a job sees the rows as they are now.
inline void readAfresh(db::Dataset& dataset) {
    if (dataset.isActive())
        dataset.refresh();
    else
        dataset.open();
}

// Closes datasets when a job's scope ends, also on an error, as each job leaves the shared datasets closed.
class ClosedAtEnd {
public:
    explicit ClosedAtEnd(std::initializer_list<db::Dataset*> datasets) : datasets_(datasets) {}
    ~ClosedAtEnd() {
        for (db::Dataset* dataset : datasets_)
            dataset->close();
    }
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;

private:
    QList<db::Dataset*> datasets_;
};

} // namespace vtx::appserver
