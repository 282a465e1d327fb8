// Texts for the alarms a run of nc-records ends with: what raised an interpreter error number, a block
// feeder error, and the function an action code stands for (error 30 for a function not in this build).
#pragma once

// Never null: a number without a text of its own gives a general one.
const char* NCR_pszAlarmText(int number);
const char* NCR_pszFeederText(int number);
// Null for a code without a name.
const char* NCR_pszActionName(int code);
