// Keys for any window of the display: under X11 the keyboard's keys go to the X server as synthesized key
// events (the XTest extension), so the window that has the X focus gets them, whichever program it
// belongs to. Elsewhere (offscreen, Wayland, an X server without XTest) nothing is sent here and the
// keyboard types into the widgets of its own process.
#pragma once

// Whether the keys go through the X server: an X11 display of the application with the XTest extension.
// The first call without them says so once on the console.
bool TK_bXTestKeys();
// Sends a press or release of the key of a virtual-key number (Shift, Caps Lock and the rest included: the
// X server keeps the modifier state and the target's keymap makes the character). normal: the unshifted
// character of a character key, 0 for the others. False when the display has no key for it.
bool TK_bXTestKey(int vk, unsigned char normal, bool up);
