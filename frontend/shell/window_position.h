// The window's place when "pos.ini" has none: centred on the virtual
// screen, the rectangle that holds every monitor.
#pragma once

#include <QRect>

namespace wgmq {

inline constexpr int kDefaultWidth = 432;
inline constexpr int kDefaultHeight = 556;

// screen left + screen width div 2 - window width div 2 (div truncates
// toward zero, as C++ division does).
int CentredLeft(const QRect& virtualScreen, int windowWidth);
int CentredTop(const QRect& virtualScreen, int windowHeight);

}  // namespace wgmq
