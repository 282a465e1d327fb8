%
(LTHREAD: the lathe variant, qv-headless --machine lathe: a thread of lead 1.5 over 30 mm at 500 turns a minute)
N10 G90 G18
N20 G00 X20. Z0.
N30 M03 S500 (spindle on)
N40 G33 Z-30. F1.5
N50 M05 (spindle off)
N60 M30
%
