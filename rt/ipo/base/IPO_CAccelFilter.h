// The per-axis acceleration filter: three FIR stages over the period increments, and a rate limit.
//
// Generators move a constant distance per period; the filter spreads each increment over n periods with a
// weight shape, so the axis accelerates and decelerates. The stage that takes the increments is chosen by
// the axis's filter mode: 1 the channel's stage (kind-2 parameters 599 time, 598 kind), 2 the axis's own
// stage (its filter time, rectangular), 3 the override stage (the channel's filter-override time and type).
// A stage takes new settings only when it holds nothing (every stored input within 1e-9 of zero), so a
// change of the filter parameters takes effect once the axis has come to rest and never bends a motion.
// One object per axis, built by the output stage; the work per call is bounded (3 x 250 taps).
#pragma once

struct IPO_TContext;

namespace IPO_Filter {
inline constexpr int kStages = 3;
inline constexpr int kMaxTaps = 250;
inline constexpr int kStore = 251;
enum EKind : int { kRect = 0, kTriangle = 1, kFalling = 2 };
enum EMode : int { kModeChannel = 1, kModeAxis = 2, kModeOverride = 3 };
inline constexpr double kEmpty = 1e-9;     // a stored input within this of zero counts as nothing
inline constexpr double kRateEmpty = 1e-6; // the rate-limited value within this of zero is at rest
inline constexpr double kDefaultRateSpeed = 1000.0;
// Kind-2 parameters of the channel's stage and of the rate limit.
inline constexpr int kK2Stage1Time = 599; // ms
inline constexpr int kK2Stage1Kind = 598;
inline constexpr int kK2RateTime = 525; // + axis, ms
inline constexpr int kK2AxisTime = 561; // + axis, ms: the axis's filter time
} // namespace IPO_Filter

class IPO_CAccelFilter {
public:
    IPO_CAccelFilter(IPO_TContext* pCtx, int nAxis);

    // One period: the increment goes into the stage of the axis's filter mode (the others get 0); the
    // result is the sum of the three stage outputs.
    double IPO_dFilter(double dInc);
    // Moves the rate-limited value towards dTarget by at most the rate-limit step of this axis.
    double IPO_dRateLimit(double dTarget);
    // Every stage holds nothing and the rate-limited value is at rest.
    bool IPO_bEmpty() const;
    // Forgets the history of every stage and the rate-limited value.
    void IPO_vClear();

    int IPO_nTaps(int nStage) const { return m_ta[nStage].nTaps; }
    int IPO_nWeightSum(int nStage) const { return m_ta[nStage].nWeightSum; }

    // The weights of a stage of n taps (1-250) and the given kind; returns their sum.
    static int IPO_nMakeWeights(int nKind, int nTaps, double* pdWeights);

private:
    struct TStage {
        int nKind;
        int nTaps;
        int nFill;
        int nWeightSum;
        // Periods since an input beyond kEmpty entered (kNever: none since the stage was last empty): the
        // stage holds something while this is below its taps, so the emptiness test need not look at them.
        int nLiveAge;
        // Periods since an input other than 0 entered: while this reaches its taps, the stage holds zeros
        // only, its output is 0 and a run with input 0 changes nothing but the fill.
        int nNonZeroAge;
        double daWeight[IPO_Filter::kStore];
        double daInput[IPO_Filter::kStore];
    };
    bool bStageEmpty(const TStage& s) const;
    void vConfigure(int nStage);
    double dRun(TStage& s, double dIn);
    double dRateSpeed() const;

    IPO_TContext* m_pCtx;
    int m_nAxis;
    TStage m_ta[IPO_Filter::kStages];
    double m_daOut[IPO_Filter::kStages];
    double m_dRateSpeed;
    double m_dRateValue;
};
