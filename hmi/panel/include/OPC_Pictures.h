// The panel controls' pictures, by bitmap resource id. A masked picture is drawn as its mask and image; here
// each image carries its own transparency, so the mask id only names the pair. The pictures are drawn by
// our own code the first time they are needed.
#pragma once

class QPainter;

// Image ids (the mask of each is given beside it where the control has one).
enum : int {
    kOPC_EStopReleased = 285, // mask 286
    kOPC_EStopPressed = 287,  // mask 288
    kOPC_EStopBlink = 13013,  // mask 13012: the pressed button's other blink phase
    kOPC_ToggleOn = 189,      // mask 190
    kOPC_ToggleOff = 191,     // mask 192
    kOPC_MpgDial = 157,       // mask 159
    kOPC_Push0Released = 194,
    kOPC_Push0Pressed = 195,
    kOPC_Push1Released = 319,
    kOPC_Push1Pressed = 320,
    kOPC_Push2Released = 13010,
    kOPC_Push2Pressed = 13009,
};

// Draws the picture with that id at (x, y); an unknown id draws nothing and gives false.
bool OPC_bDrawBitmap(QPainter& painter, int id, int x, int y);
