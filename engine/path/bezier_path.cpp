// Distance tables, sampling and nearest-point search of the road path (see bezier_path.h).
#include "engine/path/bezier_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

using dvec3 = glm::dvec3;

// Five-point Gauss-Legendre on [0, 1]: exact for degree 9, and |B'| of a cubic is smooth enough
// that a table step of 1/64 integrates to far below a micrometre.
constexpr double kGlNode[5] = {0.5 - 0.4530899229693320, 0.5 - 0.2692346550528416, 0.5,
                               0.5 + 0.2692346550528416, 0.5 + 0.4530899229693320};
constexpr double kGlWeight[5] = {0.1184634425280945, 0.2393143352496832, 0.2844444444444444,
                                 0.2393143352496832, 0.1184634425280945};

// The quartic through five speeds at the Gauss-Legendre nodes, integrated from the start of the
// span: in the monomial basis of the span's fraction x, its coefficients of x^1..x^5 are
// kLengthFit * speeds (the inverse of the nodes' Vandermonde matrix, row p divided by p + 1).
// It gives the arc length to any point of the span to within a few nanometres without another
// square root, which is what checking a span's guesses needs.
using Matrix5 = std::array<std::array<double, 5>, 5>;
constexpr Matrix5 LengthFit() {
    Matrix5 m{}, inv{};
    for (int i = 0; i < 5; ++i) {
        double power = 1;
        for (int p = 0; p < 5; ++p, power *= kGlNode[i]) m[i][p] = power;
        inv[i][i] = 1;
    }
    // Gauss-Jordan; the nodes are distinct and the matrix small, so no pivoting is needed.
    for (int c = 0; c < 5; ++c) {
        const double pivot = m[c][c];
        for (int p = 0; p < 5; ++p) m[c][p] /= pivot, inv[c][p] /= pivot;
        for (int r = 0; r < 5; ++r) {
            if (r == c) continue;
            const double f = m[r][c];
            for (int p = 0; p < 5; ++p) m[r][p] -= f * m[c][p], inv[r][p] -= f * inv[c][p];
        }
    }
    for (int p = 0; p < 5; ++p)
        for (int i = 0; i < 5; ++i) inv[p][i] /= p + 1;
    return inv;
}
constexpr Matrix5 kLengthFit = LengthFit();

// A lookup's arc length must come within this many metres of the distance asked for.
constexpr double kArcTolerance = 1e-7;
// A span's Hermite guess is checked at its eighths and must be this far inside the tolerance
// there (see HermiteHolds).
constexpr int kHoldSamples = 8;
constexpr double kHoldMargin = 4;
// The Hermite basis at those samples u = j / kHoldSamples: 3u^2 - 2u^3, u^3 - 2u^2 + u and
// u^3 - u^2, and u itself.
constexpr auto kHoldBasis = [] {
    std::array<std::array<double, kHoldSamples - 1>, 4> basis{};
    for (int j = 0; j < kHoldSamples - 1; ++j) {
        const double u = double(j + 1) / kHoldSamples, u2 = u * u, u3 = u2 * u;
        basis[0][j] = 3 * u2 - 2 * u3;
        basis[1][j] = u3 - 2 * u2 + u;
        basis[2][j] = u3 - u2;
        basis[3][j] = u;
    }
    return basis;
}();

dvec3 ToD(const Vec3& v) { return dvec3(v.x, v.y, v.z); }
Vec3 ToF(const dvec3& v) { return Vec3(float(v.x), float(v.y), float(v.z)); }

dvec3 SafeNormalize(const dvec3& v) {
    const double len = glm::length(v);
    return len > 1e-12 ? v / len : dvec3(0.0);
}

double EvalPoly(const double* c, int n, double t) {
    double r = c[n];
    for (int i = n - 1; i >= 0; --i) r = r * t + c[i];
    return r;
}

// The root of c (degree n) between lo and hi, where the values at the ends have opposite signs
// and c is monotone: Newton, falling back to bisection whenever a step leaves the bracket.
double SolveBracketed(const double* c, int n, double lo, double hi, double flo) {
    double dc[5] = {};
    for (int i = 1; i <= n; ++i) dc[i - 1] = i * c[i];
    double t = 0.5 * (lo + hi);
    for (int iter = 0; iter < 100; ++iter) {
        const double f = EvalPoly(c, n, t);
        if (f == 0) return t;
        if ((f < 0) == (flo < 0)) lo = t; else hi = t;
        if (hi - lo < 1e-14) break;
        const double df = EvalPoly(dc, n - 1, t);
        double next = df != 0 ? t - f / df : lo - 1;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - t) < 1e-15) return next;
        t = next;
    }
    return 0.5 * (lo + hi);
}

