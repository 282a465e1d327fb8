%
(SLOT: a diagonal slot from X0. Y0. to X20. Y40. at a depth of 1 mm)
N10 G90 G17 G54
N20 G00 X0. Y0. Z0.
N30 G01 Z-1. F200.
N40 X20. Y40.
N50 G00 Z0.
N60 M30
%
