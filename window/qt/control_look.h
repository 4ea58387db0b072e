#pragma once

#include <string_view>

#include <QFont>
#include <QRect>
#include <QString>

#include "control_layout.h"

namespace tarnix {

// How a control of the layout table looks in Qt: its font, its place and
// its caption's alignment. The operator window is drawn by it, and so is the
// window of the same widgets that make bench holds the program against, so
// the two cannot drift.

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
