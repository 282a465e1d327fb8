%
(DEMO: a rectangle of 50 x 30 at a depth of 1 mm)
N10 G90 G17 G54
N20 G00 X0. Y0. Z0.
N25 M03 S1000 (spindle on)
N26 M08 (coolant on)
N30 G01 Z-1. F200.
N40 X50.
N50 Y30.
N60 X0.
N70 Y0.
N80 G00 Z0.
N85 M05 (spindle off)
N86 M09 (coolant off)
N90 M30
%
