%
(LTAP: rigid tapping on the lathe's servo spindle, lead 1.25 to 10 mm deep on the axis, in the milling family's words: the turning family has no rigid tapping code, so the lathe runs it only through the milling interpreter)
N10 G90
N20 G00 X0. Z10. M03 S500 (spindle on)
N25 M29 (rigid tapping: the spindle into position control)
N30 G95 F1.25
N40 G84.2 X0. Z-10. R2.
N50 G80
N60 M05 (spindle off)
N70 M30
%
