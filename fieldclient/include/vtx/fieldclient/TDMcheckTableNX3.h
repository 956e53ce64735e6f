#pragma once

#include <QObject>

namespace vtx::fieldclient {

// Checks the local table structures against the catalogue and upgrades them; lives for the whole run.
class TDMcheckTableNX3 : public QObject {
    Q_OBJECT
public:
    explicit TDMcheckTableNX3(QObject* parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("DMcheckTableNX3")); }
};

} // namespace vtx::fieldclient
