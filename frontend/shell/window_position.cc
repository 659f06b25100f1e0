/*
 * Centres a window on a rectangle. An empty rectangle gives, for the default width, left = 0 + 0 −
 * 216 = −216.
 */
#include "frontend/shell/window_position.h"

namespace wgmq {

int CentredLeft(const QRect& virtualScreen, int windowWidth) {
  return virtualScreen.left() + virtualScreen.width() / 2 - windowWidth / 2;
}

int CentredTop(const QRect& virtualScreen, int windowHeight) {
  return virtualScreen.top() + virtualScreen.height() / 2 - windowHeight / 2;
}

}  // namespace wgmq
