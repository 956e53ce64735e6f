/*
 * Turns filter text into a tree of FilterNode by recursive descent, one method per level of
 * precedence. The methods share one read position, pos_, which moves forward as text is accepted;
 * the comparison count and nesting depth are kept beside it to enforce the limits. The first error
 * raises through raiseFilterError() and ends the parse, so a returned tree is complete. Values
 * stay as written, because their type depends on a field that is not known here.
 */
#include "FilterTree.h"
#include "vtx/platform/Error.h"

#include <QRegularExpression>

namespace vtx::db {

namespace {

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

const QStringList kKeywords = {QStringLiteral("and"),  QStringLiteral("or"),    QStringLiteral("not"),
                               QStringLiteral("true"), QStringLiteral("false"), QStringLiteral("null")};

// Recursive descent with NOT binding tighter than AND, and AND tighter than OR.
class Parser {
public:
    // The text is held by reference and must outlive the parser.
    explicit Parser(const QString& text) : text_(text) {}

    FilterNode parse() {
        FilterNode root = parseOr();
        // A complete expression may still be followed by something, as in "a = 1 b", which must
        // not be silently ignored.
        skipSpace();
        if (!atEnd())
            fail(QStringLiteral("\"AND\", \"OR\" or the end was expected"));
        return root;
    }

private:
    // Starting at the loosest operator makes "a = 1 or b = 2 and c = 3" an Or of a's comparison
    // and an And of the other two.
    FilterNode parseOr() {
        return parseChain(FilterNode::Kind::Or, QLatin1String("or"), [this] { return parseAnd(); });
    }

    FilterNode parseAnd() {
        return parseChain(FilterNode::Kind::And, QLatin1String("and"), [this] { return parseNot(); });
    }

    // Operands joined by one keyword become one node, however many there are.
    template <typename ParseOperand>
    FilterNode parseChain(FilterNode::Kind kind, QLatin1String keyword, ParseOperand parseOperand) {
        // A lone operand is returned without a wrapper, which is why And and Or nodes have at
        // least two operands. A chain in parentheses keeps its own node, even when it uses the
        // same keyword.
        FilterNode first = parseOperand();
        if (!acceptKeyword(keyword))
            return first;
        FilterNode chain;
        chain.kind = kind;
        chain.operands.push_back(std::move(first));
        do
            chain.operands.push_back(parseOperand());
        while (acceptKeyword(keyword));
        return chain;
    }

    FilterNode parseNot() {
        skipSpace();
        const int start = pos_;
        if (!acceptKeyword(QLatin1String("not")))
            return parsePrimary();
        // Counted before the recursion below, so a long run of "not" meets the limit instead of
        // growing the call stack. The level is given back on return, so neighbouring terms do not
        // add up.
        const DepthLevel level(*this, start);
        FilterNode node;
        node.kind = FilterNode::Kind::Not;
        // Recursing into parseNot() rather than parseOr() binds NOT to the next term only: "not a
        // = 1 and b = 2" is an And whose first operand is the Not.
        node.operands.push_back(parseNot());
        return node;
    }

    FilterNode parsePrimary() {
        skipSpace();
        const int start = pos_;
        if (!accept(QLatin1Char('(')))
            return parseComparison();
        const DepthLevel level(*this, start);
        FilterNode inner = parseOr();
        skipSpace();
        if (!accept(QLatin1Char(')')))
            fail(QStringLiteral("\"AND\", \"OR\" or \")\" was expected"));
        return inner;
    }

    // One level of parentheses or "not" while it is being read.
    class DepthLevel {
    public:
        DepthLevel(Parser& parser, int position) : parser_(parser) {
            // Level 20 is accepted and level 21 raises. A throwing constructor skips the
            // destructor and leaves depth_ one too high, which does not matter because the error
            // ends the parse.
            if (++parser_.depth_ > kMaxFilterDepth)
                raiseFilterError(
                    parser_.text_, position + 1,
                    QStringLiteral("more than %1 levels of parentheses and \"not\"").arg(kMaxFilterDepth));
        }
        ~DepthLevel() { --parser_.depth_; }
        DepthLevel(const DepthLevel&) = delete;
        DepthLevel& operator=(const DepthLevel&) = delete;

    private:
        Parser& parser_;
    };

