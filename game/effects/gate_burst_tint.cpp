/*
 * Swaps the look of two live particle systems between the authored one and a configured one.
 * OnCreated stores the authored looks, and from OnStart on each gate event writes one pair of
 * looks back through Look. The last look stays until another gate changes it.
 */
#include "game/effects/gate_burst_tint.h"

#include <vector>

#include "engine/object/game_object.h"
#include "game/gates/bad_parts_gate.h"
#include "game/gates/decal_gate.h"
#include "game/gates/good_parts_gate.h"

namespace game {

// The texture is copied as a bare pointer, so the asset must outlive the look.
BurstLook BurstLook::Of(engine::ParticleSystem& ps) {
    BurstLook l;
    l.startColor = ps.Main().StartColor();
    l.color = ps.ColorOverLifetimeModule().GetColor();
    l.blend = ps.RendererModule().blend;
    l.texture = ps.RendererModule().texture;
    return l;
}

void BurstLook::ApplyTo(engine::ParticleSystem& ps) const {
    ps.Main().SetStartColor(startColor);
    ps.ColorOverLifetimeModule().SetColor(color);
    ps.RendererModule().blend = blend;
    ps.RendererModule().texture = texture;
}

// The authored looks must be read before any gate event can overwrite them, which is why this
// comes ahead of the subscriptions in OnStart.
void GateBurstTint::OnCreated() {
    if (auto* ps = gameObject().GetComponent<engine::ParticleSystem>()) {
        sparks_ = ps;
        goodSparks_ = BurstLook::Of(*ps);
    }
    std::vector<engine::ParticleSystem*> below;
    gameObject().GetComponentsInChildren<engine::ParticleSystem>(below, engine::Inactive::Include);
    // The system on this object is skipped in case the search returns it too. Only the first other
    // one is taken; further ones keep their look.
    for (engine::ParticleSystem* ps : below)
        if (ps != sparks_.Get()) {
            flash_ = ps;
            goodFlash_ = BurstLook::Of(*ps);
            break;
        }
}

void GateBurstTint::OnStart() {
    subscriptions_.Add<&GateBurstTint::GoodPartsGate_OnGoodPartsGateEntry>(gates::GoodPartsGate::OnGoodPartsGateEntry, this);
    subscriptions_.Add<&GateBurstTint::BadPartsGate_OnBadPartsGateEntry>(gates::BadPartsGate::OnBadPartsGateEntry, this);
    subscriptions_.Add<&GateBurstTint::DecalGate_OnDecalGateEntry>(gates::DecalGate::OnDecalGateEntry, this);
}

void GateBurstTint::GoodPartsGate_OnGoodPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) { Look(Burst::Good); }

void GateBurstTint::BadPartsGate_OnBadPartsGateEntry(const CarPartNameSO*, const CarPartVariantSO*, float) { Look(Burst::Bad); }

void GateBurstTint::DecalGate_OnDecalGateEntry(const engine::TextureAsset*, gates::DecalPosition, float, int) { Look(Burst::Good); }

// Both looks set the same four properties, so a good gate after a bad one leaves no trace of the
// dark look. A missing system is passed over.
void GateBurstTint::Look(Burst kind) {
    const bool bad = kind == Burst::Bad;
    if (engine::ParticleSystem* ps = sparks_.Get()) (bad ? _badSparks : goodSparks_).ApplyTo(*ps);
    if (engine::ParticleSystem* ps = flash_.Get()) (bad ? _badFlash : goodFlash_).ApplyTo(*ps);
}

TUNERUN_COMPONENT(GateBurstTint, "GateBurstTint");

}  // namespace game
