// Everything of the file library.
#pragma once

#include "FL_File.h"
#include "FL_FileList.h"
#include "FL_FindNoCase.h"
#include "FL_Text.h"
#include "FL_Wildcard.h"