    FilterNode parseComparison() {
        // Tested before counting, so 500 comparisons pass and the next one raises, at the position
        // where it begins.
        if (comparisons_ == kMaxFilterComparisons)
            raiseFilterError(text_, pos_ + 1,
                             QStringLiteral("more than %1 comparisons").arg(kMaxFilterComparisons));
        FilterNode node;
        // Reading order gives the numbers 0, 1, 2 and so on, by which the bound comparisons are
        // later indexed.
        node.ordinal = comparisons_++;
        node.fieldPosition = pos_ + 1;
        node.field = parseFieldName();
        node.op = parseOperator();
        node.value = parseValue();
        // The value has to be read first, since only then is it known to be null. Ordering against
        // null has no meaning in either output.
        if (node.value.isNull && node.op != CompareOp::Equal && node.op != CompareOp::NotEqual)
            raiseFilterError(text_, node.value.position,
                             QStringLiteral("null can only be compared with = or <>"));
        return node;
    }

    QString parseFieldName() {
        skipSpace();
        // Brackets admit names a bare word cannot express, such as ones with spaces or a keyword
        // like [and]. The name ends at the first "]", and there is no way to escape one.
        if (accept(QLatin1Char('['))) {
            const int close = text_.indexOf(QLatin1Char(']'), pos_);
            if (close < 0) {
                // Moving to the end makes fail() report the missing bracket there, without a
                // "found" part.
                pos_ = text_.size();
                fail(QStringLiteral("a closing \"]\" was expected"));
            }
            const QString name = text_.mid(pos_, close - pos_).trimmed();
            if (name.isEmpty())
                fail(QStringLiteral("a field name was expected"));
            pos_ = close + 1;
            return name;
        }
        const QString word = peekWord();
        if (word.isEmpty() || kKeywords.contains(word, Qt::CaseInsensitive))
            fail(QStringLiteral("a field name was expected"));
        pos_ += word.size();
        return word;
    }

    CompareOp parseOperator() {
        skipSpace();
        // Longer symbols must precede their own beginnings: with "<" first, "a <= 5" would be read
        // as "<" and leave "= 5" as the value.
        static const std::pair<QLatin1String, CompareOp> operators[] = {
            {QLatin1String("<>"), CompareOp::NotEqual},
            {QLatin1String("<="), CompareOp::LessOrEqual},
            {QLatin1String(">="), CompareOp::GreaterOrEqual},
            {QLatin1String("="), CompareOp::Equal},
            {QLatin1String("<"), CompareOp::Less},
            {QLatin1String(">"), CompareOp::Greater},
        };
        for (const auto& [symbol, op] : operators) {
            if (QStringView(text_).mid(pos_).startsWith(symbol)) {
                pos_ += symbol.size();
                return op;
            }
        }
        fail(QStringLiteral("a comparison operator was expected"));
    }

    FilterLiteral parseValue() {
        skipSpace();
        FilterLiteral value;
        value.position = pos_ + 1;
        if (atEnd())
            fail(QStringLiteral("a value was expected"));
        const QChar c = text_.at(pos_);
        if (c == QLatin1Char('\''))
            value.text = quotedText();
        else if (c.isDigit() ||
                 (c == QLatin1Char('-') && pos_ + 1 < text_.size() && text_.at(pos_ + 1).isDigit()))
            value.text = numberOrDate();
        else if (c == QLatin1Char('('))
            value.text = relativeDate();
        else {
            const QString word = peekWord();
            const bool isBoolean = word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                   word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
            // Only the bare word sets isNull; the quoted 'null' is ordinary text.
            value.isNull = word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
            // Other bare words are refused, so text must be quoted: name = 'abc', not name = abc.
            if (!isBoolean && !value.isNull)
                fail(QStringLiteral("a value was expected"));
            value.text = word;
            pos_ += word.size();
        }
        return value;
    }

    QString quotedText() {
        QString out(0, Qt::Uninitialized); // '' is empty text, which a null QString would turn into NULL
        // Starts just past the opening quote. A quote followed by another is one quote of the
        // text, so 'it''s' gives it's; a single one closes the value.
        for (++pos_; pos_ < text_.size(); ++pos_) {
            if (text_.at(pos_) != QLatin1Char('\'')) {
                out += text_.at(pos_);
            } else if (pos_ + 1 < text_.size() && text_.at(pos_ + 1) == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                ++pos_;
            } else {
                ++pos_;
                return out;
            }
        }
        fail(QStringLiteral("a closing \"'\" was expected"));
    }

