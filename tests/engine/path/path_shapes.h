// Road shapes shared by the path tests, and an independent brute-force sampler to check the
// path's distance tables against: a dense polyline evaluated straight from the Bernstein form.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/path/bezier_path.h"

namespace pathtest {

using engine::BezierSegment;
using engine::Vec3;

struct Shape {
    std::string name;
    std::vector<BezierSegment> segs;
};

inline std::vector<Shape> Shapes() {
    using engine::BezierPath;
    std::vector<Shape> out;
    out.push_back({"SCurve", BezierPath::SmoothThrough(
                                 {{0, 0, 0}, {0, 0, 40}, {20, 0, 80}, {-20, 0, 130}, {0, 0, 170}})});
    out.push_back({"Hill", BezierPath::SmoothThrough({{0, 0, 0}, {0, 0, 30}, {5, 8, 60}, {5, 14, 90},
                                                      {-4, 3, 120}, {0, 0, 150}})});
    // Climbs into a vertical loop and drifts sideways so that it passes beside its own start.
    const float k = 0.5523f * 10.0f;
    out.push_back({"LoopDeLoop",
                   {{{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}},
                    {{0, 0, 30}, {0, 0, 30 + k}, {1, 10 - k, 40}, {1, 10, 40}},
                    {{1, 10, 40}, {1, 10 + k, 40}, {2, 20, 30 + k}, {2, 20, 30}},
                    {{2, 20, 30}, {2, 20, 30 - k}, {3, 10 + k, 20}, {3, 10, 20}},
                    {{3, 10, 20}, {3, 10 - k, 20}, {4, 0, 30 - k}, {4, 0, 30}},
                    {{4, 0, 30}, {4, 0, 40}, {4, 0, 50}, {4, 0, 60}}}});
    // A control sitting on its anchor, and a tight hairpin.
    out.push_back({"Hairpin",
                   {{{0, 0, 0}, {0, 0, 0}, {0, 0, 30}, {0, 0, 40}},
                    {{0, 0, 40}, {0, 0, 55}, {15, 0, 55}, {15, 0, 40}},
                    {{15, 0, 40}, {15, 0, 25}, {15, 2, 10}, {15, 2, 0}}}});
    return out;
}

// About 500 m of road over 20 segments, winding and with hills.
inline std::vector<BezierSegment> LongRoad() {
    std::vector<Vec3> pts;
    for (int i = 0; i <= 20; ++i) {
        const float z = 25.0f * float(i);
        pts.push_back({18.0f * std::sin(0.7f * float(i)) + 4.0f * float(i % 3), 6.0f * std::sin(0.45f * float(i)), z});
    }
    return engine::BezierPath::SmoothThrough(pts);
}

inline glm::dvec3 Bernstein(const BezierSegment& s, double t) {
    const double u = 1 - t;
    auto d = [](const Vec3& v) { return glm::dvec3(v.x, v.y, v.z); };
    return u * u * u * d(s.p0) + 3 * u * u * t * d(s.c0) + 3 * u * t * t * d(s.c1) + t * t * t * d(s.p1);
}

// Dense samples of the curve in double, each with its distance along it by summed chords.
struct DenseSample {
    glm::dvec3 position;
    double distance;
};
inline std::vector<DenseSample> DenseSamples(const std::vector<BezierSegment>& segs, double spacing) {
    std::vector<DenseSample> out{{Bernstein(segs.front(), 0), 0.0}};
    for (const auto& s : segs) {
        const double rough = glm::length(glm::dvec3(s.c0 - s.p0)) + glm::length(glm::dvec3(s.c1 - s.c0)) +
                             glm::length(glm::dvec3(s.p1 - s.c1));
        const int n = std::max(1000, int(rough / spacing));
        for (int i = 1; i <= n; ++i) {
            const glm::dvec3 p = Bernstein(s, double(i) / n);
            out.push_back({p, out.back().distance + glm::length(p - out.back().position)});
        }
    }
    return out;
}

// Arc length by dense chords; PositionAt interpolates along them.
class DenseArc {
public:
    DenseArc(const std::vector<BezierSegment>& segs, int perSegment) {
        pts_.push_back(Bernstein(segs.front(), 0));
        cum_.push_back(0);
        for (const auto& s : segs) {
            for (int i = 1; i <= perSegment; ++i) {
                const glm::dvec3 p = Bernstein(s, double(i) / perSegment);
                cum_.push_back(cum_.back() + glm::length(p - pts_.back()));
                pts_.push_back(p);
            }
        }
    }
    double Length() const { return cum_.back(); }
    glm::dvec3 PositionAt(double d) const {
        const size_t i = std::min(size_t(std::upper_bound(cum_.begin(), cum_.end(), d) - cum_.begin()), cum_.size() - 1);
        if (i == 0) return pts_[0];
        const double span = cum_[i] - cum_[i - 1];
        const double f = span > 0 ? (d - cum_[i - 1]) / span : 0;
        return pts_[i - 1] + (pts_[i] - pts_[i - 1]) * f;
    }

private:
    std::vector<glm::dvec3> pts_;
    std::vector<double> cum_;
};

}  // namespace pathtest
