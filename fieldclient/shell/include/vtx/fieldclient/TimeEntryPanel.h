#pragma once

#include <QFrame>
#include <QHash>
#include <QPointer>
#include <QTime>
#include <functional>

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QSlider;

namespace vtx::fieldclient {

// The time panel (TimePanel) of the main form: on touch terminals a click into a time editor opens two track
// bars, hour and minute, and every move writes the chosen time into that editor at once. One panel serves
// every time editor; it knows the editor it serves by name.
class TimeEntryPanel : public QFrame {
    Q_OBJECT
public:
    // form: the window the panel floats over; typedFromKeyboard: true while times are to be typed instead
    // (ParamCasZklavesnice), when a click into an editor opens nothing.
    TimeEntryPanel(QWidget* form, std::function<bool()> typedFromKeyboard);
    ~TimeEntryPanel() override;

    // The editors the panel may write to.
    static const QStringList& editorNames();

    // A click into the editor opens the panel for it at the anchor's top left corner + offset (form
    // coordinates; the anchor is the editor itself unless given), and the panel stays there while the form
    // is resized. The editor's object name must be one of editorNames().
    void attach(QDateTimeEdit* editor, QWidget* anchor = nullptr, QPoint offset = QPoint(-140, 60));

    // Shows the panel for the named editor with the time preselected and writes it to the editor.
    void ZobrazCasPanel(const QString& name, const QTime& time);
    // The bars moved: the time goes to lTime and to the editor served.
    void hodPropertiesChange();
    QString CilCasovehoPanelu() const { return target_; }

    QSlider* hod;
    QSlider* min;
    QLabel* lTime;
    QLabel* Label42; // "x": closes
    QPushButton* btnTimePanelOK;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Target {
        QPointer<QDateTimeEdit> editor;
        QPointer<QWidget> anchor;
        QPoint offset;
    };

    void editorClick(const QString& name);
    void placeFor(const QString& name);
    void TimePanelExit(QWidget* focused);

    QWidget* form_;
    std::function<bool()> typedFromKeyboard_;
    QHash<QString, Target> targets_;
    QHash<const QObject*, QString> clickSources_; // editors and their inner line edits
    QString target_;
    // Focus moves while the base destructors still run (deleting a focused child); they must not reach us.
    QMetaObject::Connection focusWatch_;
};

} // namespace vtx::fieldclient