    // 12, -3.5, or a date written bare as d.m.yyyy
    QString numberOrDate() {
        static const QRegularExpression form(
            QStringLiteral("^(-?\\d+(\\.\\d+)?|\\d{1,2}\\.\\d{1,2}\\.\\d{4})$"));
        // Takes the first character, a digit or a minus, then all digits and dots, and lets the
        // pattern judge the whole. Thus "3.5" is a number and "3.5.2024" a date, while "12." is
        // refused. The pattern checks the shape only: 31.2.2024 gets through here.
        int end = pos_ + 1;
        while (end < text_.size() && (text_.at(end).isDigit() || text_.at(end) == QLatin1Char('.')))
            ++end;
        const QString written = text_.mid(pos_, end - pos_);
        if (!form.match(written).hasMatch())
            raiseFilterError(text_, pos_ + 1,
                             QStringLiteral("\"%1\" is neither a number nor a date d.m.yyyy").arg(written));
        pos_ = end;
        return written;
    }

    QString relativeDate() {
        const int close = text_.indexOf(QLatin1Char(')'), pos_);
        // Without a closing parenthesis the text stays null, which relativeDays() rejects, so both
        // mistakes are reported at the opening one.
        const QString written = close < 0 ? QString() : text_.mid(pos_, close + 1 - pos_);
        if (!relativeDays(written))
            fail(QStringLiteral("a relative date such as (Today-7) was expected"));
        pos_ = close + 1;
        return written;
    }

    bool acceptKeyword(QLatin1String keyword) {
        skipSpace();
        // Whole words are compared, so "order" is not taken for "or". On a mismatch only white
        // space has been consumed.
        if (peekWord().compare(keyword, Qt::CaseInsensitive) != 0)
            return false;
        pos_ += keyword.size();
        return true;
    }

    bool accept(QChar c) {
        if (atEnd() || text_.at(pos_) != c)
            return false;
        ++pos_;
        return true;
    }

    QString peekWord() const {
        if (atEnd() || !isWordStart(text_.at(pos_)))
            return {};
        int end = pos_ + 1;
        while (end < text_.size() && isWordChar(text_.at(end)))
            ++end;
        return text_.mid(pos_, end - pos_);
    }

    void skipSpace() {
        while (!atEnd() && text_.at(pos_).isSpace())
            ++pos_;
    }
    bool atEnd() const { return pos_ >= text_.size(); }

    [[noreturn]] void fail(const QString& expected) const {
        if (atEnd())
            raiseFilterError(text_, pos_ + 1, expected);
        const QString word = peekWord();
        const QString found = word.isEmpty() ? QString(text_.at(pos_)) : word;
        // Both texts go into one arg() call, which replaces in a single pass; chained calls would
        // also fill a "%2" that came from the filter itself.
        raiseFilterError(text_, pos_ + 1, QStringLiteral("%1, found \"%2\"").arg(expected, found));
    }

    const QString& text_;
    int pos_ = 0;
    int comparisons_ = 0;
    int depth_ = 0;
};

} // namespace

std::optional<FilterNode> parseFilter(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return Parser(text).parse();
}

void raiseFilterError(const QString& text, int position, const QString& problem) {
    // The position says where; a filter of thousands of terms is shown by its beginning only.
    constexpr qsizetype kShown = 200;
    const QString shown = text.size() > kShown ? text.left(kShown) + QStringLiteral("…") : text;
    throw Error(ErrorCode::Filter,
                QStringLiteral("filter \"%1\" at %2: %3").arg(shown, QString::number(position), problem));
}

// "(Today)" leaves both groups empty and gives 0, and "(Today - 7)" gives -7. At most six digits
// are accepted, so the number fits an int; a longer one gives nullopt.
std::optional<int> relativeDays(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^\\(\\s*today\\s*(?:([+-])\\s*(\\d{1,6})\\s*)?\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int days = m.captured(2).toInt();
    return m.captured(1) == QLatin1String("-") ? -days : days;
}

} // namespace vtx::db
