// Result of the circle-line intersection: the number of points found (0, 1 or 2), or the mark for a
// degenerate line (a and b both 0).
//
// That mark has always been the byte 0xFF, which callers know both as 255 and as the character -1.
// This value type holds it as the signed -1 and compares equal to either spelling:
//   r == 255, r == -1, char c = r (-1), unsigned char b = r (255), int n = r (-1).
// The signed value is the one arithmetic sees, so "r > 0" and "for (i = 0; i < r; ++i)" do not
// mistake the mark for points.
#pragma once

class GEO_CInterCount {
public:
    static constexpr signed char kDegenerate = -1;

    constexpr GEO_CInterCount(signed char nCount) : m_nCount(nCount) {}
    constexpr operator signed char() const { return m_nCount; }

    constexpr bool IsDegenerate() const { return m_nCount == kDegenerate; }

    friend constexpr bool operator==(GEO_CInterCount r, int n) {
        return r.m_nCount == n || (r.m_nCount == kDegenerate && n == 255);
    }
    friend constexpr bool operator==(GEO_CInterCount a, GEO_CInterCount b) {
        return a.m_nCount == b.m_nCount;
    }

private:
    signed char m_nCount;
};

static_assert(sizeof(GEO_CInterCount) == 1, "one byte, as the character result it stands for");
