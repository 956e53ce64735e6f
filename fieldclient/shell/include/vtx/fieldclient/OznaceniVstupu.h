#pragma once

class QWidget;

namespace vtx::fieldclient {

// The colour of a required input that is missing or not acceptable, RGB(255, 125, 106) as a Windows colour
// number; entry screens mark such an input with it instead of a message.
constexpr int kBarvaChybi = 6979071;

// The input's background: kBarvaChybi marks it, clWindow gives it back its normal colour.
void obarvit(QWidget* w, int windowsColour);
void obarvitNormalne(QWidget* w);
bool oznaceno(const QWidget* w);

} // namespace vtx::fieldclient
