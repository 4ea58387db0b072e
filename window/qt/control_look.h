#pragma once

#include <string_view>

#include <QFont>
#include <QRect>
#include <QString>

#include "control_layout.h"

namespace tarnix {

// How the layout table looks in Qt: the window's scaling, and each control's
// font, place and caption alignment. The operator window is drawn by it, and
// so is the window of the same widgets that make bench holds the program
// against, so the two cannot drift.

// Call before the QApplication is made: the whole window then scales as one
// with the desktop's scaling, fonts and controls alike, under Qt 5 as it
// does under Qt 6.
void PrepareApplication();

QString ToQString(std::string_view text);

// The designed face at the table's size and weight, else a face of the same
// metrics.
QFont ControlFont(const PlacedControl& placed);

// Qt scales logical pixels to the screen itself, so the design's own pixels
// at 96 per inch are the logical ones.
QRect LogicalGeometry(const PlacedControl& placed);

// Captions sit at the top left of their box, as designed.
inline constexpr Qt::Alignment kCaptionAlignment = Qt::AlignLeft | Qt::AlignTop;

}  // namespace tarnix
