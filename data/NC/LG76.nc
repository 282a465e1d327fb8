%
(LG76: the lathe, qv-headless --machine lathe: the thread cycle G76, M30 x 2 over 25 mm in passes of falling depth, one finishing pass)
N10 G00 X32. Z5.
N20 M03 S500 (spindle on)
N30 G76 P011060 Q100 R0.05
N40 G76 X27.4 Z-25. P1300 Q400 F2.
N50 G00 X40. Z10.
N60 M05 (spindle off)
N70 M30
%
