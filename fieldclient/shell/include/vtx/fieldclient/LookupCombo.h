#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace vtx::db {
class Dataset;
}

namespace vtx::fieldclient {

// An input that picks a row of a list dataset by its key field: typed, or chosen from a drop-down that shows
// the given columns. A key that names a row (Czech, case-insensitive) moves the list to that row and takes
// the row's spelling; Delete clears the input. Only a listed key (or nothing) is accepted: any other text is
// marked in the missing-input colour when the input is left, and the screens refuse to save it. The
// drop-down closes on a choice, Escape or a click outside; an empty list says why it is empty.
class LookupCombo : public QWidget {
    Q_OBJECT
public:
    // columns: the fields the drop-down shows with their titles.
    LookupCombo(const QString& keyField, const QList<std::pair<QString, QString>>& columns,
                QWidget* parent = nullptr);

    // The list to pick from; not owned, forgotten when it goes.
    void setListSource(db::Dataset* dataset);
    db::Dataset* listSource() const { return list_; }
    // Rows the drop-down shows at once, and its width in pixels.
    void setDropDownRows(int rows) { dropDownRows_ = rows; }
    void setDropDownWidth(int width) { dropDownWidth_ = width; }

    QString text() const;
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // A key the record already carries, accepted even when the list no longer holds it, until it is
    // edited.
    void setKeptText(const QString& text);
    // The list moved to the row of the input's key; false when none matches or there is no list.
    bool found() const { return found_; }
    // Empty, listed or kept.
    bool accepted() const;
    // Marks a text that is not accepted; true when the input is accepted.
    bool markIfRejected();
    // Marks every input whose text is not accepted; true when all are accepted.
    static bool acceptAll(std::initializer_list<LookupCombo*> combos);
    // The note an empty drop-down shows, asked for when it opens (the screen's language may change).
    void setEmptyListNote(std::function<QString()> note) { emptyListNote_ = std::move(note); }
    // The input box, for colours and focus.
    QLineEdit* edit() const { return edit_; }

    void showDropDown();
    void hideDropDown();
    bool dropDownVisible() const;
    // The drop-down's rows, for choosing by touch.
    QTableView* dropDownView() const { return dropDownView_; }

signals:
    // The input changed (typed, chosen or set); the list stands on the key's row when found().
    void changed(const QString& text);
    // The drop-down is about to open: the moment to give or filter its list.
    void dropDownOpening();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited(const QString& text);
    void choose(int row);
    void buildDropDown();
    void forgetDropDownRows();
    // Where the drop-down of that size opens, in screen coordinates.
    QRect dropDownPlace(int width, int wanted) const;

    QString keyField_;
    QList<std::pair<QString, QString>> columns_;
    QPointer<db::Dataset> list_;
    QLineEdit* edit_;
    QToolButton* button_;
    QFrame* dropDown_ = nullptr; // the popup: a frame closes itself on Escape and a click outside
    QTableView* dropDownView_ = nullptr;
    QLabel* emptyNote_ = nullptr;
    std::function<QString()> emptyListNote_;
    QString keptText_;
    int dropDownRows_ = 8;
    int dropDownWidth_ = 0;
    bool found_ = false;
};

} // namespace vtx::fieldclient
