#pragma once

namespace tabrix {

/// Whether Scroll Lock is toggled on, read from the X server's keyboard indicators; false where
/// there is no X display (Wayland, the offscreen platform) or the indicator is unknown.
bool ScrollLockToggled();

}  // namespace tabrix
