// The path generator's state of a NURBS curve (G6.2): the sliding window of the last ten blocks' knots,
// control points and weights, the parameter and point of the step loop, the limits read from the machine
// data when the curve begins, and the points of the curve waiting to be written as straight records.
#pragma once

#include <vector>

struct PG_TNurbsNode {
    double daPoint[3]; // X, Y, Z (work coordinates)
    double dFeed;
};

struct PG_TNurbsState {
    static constexpr int kWindow = 10;      // window entries (knots, points, weights)
    static constexpr int kDefaultOrder = 4; // cubic, the order without (or with a bad) P word
    static constexpr int kMinOrder = 2;
    static constexpr int kMaxOrder = 4;

    int nOrder = kDefaultOrder;
    int nCount = 0;        // entries in the window
    int nEndKnots = 0;     // 1: the curve began with equal end knots (a single span to write at once)
    double dRelease = 0.0; // 1.0 once end-knots mode was left: it is not taken again for this curve
    int nEqualKnots = 0;   // equal neighbouring knots at the window's end
    double daKnot[kWindow] = {};
    double daX[kWindow] = {};
    double daY[kWindow] = {};
    double daZ[kWindow] = {};
    double daWeight[kWindow] = {};
    int nLastSpan = 0;
    int nSpanStart = 1;   // the next span starts the curve: the parameter starts at its first knot
    int nStepPending = 0; // the last step passed its span: the next span takes its point first
    int nZeroSpans = 0;
    double dU = 0.0;
    double daCurPoint[3] = {};
    double dFeed = 0.0;       // programmed feed when the curve began
    double dChordTol = 0.001; // δ
    double dPeriod = 0.0;     // position period in minutes (T): a feed times T is the way of one period
    double dPosPeriodMs = 0.0;
    double dLimitA = 0.0, dLimitB = 0.0, dLimitH = 0.0;
    double dLimitOn = 0.0; // 1.0: the tool-based step limit applies
    double dLastRadius = 0.0;
    double dLastStep = 0.0;
    std::vector<PG_TNurbsNode> vPoints; // the curve's points, written as straight records at its end
};