// Real roots of sum c[i] t^i (degree n <= 5) in [lo, hi], ascending, without repeats. The roots
// of the derivative split the interval into monotone pieces with at most one root each, so no
// root that changes sign is missed, however close two of them lie. Touching roots (no sign
// change) may be missed; for the nearest-point search those are never minima.
int RealRoots(const double* c, int n, double lo, double hi, double* out) {
    while (n > 0 && c[n] == 0) --n;
    if (n == 0) return 0;
    int count = 0;
    auto add = [&](double r) {
        if (count == 0 || r > out[count - 1]) out[count++] = r;
    };
    if (n == 1) {
        const double r = -c[0] / c[1];
        if (r >= lo && r <= hi) add(r);
        return count;
    }
    double dc[5] = {};
    for (int i = 1; i <= n; ++i) dc[i - 1] = i * c[i];
    double crit[5];
    const int m = RealRoots(dc, n - 1, lo, hi, crit);
    double a = lo, fa = EvalPoly(c, n, lo);
    for (int k = 0; k <= m; ++k) {
        const double b = k < m ? crit[k] : hi;
        const double fb = EvalPoly(c, n, b);
        if (fa == 0) add(a);
        else if ((fa < 0) != (fb < 0) && fb != 0) add(SolveBracketed(c, n, a, b, fa));
        a = b;
        fa = fb;
    }
    if (fa == 0) add(hi);
    return count;
}

// LookRotation(t, world up) for a unit tangent, straight from its heading and climb: the
// rotation is the yaw about up times the pitch about right, and each half-angle comes from
// the tangent's components without a trigonometric call. The sign is the one LookRotation's
// matrix conversion gives (the largest component positive), so the two agree component by
// component. A vertical tangent has no heading: LookRotation's own fallback takes it.
Quat UprightRotation(const dvec3& t) {
    const double h = std::sqrt(t.x * t.x + t.z * t.z);
    if (h < 1e-6) return LookRotation(ToF(t), kVecUp);
    // Pitch: cos = h, sin = -t.y, within a quarter turn, so its half-cosine is at least 0.7.
    const double cp = std::sqrt(0.5 * (1 + h)), sp = -t.y / (2 * cp);
    // Yaw: cos = t.z / h, sin = t.x / h, anywhere on the circle: each half-angle from the
    // better-conditioned formula.
    const double cosY = t.z / h, sinY = t.x / h;
    double cy, sy;
    if (cosY >= 0) {
        cy = std::sqrt(0.5 * (1 + cosY));
        sy = sinY / (2 * cy);
    } else {
        sy = std::copysign(std::sqrt(0.5 * (1 - cosY)), sinY);
        cy = sinY / (2 * sy);
    }
    double w = cy * cp, x = cy * sp, y = sy * cp, z = -sy * sp;
    const double aw = std::fabs(w), ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
    const double big = aw >= ax && aw >= ay && aw >= az ? w : ax >= ay && ax >= az ? x : ay >= az ? y : z;
    if (big < 0) w = -w, x = -x, y = -y, z = -z;
    return Quat(float(w), float(x), float(y), float(z));
}

}  // namespace

// The small evaluations every lookup makes, defined first so that they inline into it.
inline glm::dvec3 BezierPath::Point(int seg, double t) const {
    const Cubic& k = cubics_[seg];
    return ((k.a * t + k.b) * t + k.c) * t + k.d;
}

inline glm::dvec3 BezierPath::Derivative(int seg, double t) const {
    const Cubic& k = cubics_[seg];
    return (3.0 * k.a * t + 2.0 * k.b) * t + k.c;
}

inline double BezierPath::SubLength(int seg, double t0, double t1, double* speeds) const {
    const double h = t1 - t0;
    double sum = 0;
    for (int i = 0; i < 5; ++i) {
        const double v = glm::length(Derivative(seg, t0 + h * kGlNode[i]));
        if (speeds) speeds[i] = v;
        sum += kGlWeight[i] * v;
    }
    return sum * h;
}

