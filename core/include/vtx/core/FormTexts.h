#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace vtx::core {

// Shows a form's captions (buttons, labels, group titles, tabs, menu items, input hints) in the active
// language: each Czech caption that the form's message table holds is replaced by its text in that language,
// now and at every change of the language. A caption that the program sets later is taken as the new
// original; one the table does not hold stays as it is.
class FormTexts : public QObject {
    Q_OBJECT
public:
    FormTexts(QWidget* form, const QString& formName);

    // Every caption of the form and of the windows it owns, in the active language.
    void translate();

private:
    QPointer<QWidget> form_;
    QString formName_;
};

} // namespace vtx::core
