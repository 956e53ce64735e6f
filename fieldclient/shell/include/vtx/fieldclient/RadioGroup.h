#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace vtx::fieldclient {

// A captioned group of radio buttons chosen by index, as the settings keep such choices.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& objectName, const QString& caption, const QStringList& items, int columns,
               QWidget* parent = nullptr);

    int itemIndex() const; // -1 while none is chosen
    void setItemIndex(int index);
    QRadioButton* item(int index) const;

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup* buttons_;
};

} // namespace vtx::fieldclient
