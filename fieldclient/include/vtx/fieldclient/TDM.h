#pragma once

#include <QObject>

namespace vtx::fieldclient {

// Maintenance data, users, parameters and inventories of the terminal; lives for the whole run.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("DM")); }
};

} // namespace vtx::fieldclient
