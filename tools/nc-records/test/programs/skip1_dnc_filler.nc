(A call in a skipped block followed by the filler of the serial line: the move after it stays G01)
G90 G01 X1. F100.
/M98 P1234
(DNC)
X2.
M30