// The cubic through span k's two knots with their slopes dt/ds = 1/speed, at `target` metres
// into the span: usually within a micrometre of the parameter already.
inline double BezierPath::HermiteGuess(int seg, int k, double target) const {
    const Knot* knot = &knots_[size_t(seg) * (kTableSteps + 1) + size_t(k)];
    const double t0 = double(k) / kTableSteps, h = 1.0 / kTableSteps;
    const double span = knot[1].length - knot[0].length;
    if (!(span > 0)) return t0;
    const double u = target / span;
    const double v0 = knot[0].speed, v1 = knot[1].speed;
    if (v0 > 0 && v1 > 0) {
        const double u2 = u * u, u3 = u2 * u;
        const double t = t0 + h * (3 * u2 - 2 * u3) + span * ((u3 - 2 * u2 + u) / v0 + (u3 - u2) / v1);
        if (t > t0 && t < t0 + h) return t;
    }
    return t0 + h * u;
}

void BezierPath::SetSegments(std::vector<BezierSegment> segs) {
    segs_ = std::move(segs);
    const int n = int(segs_.size());
    cubics_.resize(n);
    offsets_.assign(n + 1, 0.0);
    knots_.assign(size_t(n) * (kTableSteps + 1), Knot{0, 0});
    spans_.assign(size_t(n), SpanIndex{0, 0});
    firstLive_ = 0;
    lastLive_ = -1;
    for (int i = 0; i < n; ++i) {
        const BezierSegment& s = segs_[i];
        const dvec3 p0 = ToD(s.p0), c0 = ToD(s.c0), c1 = ToD(s.c1), p1 = ToD(s.p1);
        Cubic& k = cubics_[i];
        k.a = -p0 + 3.0 * c0 - 3.0 * c1 + p1;
        k.b = 3.0 * p0 - 6.0 * c0 + 3.0 * c1;
        k.c = -3.0 * p0 + 3.0 * c0;
        k.d = p0;
        // Relative to the size of the control polygon's box, so that it means the same at any scale.
        k.stallSpeed = 1e-9 * glm::length(glm::max(glm::max(p0, c0), glm::max(c1, p1)) -
                                           glm::min(glm::min(p0, c0), glm::min(c1, p1)));

        Knot* row = &knots_[size_t(i) * (kTableSteps + 1)];
        SpanIndex& index = spans_[size_t(i)];
        for (int j = 0; j <= kTableSteps; ++j) row[j].speed = glm::length(Derivative(i, double(j) / kTableSteps));
        for (int j = 0; j < kTableSteps; ++j) {
            double speeds[5];
            row[j + 1].length = row[j].length + SubLength(i, double(j) / kTableSteps, double(j + 1) / kTableSteps, speeds);
            if (HermiteHolds(i, j, speeds)) index.trusted |= uint64_t(1) << j;
        }
        const double segLength = row[kTableSteps].length;
        offsets_[i + 1] = offsets_[i] + segLength;
        index.stepsPerMetre = segLength > 0 ? kTableSteps / segLength : 0;
        if (segLength > 0) {
            if (lastLive_ < 0) firstLive_ = i;
            lastLive_ = i;
        }
    }
    length_ = offsets_[n];

    bucketSeg_.clear();
    invBucket_ = 0;
    if (length_ > 0) {
        // Two buckets a segment: a lookup starts at most a segment or two before its own.
        const int buckets = 2 * n;
        const double width = length_ / buckets;
        invBucket_ = 1.0 / width;
        bucketSeg_.resize(size_t(buckets));
        int seg = 0;
        for (int b = 0; b < buckets; ++b) {
            while (seg + 1 < n && offsets_[seg + 1] <= double(b) * width) ++seg;
            bucketSeg_[size_t(b)] = seg;
        }
    }

    std::vector<int> live;
    for (int i = firstLive_; i <= lastLive_; ++i)
        if (offsets_[i + 1] > offsets_[i]) live.push_back(i);
    boxTree_.clear();
    boxTree_.reserve(live.empty() ? 0 : 2 * live.size() - 1);
    if (!live.empty()) BuildBoxTree(live, 0, int(live.size()));

    // A listener may add or remove listeners, or edit the path again; it runs on this snapshot.
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot) entry.second();
}

void BezierPath::CopyRoad(const BezierPath& other) {
    segs_ = other.segs_;
    cubics_ = other.cubics_;
    offsets_ = other.offsets_;
    knots_ = other.knots_;
    spans_ = other.spans_;
    bucketSeg_ = other.bucketSeg_;
    invBucket_ = other.invBucket_;
    boxTree_ = other.boxTree_;
    length_ = other.length_;
    firstLive_ = other.firstLive_;
    lastLive_ = other.lastLive_;
}

