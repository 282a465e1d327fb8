// Everything of the list library: the list head and the node base class.
#pragma once

#include "ll_CMother.h"
#include "ll_CSun.h"
