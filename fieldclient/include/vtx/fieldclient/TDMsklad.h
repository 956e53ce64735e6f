#pragma once

#include <QObject>

namespace vtx::fieldclient {

// Stock documents of the terminal; lives for the whole run.
class TDMsklad : public QObject {
    Q_OBJECT
public:
    explicit TDMsklad(QObject* parent = nullptr) : QObject(parent) { setObjectName(QStringLiteral("DMsklad")); }
};

} // namespace vtx::fieldclient
