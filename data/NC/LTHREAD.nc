%
(LTHREAD: the lathe, qv-headless --machine lathe: a thread of lead 1.5 over 30 mm at 500 turns a minute, X a diameter)
N10 G00 X20. Z0.
N20 M03 S500 (spindle on)
N30 G32 Z-30. F1.5
N40 M05 (spindle off)
N50 M30
%
