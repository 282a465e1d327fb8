%
(LG71: the lathe, qv-headless --machine lathe: stock removal G71 down to the contour N50-N90, finished by G70)
N10 G98 G00 X42. Z2.
N20 M03 S800 (spindle on)
N30 G71 U2. R0.5
N40 G71 P50 Q90 U0.4 W0.1 F1500.
N50 G00 X20.
N60 G01 Z-15. F600.
N70 X30. Z-25.
N80 Z-40.
N90 X42.
N100 G70 P50 Q90
N110 G00 X50. Z10.
N120 M05 (spindle off)
N130 M30
%
