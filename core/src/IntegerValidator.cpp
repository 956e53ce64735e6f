/*
 * Validates typed integers against a range, with 64-bit bounds cut to what int holds.
 */
#include "vtx/core/IntegerValidator.h"

#include <algorithm>
#include <climits>

namespace vtx::core {

IntegerValidator::IntegerValidator(qint64 bottom, qint64 top, QObject* parent)
    : QIntValidator(int(std::max<qint64>(bottom, INT_MIN)), int(std::min<qint64>(top, INT_MAX)), parent) {
}

QValidator::State IntegerValidator::validate(QString& input, int& pos) const {
    const State state = QIntValidator::validate(input, pos);
    if (state != Intermediate)
        return state;
    bool number = false;
    const qint64 value = locale().toLongLong(input, &number);
    // With a top of 100, 999 is refused even if the base class would wait for more typing;
    // unparsable text such as a lone minus stays Intermediate.
    return number && (value > top() || value < bottom()) ? Invalid : state;
}

} // namespace vtx::core
