%
(POLAR: the 4-axis mill, qv-headless --machine mill4: a square round the table's centre by polar interpolation, X and C made a plane, C standing for the plane's second axis)
N10 G90 G17 G00 X20. Y0. Z0. C0.
N20 G112 (polar interpolation on)
N30 G01 X10. C10. F300.
N40 X-10.
N50 C-10.
N60 X20. C0.
N70 G113 (off)
N80 M30
%
