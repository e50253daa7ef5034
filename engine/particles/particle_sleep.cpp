#include "engine/particles/particle_sleep.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/camera.h"
#include "engine/graphics/render_service.h"
#include "engine/object/game_object.h"
#include "engine/particles/particle_system.h"
#include "engine/runtime/runtime.h"

namespace engine {

bool ParticleSight::Sees(const Vec3& p, float radius) const {
    if (!valid) return true;
    const Vec3 off = p - eye;
    const float along = glm::dot(off, forward);
    if (along < -radius) return false;  // behind the camera
    const float d2 = glm::dot(off, off);
    const float far = range + radius;
    if (d2 > far * far) return false;
    const float ahead = std::max(along, 0.0f);
    return std::fabs(glm::dot(off, right)) <= ahead * tanAcross + radius * growAcross &&
           std::fabs(glm::dot(off, up)) <= ahead * tanUp + radius * growUp;
}

bool ParticleSight::Near(const Vec3& p, float share) const {
    const Vec3 off = p - eye;
    return glm::dot(off, off) <= share * share * range * range;
}

int ParticleSight::StepEvery(const Vec3& p) const {
    if (!valid) return 1;
    const Vec3 off = p - eye;
    const float d2 = glm::dot(off, off), quarter = 0.25f * range;
    if (d2 <= quarter * quarter) return 1;
    return d2 <= 4 * quarter * quarter ? 2 : 4;
}

uint64_t ParticleSleepService::Key(int64_t cx, int64_t cz) {
    return (uint64_t(uint32_t(int32_t(cx))) << 32) | uint64_t(uint32_t(int32_t(cz)));
}

int64_t ParticleSleepService::CellOf(float v) {
    // Far-off values (a broken transform) all share the outermost cells rather than overflow.
    const float c = std::floor(v / kCellSize);
    return int64_t(std::clamp(c, -1.0e9f, 1.0e9f));
}

void ParticleSleepService::UpdateSight() {
    sight_ = {};
    auto* rs = runtime_->Find<RenderService>();
    const Camera* cam = rs ? rs->MainCamera() : nullptr;
    if (!cam) return;
    sight_.valid = true;
    sight_.eye = cam->transform().Position();
    const Quat turn = cam->transform().Rotation();
    sight_.forward = turn * Vec3(0, 0, 1);
    sight_.right = turn * Vec3(1, 0, 0);
    sight_.up = turn * Vec3(0, 1, 0);
    sight_.range = cam->FarClip();
    // Nothing shows through the fog beyond its end.
    if (const Light* light = rs->SceneLight(); light && light->Fog() && light->FogEnd() > 0)
        sight_.range = std::min(sight_.range, light->FogEnd());
    const float tanV = std::tan(glm::radians(std::clamp(cam->FieldOfView(), 1.0f, 179.0f)) * 0.5f);
    const float widthOverHeight = rs->ScreenHeight() > 0 ? float(rs->ScreenWidth()) / float(rs->ScreenHeight()) : 1.0f;
    sight_.tanUp = tanV;
    sight_.tanAcross = tanV * widthOverHeight;
    sight_.growUp = std::sqrt(1.0f + sight_.tanUp * sight_.tanUp);
    sight_.growAcross = std::sqrt(1.0f + sight_.tanAcross * sight_.tanAcross);
    sight_.tanCorner = tanV * std::sqrt(1.0f + widthOverHeight * widthOverHeight);
}

void ParticleSleepService::Step(FrameStage stage) {
    if (stage != FrameStage::Triggers) return;
    UpdateSight();
    if (sleeping_ > 0) WakeInView();
}

void ParticleSleepService::Sleep(ParticleSystem& system, const Vec3& position, float reach) {
    if (system.asleep_) return;
    const uint64_t key = Key(CellOf(position.x), CellOf(position.z));
    Cell& cell = cells_[key];
    system.asleep_ = true;
    system.sleepCell_ = key;
    system.sleepIndex_ = cell.sleepers.size();
    cell.sleepers.push_back({&system, position, reach});
    widestReach_ = std::max(widestReach_, reach);
    ++sleeping_;
    runtime_->PauseFrameUpdates(system);
}

void ParticleSleepService::Remove(Cell& cell, size_t index) {
    ParticleSystem* s = cell.sleepers[index].system;
    s->asleep_ = false;
    if (index + 1 != cell.sleepers.size()) {
        cell.sleepers[index] = cell.sleepers.back();
        cell.sleepers[index].system->sleepIndex_ = index;
    }
    cell.sleepers.pop_back();
    --sleeping_;
    runtime_->ResumeFrameUpdates(*s);
}

bool ParticleSleepService::Wake(ParticleSystem& system) {
    if (!system.asleep_) return false;
    Remove(cells_[system.sleepCell_], system.sleepIndex_);
    return true;
}

void ParticleSleepService::WakeInView() {
    waking_.clear();
    if (!sight_.valid) {
        // No camera to judge by: every effect runs.
        for (auto& [key, cell] : cells_)
            while (!cell.sleepers.empty()) {
                waking_.push_back(cell.sleepers.back().system);
                Remove(cell, cell.sleepers.size() - 1);
            }
    } else {
        // The cells under the view: the camera and the disc that closes the view's cone at the
        // far plane, as seen from above, widened by the widest reach of a sleeping effect.
        const Vec3& f = sight_.forward;
        const Vec3 cap = sight_.eye + f * sight_.range;
        const float rho = sight_.range * sight_.tanCorner;
        const float ex = rho * std::sqrt(std::max(0.0f, 1 - f.x * f.x)), ez = rho * std::sqrt(std::max(0.0f, 1 - f.z * f.z));
        const float grow = widestReach_;
        const int64_t x0 = CellOf(std::min(sight_.eye.x, cap.x - ex) - grow), x1 = CellOf(std::max(sight_.eye.x, cap.x + ex) + grow);
        const int64_t z0 = CellOf(std::min(sight_.eye.z, cap.z - ez) - grow), z1 = CellOf(std::max(sight_.eye.z, cap.z + ez) + grow);
        // A view that spans more cells than there are (a huge far plane) reads the cells instead.
        const bool byCells = double(x1 - x0 + 1) * double(z1 - z0 + 1) > double(cells_.size());
        auto visit = [&](Cell& cell) {
            for (size_t i = cell.sleepers.size(); i-- > 0;) {
                const Sleeper& s = cell.sleepers[i];
                if (!sight_.Sees(s.position, s.reach)) continue;
                waking_.push_back(s.system);
                Remove(cell, i);
            }
        };
        if (byCells) {
            for (auto& [key, cell] : cells_) {
                (void)key;
                visit(cell);
            }
        } else {
            for (int64_t cx = x0; cx <= x1; ++cx)
                for (int64_t cz = z0; cz <= z1; ++cz)
                    if (auto it = cells_.find(Key(cx, cz)); it != cells_.end()) visit(it->second);
        }
    }
    // Woken in a fixed order (the cells' and their lists'), then filled to their steady look,
    // but for those coming in at the far end of the view: there the fog (or the distance) hides
    // an effect that starts afresh, and it has filled by the time it shows. Filling each of those
    // would cost a frame a whole paint gate's spray every time one comes over the horizon.
    for (ParticleSystem* s : waking_)
        if (!sight_.valid || sight_.Near(s->transform().Position(), 0.75f)) s->FillAfterSleep();
}

TUNERUN_REGISTER_SERVICE(ParticleSleepService);

}  // namespace engine
