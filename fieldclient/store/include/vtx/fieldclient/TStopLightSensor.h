#pragma once

#include <QLabel>

namespace vtx::fieldclient {

enum StopLightState { slUNKNOWN, slRED, slYELLOW, slGREEN };

// A small traffic light (23 x 43 pixels) that shows one state; a new one shows slUNKNOWN with no lamp lit.
class TStopLightSensor : public QLabel {
    Q_OBJECT
public:
    explicit TStopLightSensor(QWidget* parent = nullptr);

    StopLightState State() const { return state_; }
    // Setting the state it shows already does nothing.
    void SetState(StopLightState state);

private:
    StopLightState state_ = slUNKNOWN;
};

} // namespace vtx::fieldclient
