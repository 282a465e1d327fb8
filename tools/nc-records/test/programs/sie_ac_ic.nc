%
G0 X0 Z0
G1 X=AC(10.) Z=IC(-5.) F100
X=IC(5.) Z=AC(-20.)
X=AC(0) Z=IC(2.)
M30
%
