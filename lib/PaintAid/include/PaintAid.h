// Everything of the bitmap and dialog library.
#pragma once

#include "GUI_Bitmap.h"
#include "GUI_BmpFile.h"
#include "GUI_FileDialog.h"
#include "GUI_Types.h"
