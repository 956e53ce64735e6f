#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

namespace vtx::fieldclient {

// The main form's sound player: short waves kept with the program, played without waiting. A terminal
// without a sound device plays nothing and says nothing.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);

    // The sound of a new pending report.
    static inline const QString NoveHlaseni = QStringLiteral("NoveHlaseni");
    static inline const QString OK = QStringLiteral("OK");           // a list was refreshed
    static inline const QString Barcode = QStringLiteral("Barcode"); // a line read by a barcode reader

    // Plays one of the program's sounds by name.
    void play(const QString& name);
    // The player of a sound played before; null before its first play.
    const QSoundEffect* effect(const QString& name) const;

signals:
    // A sound was asked for, whether or not a device plays it.
    void played(const QString& name);

private:
    QHash<QString, QSoundEffect*> effects_; // made on first use
};

} // namespace vtx::fieldclient
