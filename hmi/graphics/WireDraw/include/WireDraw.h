// Everything of the wireframe drawing library: the view transformation and the drawer.
#pragma once

#include "KGL_CDrawer.h"
#include "KGL_CViewTrans.h"