// Neighbouring segments go together: a road's consecutive pieces lie side by side, so the boxes
// of a run of them stay tight.
int BezierPath::BuildBoxTree(const std::vector<int>& live, int lo, int hi) {
    const int at = int(boxTree_.size());
    boxTree_.emplace_back();
    if (hi - lo == 1) {
        // The curve lies in its control points' box.
        const BezierSegment& s = segs_[size_t(live[lo])];
        const dvec3 p0 = ToD(s.p0), c0 = ToD(s.c0), c1 = ToD(s.c1), p1 = ToD(s.p1);
        boxTree_[at] = {glm::min(glm::min(p0, c0), glm::min(c1, p1)), glm::max(glm::max(p0, c0), glm::max(c1, p1)),
                        live[lo], -1};
        return at;
    }
    const int mid = (lo + hi) / 2;
    const int first = BuildBoxTree(live, lo, mid);
    const int second = BuildBoxTree(live, mid, hi);
    BoxNode& node = boxTree_[at];
    node.boxMin = glm::min(boxTree_[first].boxMin, boxTree_[second].boxMin);
    node.boxMax = glm::max(boxTree_[first].boxMax, boxTree_[second].boxMax);
    node.second = second;
    return at;
}

std::vector<BezierSegment> BezierPath::SmoothThrough(const std::vector<Vec3>& points, float tension) {
    const size_t n = points.size();
    if (n < 2) return {};
    std::vector<dvec3> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = ToD(points[i]);
    const bool closed = n >= 4 && glm::length(p[0] - p[n - 1]) < 1e-6;

    std::vector<dvec3> dir(n);
    for (size_t i = 1; i + 1 < n; ++i) {
        dir[i] = SafeNormalize(p[i + 1] - p[i - 1]);
        if (dir[i] == dvec3(0.0)) dir[i] = SafeNormalize(p[i + 1] - p[i]);  // doubling back
    }
    if (closed) {
        dir[0] = dir[n - 1] = SafeNormalize(p[1] - p[n - 2]);
    } else {
        dir[0] = SafeNormalize(p[1] - p[0]);
        dir[n - 1] = SafeNormalize(p[n - 1] - p[n - 2]);
    }

    std::vector<BezierSegment> segs(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double reach = glm::length(p[i + 1] - p[i]) / 3.0 * tension;
        segs[i] = {ToF(p[i]), ToF(p[i] + dir[i] * reach), ToF(p[i + 1] - dir[i + 1] * reach), ToF(p[i + 1])};
    }
    return segs;
}

double BezierPath::MapDistance(double d, EndOfPathMode mode) const {
    const double len = length_;
    if (!(len > 0) || !std::isfinite(d)) return 0;
    switch (mode) {
        case EndOfPathMode::Loop: {
            d = std::fmod(d, len);
            if (d < 0) d += len;
            break;
        }
        case EndOfPathMode::Reverse: {
            d = std::fmod(d, 2 * len);
            if (d < 0) d += 2 * len;
            if (d > len) d = 2 * len - d;
            break;
        }
        case EndOfPathMode::Stop: break;
    }
    // Length() is rounded to float; asking for it must still give the very end.
    if (d >= double(float(len))) return len;
    return std::clamp(d, 0.0, len);
}

inline BezierPath::Place BezierPath::PlaceAt(double d) const {
    if (lastLive_ < 0) return {0, 0.0};
    if (d <= 0) return {firstLive_, 0.0};
    if (d >= length_) return {lastLive_, 1.0};

    // The last segment starting at or before d. Zero-length segments share their start with the
    // next one, so this always lands on a segment of real length.
    // Both searches start from a guess and walk: the bucket of d, then the knot where s would
    // fall if arc length grew evenly with the parameter (nearly so on a road). The walks end on
    // the same entries a binary search finds.
    const int n = int(segs_.size());
    int seg = bucketSeg_[size_t(std::min(int(d * invBucket_), int(bucketSeg_.size()) - 1))];
    while (seg > 0 && offsets_[seg] > d) --seg;  // rounding may put d in the next bucket
    while (seg + 1 < n && offsets_[seg + 1] <= d) ++seg;
    const double s = d - offsets_[seg];
    const SpanIndex& index = spans_[size_t(seg)];
    const Knot* row = &knots_[size_t(seg) * (kTableSteps + 1)];
    int k = std::clamp(int(s * index.stepsPerMetre), 0, kTableSteps);
    while (k < kTableSteps && row[k + 1].length <= s) ++k;
    while (k > 0 && row[k].length > s) --k;
    k = std::min(k, kTableSteps - 1);

    const double target = s - row[k].length;
    double t = HermiteGuess(seg, k, target);
    if (index.trusted >> k & 1) return {seg, t};
    // Elsewhere a Gauss-Legendre check of the guess, and safeguarded Newton steps if it fails.
    const double t0 = double(k) / kTableSteps;
    double lo = t0, hi = double(k + 1) / kTableSteps;
    for (int iter = 0; iter < 8; ++iter) {
        const double f = SubLength(seg, t0, t) - target;
        if (std::fabs(f) < kArcTolerance) break;
        if (f > 0) hi = t; else lo = t;
        const double speed = glm::length(Derivative(seg, t));
        double next = speed > 0 ? t - f / speed : lo - 1;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        t = next;
    }
    return {seg, t};
}

