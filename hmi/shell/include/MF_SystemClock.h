// Setting the system clock from the date and time dialog (Ctrl+T).
#pragma once

// Sets the system clock (CLOCK_REALTIME) to a local date and time. False, with errno, when the system
// refuses: EINVAL for a time the calendar does not have (hour 24, minute or second 60, 31 February: the
// C library would roll them over into the next day or hour, which is not what was asked), EPERM without
// the privilege to set the clock (CAP_SYS_TIME). A refusal leaves the clock as it was.
bool MF_bSetLocalClock(int year, int month, int day, int hour, int minute, int second);
