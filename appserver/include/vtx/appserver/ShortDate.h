#pragma once

#include "vtx/core/DateWords.h"

#include <QDateTime>
#include <QString>

namespace vtx::appserver {

// Dates and times as the server writes them into filters, mails and reports: the Czech short form, which the
// filter layer also reads back.
inline QString shortDate(QDate date) {
    return core::filterDate(date);
}
// Without the time when it is midnight.
inline QString shortDateTime(const QDateTime& moment) {
    if (!moment.isValid())
        return {};
    return moment.time() == QTime(0, 0) ? shortDate(moment.date())
                                        : moment.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
}

} // namespace vtx::appserver
