#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace vtx::fieldclient {

// A photo viewer of the entry screens: the picture of a file drawn as large as the viewer allows, its aspect
// kept and centred (the picture control's fit rectangle).
class FotoProhlizec : public QWidget {
    Q_OBJECT
public:
    explicit FotoProhlizec(QWidget* parent = nullptr);

    // Reads the picture of the file; false when the file holds no picture that can be read (the viewer is
    // then empty).
    bool nacist(const QString& cesta);
    void vyprazdnit();
    const QImage& obrazek() const { return obrazek_; }
    // Where the picture is drawn now.
    QRect obdelnik() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage obrazek_;
};

} // namespace vtx::fieldclient
