#pragma once

#include <QIntValidator>

namespace vtx::core {

// Whole numbers between bottom and top. Unlike QIntValidator, a number out of the range is refused as it is
// typed instead of being kept as unfinished input, so a field never holds a number its target cannot store.
class IntegerValidator final : public QIntValidator {
public:
    IntegerValidator(qint64 bottom, qint64 top, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
};

} // namespace vtx::core