// Whether span k's Hermite guess lands within the lookup tolerance of every distance in the
// span, so that a lookup may skip the arc-length check. The guess's error is a smooth bump over
// the span (a quartic in the span's fraction, to first order), so samples an eighth apart find
// its top and the margin covers what lies between them. The arc length to each sample comes from
// the quartic through the span's Gauss-Legendre speeds (`speeds`, as SubLength measured them).
// Where the speed changes much within the span (a control on or near its anchor) the error has
// no such shape and the check stays.
bool BezierPath::HermiteHolds(int seg, int k, const double* speeds) const {
    const Knot* knot = &knots_[size_t(seg) * (kTableSteps + 1) + size_t(k)];
    const double span = knot[1].length - knot[0].length;
    const double v0 = knot[0].speed, v1 = knot[1].speed;
    if (!(span > 0) || !(v0 > 0) || !(v1 > 0)) return false;
    double slow = std::min(v0, v1), fast = std::max(v0, v1);
    for (int i = 0; i < 5; ++i) slow = std::min(slow, speeds[i]), fast = std::max(fast, speeds[i]);
    if (!(slow > 0.5 * fast)) return false;

    double fit[5] = {};
    for (int p = 0; p < 5; ++p)
        for (int i = 0; i < 5; ++i) fit[p] += kLengthFit[p][i] * speeds[i];
    // HermiteGuess's cubic in the span's fraction x, with its three polynomials in u taken at the
    // samples beforehand.
    const double h = 1.0 / kTableSteps, slope0 = span / (v0 * h), slope1 = span / (v1 * h);
    double worst = 0;
    for (int j = 0; j < kHoldSamples - 1; ++j) {
        const double x = kHoldBasis[0][j] + slope0 * kHoldBasis[1][j] + slope1 * kHoldBasis[2][j];
        if (!(x > 0 && x < 1)) return false;
        const double length = h * x * (fit[0] + x * (fit[1] + x * (fit[2] + x * (fit[3] + x * fit[4]))));
        worst = std::max(worst, std::fabs(length - kHoldBasis[3][j] * span));
    }
    return worst * kHoldMargin < kArcTolerance;
}

double BezierPath::ArcLength(int seg, double t) const {
    const int k = std::clamp(int(t * kTableSteps), 0, kTableSteps - 1);
    return knots_[size_t(seg) * (kTableSteps + 1) + size_t(k)].length + SubLength(seg, double(k) / kTableSteps, t);
}

inline glm::dvec3 BezierPath::UnitTangent(int seg, double t) const {
    const Cubic& k = cubics_[seg];
    const dvec3 d = Derivative(seg, t);
    const double len = glm::length(d);
    if (len > k.stallSpeed) return d / len;
    // A control on its anchor stops the curve's speed there; the direction it leaves in (or
    // arrives from) is then the second derivative's.
    const dvec3 dd = 6.0 * k.a * t + 2.0 * k.b;
    const double ddLen = glm::length(dd);
    if (ddLen > k.stallSpeed) return (t < 0.5 ? dd : -dd) / ddLen;
    const dvec3 chord = SafeNormalize(ToD(segs_[seg].p1) - ToD(segs_[seg].p0));
    return chord != dvec3(0.0) ? chord : dvec3(0, 0, 1);
}

inline Vec3 BezierPath::PositionAt(const Place& at) const {
    if (at.t <= 0) return segs_[at.seg].p0;  // the anchors come out exactly as authored
    if (at.t >= 1) return segs_[at.seg].p1;
    return ToF(Point(at.seg, at.t));
}

