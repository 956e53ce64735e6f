#pragma once

#include <QObject>

namespace vtx::fieldclient {

// Central lookups of the stock screens; lives for the whole run.
class TDMLookUp : public QObject {
    Q_OBJECT
public:
    explicit TDMLookUp(QObject* parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("DMLookUp")); }
};

} // namespace vtx::fieldclient
