%
(CYL: the 4-axis mill, qv-headless --machine mill4: a groove on a cylinder of radius 20 by cylindrical interpolation, C a quarter turn, then Z and C together)
N10 G90 G00 X0. Y0. Z0. C0.
N20 G01 Z-2. F200.
N30 G107 C20. (cylindrical interpolation on the radius 20)
N40 G01 C90. F300.
N50 Z-5. C180.
N60 G107 C0 (off)
N70 G00 Z0.
N80 M30
%