Vec3 BezierPath::PositionAtDistance(float d, EndOfPathMode mode) const {
    if (segs_.empty()) return Vec3(0.0f);
    return PositionAt(PlaceAt(MapDistance(d, mode)));
}

Vec3 BezierPath::TangentAtDistance(float d, EndOfPathMode mode) const {
    if (segs_.empty()) return kVecForward;
    const Place at = PlaceAt(MapDistance(d, mode));
    return ToF(UnitTangent(at.seg, at.t));
}

Quat BezierPath::RotationAtDistance(float d, EndOfPathMode mode) const {
    if (segs_.empty()) return LookRotation(kVecForward, kVecUp);
    const Place at = PlaceAt(MapDistance(d, mode));
    return UprightRotation(UnitTangent(at.seg, at.t));
}

BezierPath::Pose BezierPath::PoseAtDistance(float d, EndOfPathMode mode) const {
    if (segs_.empty()) return {Vec3(0.0f), LookRotation(kVecForward, kVecUp)};
    const Place at = PlaceAt(MapDistance(d, mode));
    return {PositionAt(at), UprightRotation(UnitTangent(at.seg, at.t))};
}

void BezierPath::NearestOnSegment(int i, const dvec3& p, double& best, int& bestSeg, double& bestT) const {
    const Cubic& k = cubics_[i];
    // d/dt |B(t) - p|^2 / 2 = (B - p) . B', a quintic; its roots and the ends are the candidates.
    const dvec3 q = k.d - p;
    const double poly[6] = {
        glm::dot(q, k.c),
        glm::dot(k.c, k.c) + 2.0 * glm::dot(q, k.b),
        3.0 * glm::dot(k.b, k.c) + 3.0 * glm::dot(k.a, q),
        4.0 * glm::dot(k.a, k.c) + 2.0 * glm::dot(k.b, k.b),
        5.0 * glm::dot(k.a, k.b),
        3.0 * glm::dot(k.a, k.a),
    };
    double cand[7];
    int count = RealRoots(poly, 5, 0.0, 1.0, cand);
    cand[count++] = 0.0;
    cand[count++] = 1.0;
    for (int j = 0; j < count; ++j) {
        const dvec3 off = Point(i, cand[j]) - p;
        const double dist2 = glm::dot(off, off);
        // Within a segment the first candidate of a tie wins; between segments the earlier one.
        if (dist2 < best || (dist2 == best && i < bestSeg)) {
            best = dist2;
            bestSeg = i;
            bestT = cand[j];
        }
    }
}

float BezierPath::ClosestDistanceAlongPath(const Vec3& point) const {
    if (boxTree_.empty()) return 0;
    const dvec3 p = ToD(point);
    double best = std::numeric_limits<double>::infinity();
    int bestSeg = firstLive_;
    double bestT = 0;
    // The curve lies in its control points' box, so a box farther than the best is skipped;
    // boxes are opened nearest first, so the best is close early and most of the road is never
    // looked at. The stack holds the farther child of each node on the way down, so no more
    // entries than the balanced tree is deep, plus one (64 hold any road that fits in memory).
    auto boxDist2 = [&p](const BoxNode& n) {
        const dvec3 outside = glm::max(glm::max(n.boxMin - p, p - n.boxMax), dvec3(0.0));
        return glm::dot(outside, outside);
    };
    struct Open {
        int node;
        double dist2;
    };
    Open stack[64];
    int top = 0;
    stack[top++] = {0, boxDist2(boxTree_[0])};
    while (top > 0) {
        const Open o = stack[--top];
        if (o.dist2 > best) continue;
        const BoxNode& n = boxTree_[size_t(o.node)];
        if (n.seg >= 0) {
            NearestOnSegment(n.seg, p, best, bestSeg, bestT);
            continue;
        }
        const int a = o.node + 1, b = n.second;
        const double da = boxDist2(boxTree_[size_t(a)]), db = boxDist2(boxTree_[size_t(b)]);
        // The nearer child goes on top; on equal boxes the earlier segments come first.
        if (da <= db) {
            if (db <= best) stack[top++] = {b, db};
            if (da <= best) stack[top++] = {a, da};
        } else {
            if (da <= best) stack[top++] = {a, da};
            if (db <= best) stack[top++] = {b, db};
        }
    }
    return float(offsets_[bestSeg] + ArcLength(bestSeg, bestT));
}

int BezierPath::AddChangedListener(std::function<void()> fn) {
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void BezierPath::RemoveChangedListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& entry) { return entry.first == id; }),
                     listeners_.end());
}

}  // namespace engine
